/*
 * A non-modal tool dialog of twenty check boxes, numbered 1 to 20, each bound to the live value
 * constCheck(n). Captions and tool tips come from kBoxes by box number. create loads the stored
 * values of the owner ToolbarConstructor. "Сохранить " saves them and accepts the dialog, while
 * "Отмена" rejects it without saving.
 */
#include "settings_ui/toolbar_constructor.h"

#include "settings/live_settings.h"
#include "settings_ui/live_bindings.h"
#include "shell/command_guard.h"
#include "shell/window_frames.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto::settings {

namespace {

// Box caption text in quotes, and the name the hint gives the button.
struct Box {
    // The caption is shown as written, extra spaces included (entries 3 and 16), while the hint
    // name is the tidy form.
    const char *caption;
    const char *hintName;
};

// Box n uses entry n - 1.
const Box kBoxes[20] = {
    {"Новый файл", "Новый файл"},
    {"Открыть файл", "Открыть файл"},
    {"Сохранить  файл", "Сохранить файл"},
    {"Закрыть лист", "Закрыть лист"},
    {"Создать лист", "Создать лист"},
    {"Вырезать", "Вырезать"},
    {"Копировать", "Копировать"},
    {"Вставить", "Вставить"},
    {"Выбор шрифта", "Выбор шрифта"},
    {"Цвет шрифта", "Цвет шрифта"},
    {"Выравнивание текста", "Выравнивание текста"},
    {"Выбор стиля шрифта", "Выбор стиля шрифта"},
    {"Найти в тексте", "Найти в тексте"},
    {"Найти в файле", "Найти в файле"},
    {"Шифрование", "Шифрование"},
    {"Прокрутить вниз ", "Прокрутить вниз"},
    {"Прокрутить вверх", "Прокрутить вверх"},
    {"Настройки", "Настройки"},
    {"Печать", "Печать"},
    {"Выход", "Выход"},
};

}  // namespace

// n must be 1..20 and is not checked; n = 1 gives Показывать "Новый файл".
QString TConstructor1::caption(int n) {
    return QStringLiteral("Показывать \"%1\"").arg(QString::fromUtf8(kBoxes[n - 1].caption));
}

QString TConstructor1::hint(int n) {
    return QStringLiteral("Показывать/Скрывать кнопку \"%1\"")
        .arg(QString::fromUtf8(kBoxes[n - 1].hintName));
}

TConstructor1::TConstructor1(QWidget *mainWindow, LiveSettings &live)
    : QDialog(mainWindow, app::frameFlags(app::Frame::Tool)), live_(live) {
    setObjectName(QStringLiteral("Constructor1"));
    setWindowTitle(QStringLiteral("Коструктор панели инструментов"));
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *boxes = new QVBoxLayout(content);
    // boxes_ has 21 slots and slot 0 stays empty, so checkBox(n) takes the box number directly.
    for (int n = 1; n <= 20; ++n) {
        auto *b = new QCheckBox(caption(n), content);
        b->setObjectName(QStringLiteral("sCheckBox%1").arg(n));
        b->setToolTip(hint(n));
        b->setAccessibleName(caption(n));
        b->setAccessibleDescription(hint(n));
        bindCheckBox(b, live_.value(constCheck(n)));
        boxes_[size_t(n)] = b;
        boxes->addWidget(b);
        // Groups: 1-5, 6-10, 11-12, 13-17, 18-20.
        if (n == 5 || n == 10 || n == 12 || n == 17) {
            // A sunken line follows the last box of each group except the final one.
            auto *bevel = new QFrame(content);
            bevel->setFrameShape(QFrame::HLine);
            bevel->setFrameShadow(QFrame::Sunken);
            boxes->addWidget(bevel);
        }
    }
    // The stretch keeps the boxes at the top when the scroll area is taller than they are.
    boxes->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("Сохранить "), this);
    save->setObjectName(QStringLiteral("sButton1"));
    save->setAccessibleName(QStringLiteral("Сохранить"));
    QFont bold = save->font();
    bold.setBold(true);
    save->setFont(bold);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("sButton2"));
    cancel->setAccessibleName(QStringLiteral("Отмена"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The save runs guarded, so an error is handed to the error handler instead of leaving the
    // slot.
    connect(save, &QPushButton::clicked, this, app::guarded(this, &TConstructor1::saveCommand));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    app::fixWindowSize(*this, QSize(293, 403));
}

void TConstructor1::create() {
    live_.load(Owner::ToolbarConstructor);
}

void TConstructor1::saveCommand() {
    // If the save throws, accept is not reached and the dialog stays open.
    live_.save(Owner::ToolbarConstructor);
    accept();
}

}  // namespace velto::settings
