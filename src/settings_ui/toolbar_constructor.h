#pragma once

#include <QDialog>

#include <array>

class QCheckBox;

namespace velto::settings {

class LiveSettings;

// The toolbar constructor: twenty boxes, each showing or hiding one button
// of the main toolbar at once; "Сохранить " stores the choice.
class TConstructor1 : public QDialog {
    Q_OBJECT
public:
    TConstructor1(QWidget *mainWindow, LiveSettings &live);

    // The stored choice, read once at start-up ("PlugSet1", then "Check1".."Check20").
    void create();

    QCheckBox *checkBox(int n) const { return boxes_[size_t(n)]; }

    // "Сохранить ": writes the twenty values and closes.
    void saveCommand();

    // The box captions, by box number 1..20.
    static QString caption(int n);
    static QString hint(int n);

private:
    LiveSettings &live_;
    std::array<QCheckBox *, 21> boxes_{};
};

}  // namespace velto::settings
