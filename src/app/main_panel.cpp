#include "app/main_panel.h"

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
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            if (key->key() != Qt::Key_Backspace && !text.isEmpty() && text.at(0).isPrint() &&
                !(key->modifiers() & Qt::ControlModifier)) {
                for (QChar c : text)
                    if (c < u'0' || c > u'9')
                        return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TMainPanel::TMainPanel(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowCloseButtonHint) {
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
    ListNameEdit = new QLineEdit(QStringLiteral("Новый лист"), sheetsPage_);
    ListNameEdit->setObjectName(QStringLiteral("ListNameEdit"));
    ListNameEdit->setAccessibleName(QStringLiteral("Введите имя листа:"));
    label->setBuddy(ListNameEdit);
    Button1 = new QPushButton(QStringLiteral("Создать(Insert)"), sheetsPage_);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("Переименовать лист"), sheetsPage_);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2 = new QPushButton(QStringLiteral("Отмена"), sheetsPage_);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    auto *page = new QVBoxLayout(sheetsPage_);
    page->addWidget(label);
    page->addWidget(ListNameEdit);
    page->addLayout(buttons);

    goToPage_ = new QWidget(pages_);
    goToPage_->setObjectName(QStringLiteral("TabSheet2"));
    pages_->addTab(goToPage_, QStringLiteral("Переход на..."));
    const QString lineCaption = QStringLiteral("Строка:");
    const QString charCaption = QStringLiteral("Символ:");
    auto *goToLabel = new QLabel(lineCaption + QString(45, u' ') + charCaption, goToPage_);
    goToLabel->setObjectName(QStringLiteral("Label2"));
    goToLabel->setTextFormat(Qt::PlainText);
    auto *digits = new DigitKeys(this);
    StringEdit = new QLineEdit(goToPage_);
    StringEdit->setObjectName(QStringLiteral("StringEdit"));
    StringEdit->setAccessibleName(lineCaption);
    StringEdit->installEventFilter(digits);
    SymEdit = new QLineEdit(goToPage_);
    SymEdit->setObjectName(QStringLiteral("SymEdit"));
    SymEdit->setAccessibleName(charCaption);
    SymEdit->installEventFilter(digits);
    goToLabel->setBuddy(StringEdit);
    Button4 = new QPushButton(QStringLiteral("Переход"), goToPage_);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5 = new QPushButton(QStringLiteral("Отмена"), goToPage_);
    Button5->setObjectName(QStringLiteral("Button5"));
    Label3 = new QLabel(QStringLiteral("Ошибка ввода!"), goToPage_);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont errorFont = Label3->font();
    errorFont.setBold(true);
    errorFont.setUnderline(true);
    Label3->setFont(errorFont);
    // Hidden, but keeping its room, so the page does not jump when it shows.
    QSizePolicy keepRoom = Label3->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    Label3->setSizePolicy(keepRoom);
    Label3->hide();

    auto *fields = new QHBoxLayout;
    fields->addWidget(StringEdit);
    fields->addWidget(SymEdit);
    auto *goToButtons = new QHBoxLayout;
    goToButtons->addWidget(Button4);
    goToButtons->addWidget(Button5);
    goToButtons->addWidget(Label3);
    goToButtons->addStretch();
    auto *goTo = new QVBoxLayout(goToPage_);
    goTo->addWidget(goToLabel);
    goTo->addLayout(fields);
    goTo->addLayout(goToButtons);
    goTo->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TMainPanel::createRequested);
    connect(Button3, &QPushButton::clicked, this, &TMainPanel::renameRequested);
    connect(Button2, &QPushButton::clicked, this, &QDialog::hide);
    connect(Button4, &QPushButton::clicked, this, &TMainPanel::goToRequested);
    connect(Button5, &QPushButton::clicked, this, &QDialog::hide);
    // Enter presses the shown page's own button, never one of the other page.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        (pages_->currentWidget() == goToPage_ ? Button4 : Button1)->setDefault(true);
    });
}

QString TMainPanel::sheetName() const {
    return ListNameEdit->text();
}

void TMainPanel::showSheetsPage() {
    pages_->setCurrentWidget(sheetsPage_);
    present();
    ListNameEdit->setFocus();
}

void TMainPanel::showGoToPage() {
    pages_->setCurrentWidget(goToPage_);
    present();
    StringEdit->setFocus();
}

void TMainPanel::present() {
    if (QWidget *owner = parentWidget()) {
        adjustSize();
        move(owner->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void TMainPanel::setInputErrorVisible(bool visible) {
    Label3->setVisible(visible);
}

}  // namespace velto::app
