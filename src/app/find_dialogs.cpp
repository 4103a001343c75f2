/*
 * Builds the non-modal find and replace windows of the main window from shared helpers for fields,
 * buttons, option boxes, layout and showing. Neither window searches by itself. A button press
 * reads the texts and check boxes at that moment and emits them as a request signal, which
 * FindCommands connects to its search steps. Each window is shown again through showDialog, which
 * keeps the earlier text and selects it.
 */
#include "app/find_dialogs.h"
#include "shell/window_frames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velto::app {

namespace {

// Fixed-size windows; the layouts below also fix their size to their contents.
const Qt::WindowFlags kFlags = frameFlags(Frame::Dialog) | Qt::MSWindowsFixedSizeDialogHint;

// The caption is made the edit's buddy, and its text becomes the edit's accessible name, so the
// field is announced by its caption.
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
    // With no auto-default, Enter triggers only the button made default, not whichever button last
    // had focus.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, bool checked) {
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// The case and whole-word options, one under the other; case matters until
// the user says otherwise, as it always did.
QVBoxLayout *caseAndWordOptions(QWidget *parent, QCheckBox *&matchCase, QCheckBox *&wholeWord) {
    auto *column = new QVBoxLayout;
    matchCase = checkBox(parent, "MatchCaseCheck", QStringLiteral("Учитывать регистр"), true);
    wholeWord = checkBox(parent, "WholeWordCheck", QStringLiteral("Только слово целиком"), false);
    column->addWidget(matchCase);
    column->addWidget(wholeWord);
    column->addStretch();
    return column;
}

// The fields with the options under them, and the buttons beside them, the
// way the desktop's own find windows place them.
void arrange(QDialog *dialog, QFormLayout *fields, QLayout *choices,
             const QList<QPushButton *> &buttons) {
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons) column->addWidget(b);
    column->addStretch();
    auto *layout = new QHBoxLayout(dialog);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(choices);
    left->addStretch();
    layout->addLayout(left);
    layout->addLayout(column);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void present(QDialog *dialog, QLineEdit *focus) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // Focus goes to the search field with all its text selected, so typing replaces the previous
    // search at once.
    focus->setFocus();
    focus->selectAll();
}

}  // namespace

FindDialog::FindDialog(QWidget *mainWindow) : QDialog(mainWindow, kFlags) {
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Найти"));
    setModal(false);

    // Made in the order the Tab key walks them.
    auto *fields = new QFormLayout;
    findEdit_ = field(this, "FindEdit", QStringLiteral("Что:"), fields);
    auto *choices = new QHBoxLayout;
    choices->addLayout(caseAndWordOptions(this, matchCase_, wholeWord_));
    direction_ = new QGroupBox(QStringLiteral("Направление"), this);
    direction_->setObjectName(QStringLiteral("DirectionGroup"));
    up_ = new QRadioButton(QStringLiteral("Вверх"), direction_);
    up_->setObjectName(QStringLiteral("UpRadio"));
    down_ = new QRadioButton(QStringLiteral("Вниз"), direction_);
    down_->setObjectName(QStringLiteral("DownRadio"));
    // Down is the default direction, so options() reports backwards as false until Up is chosen.
    down_->setChecked(true);
    auto *directions = new QHBoxLayout(direction_);
    directions->addWidget(up_);
    directions->addWidget(down_);
    // The check boxes and the direction group sit side by side under the field.
    choices->addWidget(direction_, 0, Qt::AlignTop);
    findNext_ = button(this, "FindNextButton", QStringLiteral("Найти далее"));
    findNext_->setDefault(true);
    QPushButton *cancel = button(this, "CancelButton", QStringLiteral("Отмена"));
    arrange(this, fields, choices, {findNext_, cancel});

    // An empty search text finds nothing worth selecting.
    findNext_->setEnabled(false);
    // Enabled as soon as the field holds any character, even a single space.
    connect(findEdit_, &QLineEdit::textChanged, this,
            [this](const QString &text) { findNext_->setEnabled(!text.isEmpty()); });
    connect(findNext_, &QPushButton::clicked, this,
            [this] { emit findNextRequested(findText(), options()); });
    // Cancel only hides the window; the texts and options stay for the next showDialog.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString FindDialog::findText() const {
    return findEdit_->text();
}

text::SearchOptions FindDialog::options() const {
    text::SearchOptions o;
    o.matchCase = matchCase_->isChecked();
    o.wholeWord = wholeWord_->isChecked();
    o.backwards = up_->isChecked();
    return o;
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
    QVBoxLayout *choices = caseAndWordOptions(this, matchCase_, wholeWord_);
    findNext_ = button(this, "FindNextButton", QStringLiteral("Найти далее"));
    replace_ = button(this, "ReplaceButton", QStringLiteral("Заменить"));
    // Replace is the default button, so Enter in either field replaces.
    replace_->setDefault(true);
    replaceAll_ = button(this, "ReplaceAllButton", QStringLiteral("Заменить все"));
    QPushButton *cancel = button(this, "CancelButton", QStringLiteral("Отмена"));
    arrange(this, fields, choices, {findNext_, replace_, replaceAll_, cancel});

    // Find next, Replace and Replace all share one rule: each is usable only while the search
    // field is not empty. Each connection has its button as context, so the connection goes away
    // with that button.
    for (QPushButton *b : {findNext_, replace_, replaceAll_}) {
        b->setEnabled(false);
        connect(findEdit_, &QLineEdit::textChanged, b,
                [b](const QString &text) { b->setEnabled(!text.isEmpty()); });
    }
    connect(findNext_, &QPushButton::clicked, this,
            [this] { emit findNextRequested(findText(), options()); });
    connect(replace_, &QPushButton::clicked, this,
            [this] { emit replaceRequested(findText(), replaceText(), options()); });
    connect(replaceAll_, &QPushButton::clicked, this,
            [this] { emit replaceAllRequested(findText(), replaceText(), options()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString ReplaceDialog::findText() const {
    return findEdit_->text();
}
QString ReplaceDialog::replaceText() const {
    return replaceEdit_->text();
}

// There is no direction here: backwards keeps the default value of text::SearchOptions.
// FindCommands::replace forces a downward search in any case.
text::SearchOptions ReplaceDialog::options() const {
    text::SearchOptions o;
    o.matchCase = matchCase_->isChecked();
    o.wholeWord = wholeWord_->isChecked();
    return o;
}

void ReplaceDialog::showDialog() {
    present(this, findEdit_);
}

}  // namespace velto::app
