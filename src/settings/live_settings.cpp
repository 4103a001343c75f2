/*
 * Keeps one LiveValue per catalogued setting and moves values between them and the store by
 * following the catalogue's rows. Every value passes through normalized before it is held, so
 * controls and stored data see the same bounded form. load reads an owner's rows in loadRank order
 * and feeds each LiveValue::load with the current value as its default. save and saveOne walk rows
 * in table order and write each one through write, which skips integers that are still unset.
 * LiveValue emits updated on every real change, and changed only for user edits and for loaded
 * flags.
 */
#include "settings/live_settings.h"

#include "store/settings_store.h"

#include <algorithm>
#include <vector>

namespace velto::settings {

namespace {

// Integers are held the way their control holds them: a track bar clamps, a
// list without such an item shows none (-1).
QVariant normalized(Setting setting, const QVariant &value) {
    const LiveDefault &d = liveDefault(setting);
    switch (d.kind) {
        case Kind::Flag:
            return QVariant(value.toBool());
        case Kind::Text:
            return QVariant(value.toString());
        case Kind::Integer: {
            const int v = value.toInt();
            // Example: with bounds 0..10, a stored 15 becomes 10 when clamped, or -1 when
            // outsideIsNone marks a list.
            if (v < d.minimum || v > d.maximum)
                return d.outsideIsNone ? QVariant(-1)
                                       : QVariant(std::clamp(v, d.minimum, d.maximum));
            return QVariant(v);
        }
    }
    // Reached only when kind holds none of the three enumerators; the value is then kept as given.
    return value;
}

std::vector<const Row *> rowsOf(Owner owner) {
    std::vector<const Row *> rows;
    for (const Row &row : catalogue())
        if (row.owner == owner)
            rows.push_back(&row);
    return rows;
}

}  // namespace

// ------------------------------------------------------------------ LiveValue

LiveValue::LiveValue(Setting setting, QObject *parent)
    : QObject(parent), setting_(setting), value_(liveDefault(setting).value) {}

Kind LiveValue::kind() const {
    return liveDefault(setting_).kind;
}

// Returns true only when the held value really changed. An unset value accepts anything, and an
// equal value emits nothing, so a control echoing its own value does not run the change action
// again.
bool LiveValue::assign(const QVariant &value) {
    const QVariant v = normalized(setting_, value);
    if (value_.isValid() && v == value_)
        return false;
    value_ = v;
    emit updated(value_);
    return true;
}

void LiveValue::set(const QVariant &value) {
    if (assign(value))
        emit changed(value_);
}

void LiveValue::load(const QVariant &value) {
    if (assign(value) && kind() == Kind::Flag)
        emit changed(value_);
}

// --------------------------------------------------------------- LiveSettings

LiveSettings::LiveSettings(QObject *parent) : QObject(parent) {
    for (int i = 0; i < settingCount; ++i)
        values_[static_cast<size_t>(i)] = new LiveValue(Setting(i), this);
}

void LiveSettings::load(Owner owner, const store::Group &group) {
    std::vector<const Row *> rows = rowsOf(owner);
    // stable_sort keeps table order among equal ranks: rows ranked 2, 1, 1 load the second row,
    // then the third, then the first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row *a, const Row *b) { return a->loadRank < b->loadRank; });
    for (const Row *row : rows) {
        LiveValue *live = value(row->target);
        switch (row->kind) {
            case Kind::Flag:
                live->load(group.readBool(row->section, row->readName, live->toBool()));
                break;
            case Kind::Integer:
                // A value whose default the owner has not given yet stays unset
                // unless the store holds one.
                if (live->isSet() || group.valueExists(row->section, row->readName))
                    live->load(group.readInteger(row->section, row->readName, live->toInt()));
                break;
            case Kind::Text:
                live->load(group.readString(row->section, row->readName, live->toString()));
                break;
        }
    }
}

void LiveSettings::load(Owner owner) {
    store::Group group;
    load(owner, group);
}

void LiveSettings::write(const Row &row, store::Group &group) const {
    const LiveValue *live = value(row.target);
    switch (row.kind) {
        case Kind::Flag:
            group.writeBool(row.section, row.name, live->toBool());
            break;
        case Kind::Integer:
            // An integer that is still unset has nothing to write, so any value already stored for
            // it is left as it was.
            if (live->isSet())
                group.writeInteger(row.section, row.name, live->toInt());
            break;
        case Kind::Text:
            group.writeString(row.section, row.name, live->toString());
            break;
    }
}

void LiveSettings::save(Owner owner, store::Group &group) const {
    // rowsOf keeps catalogue order; rows written at their own moment, or never, are left out here.
    for (const Row *row : rowsOf(owner))
        if (row->writer == Writer::OwnerSave)
            write(*row, group);
}

void LiveSettings::save(Owner owner) const {
    store::Group group;
    save(owner, group);
    // The group is released only after every row of the owner has been written.
    group.release();
}

void LiveSettings::saveOne(Setting setting) const {
    store::Group group;
    for (const Row &row : catalogue())
        if (row.target == setting && row.writer != Writer::Never)
            write(row, group);
    group.release();
}

}  // namespace velto::settings
