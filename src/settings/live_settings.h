#pragma once

#include "settings/catalogue.h"

#include <QObject>
#include <QVariant>

#include <array>

namespace velto::store {
class Group;
}

namespace velto::settings {

// The live value of one stored setting. Controls that edit it bind to
// `updated`; the setting's effect (its change action) hangs on `changed`.
class LiveValue : public QObject {
    Q_OBJECT
public:
    LiveValue(Setting setting, QObject *parent = nullptr);

    Setting setting() const { return setting_; }
    Kind kind() const;
    const QVariant &value() const { return value_; }
    bool isSet() const { return value_.isValid(); }
    bool toBool() const { return value_.toBool(); }
    int toInt() const { return value_.toInt(); }
    QString toString() const { return value_.toString(); }

    // A user's change, a click or a typed value: a new value runs the change
    // action. Integers are kept within their bounds.
    void set(const QVariant &value);

    // A value read from the store. A flag that differs from the current value
    // acts exactly like a click; integers and texts take the value without
    // acting, because their owners apply them at their own moments.
    void load(const QVariant &value);

signals:
    void changed(const QVariant &value);
    void updated(const QVariant &value);

private:
    bool assign(const QVariant &value);

    Setting setting_;
    QVariant value_;
};

// One object with the live value of every catalogued setting. Changes stay in
// force until the program ends and are stored only by their owner's save.
class LiveSettings : public QObject {
    Q_OBJECT
public:
    explicit LiveSettings(QObject *parent = nullptr);

    LiveValue *value(Setting setting) const { return values_[static_cast<size_t>(setting)]; }
    bool flag(Setting setting) const { return value(setting)->toBool(); }
    int integer(Setting setting) const { return value(setting)->toInt(); }
    QString text(Setting setting) const { return value(setting)->toString(); }

    // Reads the owner's values in its loading order, each with the current
    // live value as default.
    void load(Owner owner, const store::Group &group);
    void load(Owner owner);

    // Writes what the owner's save command writes, in the catalogue's order.
    void save(Owner owner, store::Group &group) const;
    void save(Owner owner) const;

    // Writes one value on its own, for the values stored at their own moment
    // (the skin file when it is chosen).
    void saveOne(Setting setting) const;

private:
    void write(const Row &row, store::Group &group) const;

    std::array<LiveValue *, settingCount> values_{};
};

}  // namespace velto::settings
