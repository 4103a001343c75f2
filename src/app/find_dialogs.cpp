#include "app/find_dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto::app {

namespace {

constexpr Qt::WindowFlags kFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint;

QLineEdit *field(QWidget *parent, const char *name, const QString &label, QFormLayout *form) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(label);
    edit->setMinimumWidth(260);
    auto *caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    return edit;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The buttons beside the fields, the way the desktop's own find windows
// place them.
void arrange(QDialog *dialog, QFormLayout *fields, const QList<QPushButton *> &buttons) {
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons) column->addWidget(b);
    column->addStretch();
    auto *layout = new QHBoxLayout(dialog);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addStretch();
    layout->addLayout(left);
    layout->addLayout(column);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void present(QDialog *dialog, QLineEdit *focus) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    focus->setFocus();
    focus->selectAll();
}

}  // namespace

FindDialog::FindDialog(QWidget *mainWindow) : QDialog(mainWindow, kFlags) {
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Найти"));
    setModal(false);

    auto *fields = new QFormLayout;
    findEdit_ = field(this, "FindEdit", QStringLiteral("Что:"), fields);
    findNext_ = button(this, "FindNextButton", QStringLiteral("Найти далее"));
    findNext_->setDefault(true);
    QPushButton *cancel = button(this, "CancelButton", QStringLiteral("Отмена"));
    arrange(this, fields, {findNext_, cancel});

    // An empty search text finds nothing worth selecting.
    findNext_->setEnabled(false);
    connect(findEdit_, &QLineEdit::textChanged, this,
            [this](const QString &text) { findNext_->setEnabled(!text.isEmpty()); });
    connect(findNext_, &QPushButton::clicked, this, [this] { emit findNextRequested(findText()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString FindDialog::findText() const {
    return findEdit_->text();
}

void FindDialog::showDialog() {
    present(this, findEdit_);
}

ReplaceDialog::ReplaceDialog(QWidget *mainWindow) : QDialog(mainWindow, kFlags) {
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(QStringLiteral("Заменить"));
    setModal(false);

    auto *fields = new QFormLayout;
    findEdit_ = field(this, "FindEdit", QStringLiteral("Что:"), fields);
    replaceEdit_ = field(this, "ReplaceEdit", QStringLiteral("Чем:"), fields);
    replace_ = button(this, "ReplaceButton", QStringLiteral("Заменить"));
    replace_->setDefault(true);
    replaceAll_ = button(this, "ReplaceAllButton", QStringLiteral("Заменить все"));
    QPushButton *cancel = button(this, "CancelButton", QStringLiteral("Отмена"));
    arrange(this, fields, {replace_, replaceAll_, cancel});

    replace_->setEnabled(false);
    replaceAll_->setEnabled(false);
    connect(findEdit_, &QLineEdit::textChanged, this, [this](const QString &text) {
        replace_->setEnabled(!text.isEmpty());
        replaceAll_->setEnabled(!text.isEmpty());
    });
    connect(replace_, &QPushButton::clicked, this,
            [this] { emit replaceRequested(findText(), replaceText()); });
    connect(replaceAll_, &QPushButton::clicked, this,
            [this] { emit replaceAllRequested(findText(), replaceText()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString ReplaceDialog::findText() const {
    return findEdit_->text();
}
QString ReplaceDialog::replaceText() const {
    return replaceEdit_->text();
}

void ReplaceDialog::showDialog() {
    present(this, findEdit_);
}

}  // namespace velto::app
