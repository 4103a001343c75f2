#include "app/main_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velto::app {

TMainPanel::TMainPanel(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                              Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("MainPanel"));
    setWindowTitle(QStringLiteral("Листы"));
    setModal(false);

    pages_ = new QTabWidget(this);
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

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TMainPanel::createRequested);
    connect(Button3, &QPushButton::clicked, this, &TMainPanel::renameRequested);
    connect(Button2, &QPushButton::clicked, this, &QDialog::hide);
}

QString TMainPanel::sheetName() const { return ListNameEdit->text(); }

void TMainPanel::showSheetsPage() {
    pages_->setCurrentWidget(sheetsPage_);
    if (QWidget *owner = parentWidget()) {
        adjustSize();
        move(owner->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    ListNameEdit->setFocus();
}

}  // namespace velto::app
