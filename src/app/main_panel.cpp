/*
 * Builds the sheets dialog: a fixed-size tab widget with a naming page and a go-to page. Its
 * buttons forward to the dialog's signals, while both Cancel buttons only hide it. An event filter
 * limits the go-to fields to typed digits. showSheetsPage and showGoToPage first pick a page;
 * present then sizes the window, centres it over its owner, and shows, raises and activates it;
 * finally focus goes to the page's first field.
 */
#include "app/main_panel.h"
#include "shell/window_frames.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velto::app {

namespace {

// Typed characters other than the digits are dropped; Backspace, the
// movement keys and the Ctrl shortcuts keep working.
class DigitKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Swallows the key by returning true when it would type a character that is not an ASCII
    // digit. For example, "a" or "-" is dropped and "5" passes. Backspace, keys with no printable
    // text, and Ctrl combinations such as Ctrl+V all pass untouched.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            if (key->key() != Qt::Key_Backspace && !text.isEmpty() && text.at(0).isPrint() &&
                !(key->modifiers() & Qt::ControlModifier)) {
                // A single non-digit among several typed characters drops all of them.
                for (QChar c : text)
                    if (c < u'0' || c > u'9')
                        return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Stays above its owner and keeps a fixed size. The size hint only concerns Windows; elsewhere the
// size is fixed by the layout's SetFixedSize constraint below.
TMainPanel::TMainPanel(QWidget *mainWindow)
    : QDialog(mainWindow, frameFlags(Frame::Dialog) | Qt::MSWindowsFixedSizeDialogHint |
                              Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("MainPanel"));
    setWindowTitle(QStringLiteral("Листы"));
    setModal(false);

    pages_ = new QTabWidget(this);
    pages_->setElideMode(Qt::ElideNone);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    sheetsPage_ = new QWidget(pages_);
    sheetsPage_->setObjectName(QStringLiteral("TabSheet1"));
    pages_->addTab(sheetsPage_, QStringLiteral("Листы"));

    auto *label = new QLabel(QStringLiteral("Введите имя листа:"), sheetsPage_);
    // The name field starts filled, so Create works without typing.
    sheetNameEdit_ = new QLineEdit(QStringLiteral("Новый лист"), sheetsPage_);
    sheetNameEdit_->setObjectName(QStringLiteral("ListNameEdit"));
    sheetNameEdit_->setAccessibleName(QStringLiteral("Введите имя листа:"));
    label->setBuddy(sheetNameEdit_);
    createButton_ = new QPushButton(QStringLiteral("Создать(Insert)"), sheetsPage_);
    createButton_->setObjectName(QStringLiteral("Button1"));
    renameButton_ = new QPushButton(QStringLiteral("Переименовать лист"), sheetsPage_);
    renameButton_->setObjectName(QStringLiteral("Button3"));
    sheetsCancelButton_ = new QPushButton(QStringLiteral("Отмена"), sheetsPage_);
    sheetsCancelButton_->setObjectName(QStringLiteral("Button2"));
    // Create is the default button at first because the sheets page is the first tab.
    createButton_->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(createButton_);
    buttons->addWidget(renameButton_);
    buttons->addWidget(sheetsCancelButton_);
    auto *page = new QVBoxLayout(sheetsPage_);
    page->addWidget(label);
    page->addWidget(sheetNameEdit_);
    page->addLayout(buttons);

    goToPage_ = new QWidget(pages_);
    goToPage_->setObjectName(QStringLiteral("TabSheet2"));
    pages_->addTab(goToPage_, QStringLiteral("Переход на..."));
    const QString lineCaption = QStringLiteral("Строка:");
    const QString charCaption = QStringLiteral("Символ:");
    // One label carries both captions, 45 spaces apart. Plain text format keeps the label from
    // being read as rich text, which would collapse the spaces.
    auto *goToLabel = new QLabel(lineCaption + QString(45, u' ') + charCaption, goToPage_);
    goToLabel->setObjectName(QStringLiteral("Label2"));
    goToLabel->setTextFormat(Qt::PlainText);
    // One filter object, owned by the dialog, serves both fields.
    auto *digits = new DigitKeys(this);
    lineEdit_ = new QLineEdit(goToPage_);
    lineEdit_->setObjectName(QStringLiteral("StringEdit"));
    lineEdit_->setAccessibleName(lineCaption);
    lineEdit_->installEventFilter(digits);
    columnEdit_ = new QLineEdit(goToPage_);
    columnEdit_->setObjectName(QStringLiteral("SymEdit"));
    columnEdit_->setAccessibleName(charCaption);
    columnEdit_->installEventFilter(digits);
    goToLabel->setBuddy(lineEdit_);
    goToButton_ = new QPushButton(QStringLiteral("Переход"), goToPage_);
    goToButton_->setObjectName(QStringLiteral("Button4"));
    goToCancelButton_ = new QPushButton(QStringLiteral("Отмена"), goToPage_);
    goToCancelButton_->setObjectName(QStringLiteral("Button5"));
    inputErrorLabel_ = new QLabel(QStringLiteral("Ошибка ввода!"), goToPage_);
    inputErrorLabel_->setObjectName(QStringLiteral("Label3"));
    QFont errorFont = inputErrorLabel_->font();
    errorFont.setBold(true);
    errorFont.setUnderline(true);
    inputErrorLabel_->setFont(errorFont);
    // Hidden, but keeping its room, so the page does not jump when it shows.
    QSizePolicy keepRoom = inputErrorLabel_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    inputErrorLabel_->setSizePolicy(keepRoom);
    inputErrorLabel_->hide();

    auto *fields = new QHBoxLayout;
    fields->addWidget(lineEdit_);
    fields->addWidget(columnEdit_);
    auto *goToButtons = new QHBoxLayout;
    goToButtons->addWidget(goToButton_);
    goToButtons->addWidget(goToCancelButton_);
    goToButtons->addWidget(inputErrorLabel_);
    goToButtons->addStretch();
    auto *goTo = new QVBoxLayout(goToPage_);
    goTo->addWidget(goToLabel);
    goTo->addLayout(fields);
    goTo->addLayout(goToButtons);
    goTo->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    // SetFixedSize sizes the dialog to its layout and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(createButton_, &QPushButton::clicked, this, &TMainPanel::createRequested);
    connect(renameButton_, &QPushButton::clicked, this, &TMainPanel::renameRequested);
    // Cancel only hides the dialog, so the fields keep their text for the next show.
    connect(sheetsCancelButton_, &QPushButton::clicked, this, &QDialog::hide);
    connect(goToButton_, &QPushButton::clicked, this, &TMainPanel::goToRequested);
    connect(goToCancelButton_, &QPushButton::clicked, this, &QDialog::hide);
    // Enter presses the shown page's own button, never one of the other page.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        (pages_->currentWidget() == goToPage_ ? goToButton_ : createButton_)->setDefault(true);
    });
}

QString TMainPanel::sheetName() const {
    return sheetNameEdit_->text();
}

void TMainPanel::showSheetsPage() {
    pages_->setCurrentWidget(sheetsPage_);
    present();
    sheetNameEdit_->setFocus();
}

void TMainPanel::showGoToPage() {
    pages_->setCurrentWidget(goToPage_);
    present();
    lineEdit_->setFocus();
}

void TMainPanel::present() {
    if (QWidget *owner = parentWidget()) {
        adjustSize();
        // adjustSize comes first so that rect() has the size of the page now shown; the window's
        // centre then goes to the owner's centre. Without an owner, the window is shown where the
        // system places it.
        move(owner->geometry().center() - rect().center());
    }
    show();
    // raise and activateWindow bring forward a window that is already open behind others.
    raise();
    activateWindow();
}

void TMainPanel::setInputErrorVisible(bool visible) {
    inputErrorLabel_->setVisible(visible);
}

}  // namespace velto::app
