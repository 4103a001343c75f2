/*
 * Ties editing controls to LiveValue objects in both directions. Each binder first shows the
 * current value. It then follows updated with the control's signals blocked, so the echo does not
 * call set again. Finally it forwards the control's own change signal through app::guarded to
 * LiveValue::set.
 */
#include "settings_ui/live_bindings.h"

#include "settings/live_settings.h"
#include "shell/command_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace velto::settings {

void bindCheckBox(QCheckBox *box, LiveValue *value) {
    box->setChecked(value->toBool());
    QObject::connect(value, &LiveValue::updated, box, [box](const QVariant &v) {
        const QSignalBlocker block(box);
        box->setChecked(v.toBool());
    });
    QObject::connect(box, &QCheckBox::toggled, value,
                     app::guarded([value](bool on) { value->set(on); }));
}

void bindLineEdit(QLineEdit *edit, LiveValue *value) {
    edit->setText(value->toString());
    QObject::connect(value, &LiveValue::updated, edit, [edit](const QVariant &v) {
        // Skipping equal text leaves the edit alone when the update comes from the user's own
        // typing, so the cursor stays where it is.
        if (edit->text() == v.toString())
            return;
        const QSignalBlocker block(edit);
        edit->setText(v.toString());
    });
    QObject::connect(edit, &QLineEdit::textChanged, value,
                     app::guarded([value](const QString &text) { value->set(text); }));
}

void bindSlider(QSlider *slider, LiveValue *value) {
    slider->setValue(value->toInt());
    QObject::connect(value, &LiveValue::updated, slider, [slider](const QVariant &v) {
        const QSignalBlocker block(slider);
        slider->setValue(v.toInt());
    });
    QObject::connect(slider, &QSlider::valueChanged, value,
                     app::guarded([value](int position) { value->set(position); }));
}

void bindComboIndex(QComboBox *list, LiveValue *value) {
    // A value of -1 selects no item, which is the form normalized gives list values that fall out
    // of bounds.
    list->setCurrentIndex(value->toInt());
    QObject::connect(value, &LiveValue::updated, list, [list](const QVariant &v) {
        const QSignalBlocker block(list);
        list->setCurrentIndex(v.toInt());
    });
    QObject::connect(list, &QComboBox::currentIndexChanged, value,
                     app::guarded([value](int index) { value->set(index); }));
}

}  // namespace velto::settings
