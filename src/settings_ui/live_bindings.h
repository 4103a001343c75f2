#pragma once

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

namespace velto::settings {

class LiveValue;

// Controls edit live values: a control shows the value, and a user's change
// of the control sets the value, which runs its change action. A value that
// changes elsewhere (loading, the reset, a main-window command) updates the
// control without acting twice.
void bindCheckBox(QCheckBox *box, LiveValue *value);
void bindLineEdit(QLineEdit *edit, LiveValue *value);
void bindSlider(QSlider *slider, LiveValue *value);
// The list's item index; -1 shows no item.
void bindComboIndex(QComboBox *list, LiveValue *value);

}  // namespace velto::settings
