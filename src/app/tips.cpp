/*
 * Builds a non-modal, always-on-top tips dialog whose 28 next buttons sit stacked at one spot,
 * each bound to one entry of kTips. A click on the visible button calls showTip with that button's
 * index, which fills the label and the read-only text and takes the button out of inStack_.
 * showTopOfStack then shows the first button still in the stack, so repeated clicks walk kTips in
 * array order, and backToStart refills it. create must follow the constructor: it shows the first
 * tip, loads the stored hide-at-start setting and shows the window unless that is set. The
 * checkbox follows the live setting both ways and is saved when the dialog finishes.
 */
#include "app/tips.h"

#include "settings/live_settings.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/shell.h"
#include "shell/window_frames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>

namespace velto::app {

namespace {

// The numbers are the tips' own, out of sequence, and three tips share one.
constexpr Tip kTips[] = {
    {"Button32", nullptr, "Вы можете отключить Советы при каждом запуске программы!"},
    {"Button30", "Совет 15/26",
     "Нажав Ctrl+D или \"О программе\" -> \"Проверить обновления\"\nВы можете загрузить не только "
     "оффициальную,но и BETA версию Velto."},
    {"Button28", "Совет 26/26",
     "Настройки можно экспортировать\\импортировать для переноса их или резервного "
     "копирования.\nНастройки можно сбросить при необходимости."},
    {"Button27", "Совет 25/26",
     "Что бы быстро менять шрифт,размер текста итд используйте панель форматирования."},
    {"Button26", "Совет 24/26",
     "Вы можете создавать новые листы в Velto, вместо того,что бы каждый раз открывать программу "
     "заново!"},
    {"Button25", "Совет 23/26",
     "Если Вам нужно в текстовом редакторе вставить время в точности до секунды,нажмите F5 или "
     "\"Вставка\" -> \"Дата и время\"."},
    {"Button24", "Совет 13/26",
     "В \"Формат\" -> \"Перенос по словам\" - Вы можете включить эту функцию,которая отвечает за "
     "перенос строк"},
    {"Button23", "Совет 12/26",
     "Velto сам проверяет наличие новых версий(при наличии подключения к интернету).\nНо мы "
     "рекомендуем вам проверять хотя бы раз в 2 месяца новую версию самостоятельно.\nДля проверки "
     "нажмите Ctrl+D или \"О программе\" -> \"Проверить обновления\""},
    {"Button22", "Совет 11/26",
     "Если Вы заметили в программе какой-либо баг или ошибку,то свяжитесь с нами через \"О "
     "программе\" - \"Отправить сообщение об ошибке!\"."},
    {"Button21", "Совет 10/26",
     "Выбрав пункт \"Дополнительно\" в главном меню вы получите доступ к доп. функциям"},
    {"Button20", "Совет 9/26",
     "Также как и в MS Word Вы можете вставлять изображения,но изображения сохранятся только в "
     "формате RTF,BUG или DOC (указывается при сохранении)."},
    {"Button19", "Совет 7/26",
     "Каждую новую строку в тесте Вы можете автоматом отмечать буквами или цифрами,для этого "
     "перейдите в \"Вставка\" - \"Отметить строки\"  и выберите нужный Вам вариант!"},
    {"Button18", "Совет 6/26",
     "Если Вы хотите больше узнать о ОТКРЫТОМ фйле,то зайдите в \"Файл\" -> \"Информация о "
     "файле\"\n и Вы получите довольно исчерпывающую информацию о файле."},
    {"Button17", "Совет 5/26",
     "В меню \"Вставка\" -> \"Символ\" вы можете вставить почти любой непечатаемый "
     "символ.\nИспользуя меню вставка можно вставить и другие объекты."},
    {"Button16", "Совет 4/26",
     "Полезная информация о тексту и файле выводится в строке состояния(внизу под полем ввода "
     "текста)."},
    {"Button15", "Совет 3/26",
     "Если Вы программист,то Вы можете включить режим \"Программист\" \nРежим включает подсветку "
     "синтаксиса и удаленный запуск какой-нибудь программы(например клмпилятора)."},
    {"Button14", "Совет 2/26",
     "Если Вы хотите,что бы на Вашем компьютере открывались файлы при двойном клике программой "
     "Velto - то зайдите в \"Настройки\" - \"Функции\". Там Вы сможете настроить ассоциации файлов "
     "с программой!"},
    {"Button13", "Совет 2/26",
     "В настройках программы Вы можете включить функцию \"Автосохранение\"\nФункция будет "
     "сохранять ваш документ каждые ~70 секунд.\nЕще вы можете сохранять резервную копию файла. "},
    {"Button12", "Совет 2/26",
     "Если у Вас мощный компьютер и Вы хотите сделать программу оригинальнее,то Вы можете включить "
     "\"Темы Velto\" в \"Настройки\"-\"Дизайн\" и + выбрать цвет (оттенок) темы. Очень "
     "красиво!\nНажав кнопку \"Выбрать скин\" выберите тему из папки Skins, которая находится в "
     "папке куда установлен Velto. "},
    {"Button11", "Совет 1/26",
     "В отличии от панели инструментов главное меню предоставляет все функции."},
    {"Button9", "Совет 22/26",
     "Как и во всех программах, так и у нас, можно искать текст в больших и маленьких текстовых "
     "документах,\nдля этого достаточно нажать на \"Поиск в тексте\" в панели инструментов (нажать "
     "на кнопку с иконкой лупы)"},
    {"Button2", "Совет 14/26",
     "Вы можете распечатать текст у себя на принтере, нажав только одну кнопку \"Печать\" с "
     "иконкой принтера в панели инструментов или в меню!"},
    {"Button1", "Совет 8/26",
     "Вы можете улучшить эту программу - загрузив дополнения(плагины) плагины! \nДля этого главном "
     "меню, в пункте  \"Дополнительно\" , нажмите \"Загрузка плагинов\""},
    {"Button8", "Совет 21/26", "Для более детальной информации смотирте Справку (F1)."},
    {"Button7", "Совет 20/26",
     "Для того, что бы скрыть программу в трей, достаточно выбрать эту функцию в настройках!Это "
     "поможет Вам в работе как своей так и в работе компьютера."},
    {"Button6", "Совет 19/26",
     "Вы можете писать текст в программе Velto в разных стилей - зачёркнутый, подчёркнутый, жирный "
     "и курсив.\nДля использования одной из них выберете её в панели инструментов или в меню."},
    {"Button5", "Совет 18/26", "Velto поддерживает множество текстовых форматов (rtf,bug,txt)"},
    {"Button4", "Совет 17/26",
     "Что бы зашифровать или расшифровать текст,в нашей программе нужно в меню программы или в "
     "тулбаре нажать на кнопку \"Шифратор\"\nДля этого у вас должен быть установлен основной "
     "плагин"},
};

// The loops below run over kTipCount, while buttons_ and inStack_ are fixed at 28, so the assert
// keeps the table and those arrays the same length.
constexpr int kTipCount = int(std::size(kTips));
static_assert(kTipCount == 28);

// Used as the tooltip of every next button and as the accessible name of each button except index
// 0.
const QString kNextHint = QStringLiteral("Следующий совет");

// Starts from the widget's current font, so only the weight changes and the family and size stay
// as inherited.
void makeBold(QWidget *widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

}  // namespace

// Covers the whole table in stack order, so entry i belongs to the button at buttons_[i].
std::span<const Tip> TForm6::tips() {
    return kTips;
}

// bounded(n) draws uniformly from 0 to n-1, so with nine names in kFirstTipButtons the result is
// 0..8, the range create also clamps to.
int TForm6::drawFirstTip() {
    return int(QRandomGenerator::global()->bounded(quint32(kFirstTipButtons.size())));
}

// Builds every widget and the layout but shows nothing; placement on screen, the first tip and the
// stored setting come later in create.
TForm6::TForm6(QWidget *parent, settings::LiveSettings &live)
    : QDialog(parent, frameFlags(Frame::Tool) | Qt::WindowStaysOnTopHint), live_(live) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Советы"));
    setModal(false);

    label_ = new QLabel(QStringLiteral("Совет 1/26"), this);
    label_->setObjectName(QStringLiteral("Label1"));
    makeBold(label_);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setToolTip(QStringLiteral("Текст совета"));
    memo_->setAccessibleName(QStringLiteral("Текст совета"));

    // The stack: every next button at one place, the top one a little wider,
    // so that it covers the others. Only the topmost still in the stack is
    // shown, which keeps the ones below from the keyboard as well.
    auto *stack = new QWidget(this);
    stack->setObjectName(QStringLiteral("NextButtons"));
    for (int i = 0; i < kTipCount; ++i) {
        // Index 0 is the top of the stack: the first tip clicks reach, and the only button with
        // the long bold caption.
        const bool top = i == 0;
        auto *button =
            new QPushButton(top ? QStringLiteral("Следующий---->") : QStringLiteral("-->"), stack);
        button->setObjectName(QString::fromLatin1(kTips[i].button));
        button->setToolTip(kNextHint);
        if (top)
            makeBold(button);
        else
            button->setAccessibleName(kNextHint);
        // Each button captures its own index, so a click shows kTips[i] for that button whatever
        // the others' state.
        connect(button, &QPushButton::clicked, this, guarded([this, i] { showTip(i); }));
        buttons_[size_t(i)] = button;
    }
    // The stack takes the top button's natural size. The others get their own width times one and
    // a half, capped at the top's width, so none reaches past it. Example: a top hint 120 wide and
    // a "-->" hint 60 wide give the others 90.
    const QSize topSize = buttons_[0]->sizeHint();
    const QSize otherSize(std::min(topSize.width(), buttons_[1]->sizeHint().width() * 3 / 2),
                          topSize.height());
    // The buttons are placed by setGeometry and not by a layout, so the stack is given a fixed
    // size for the grid to use.
    stack->setFixedSize(topSize);
    for (int i = 0; i < kTipCount; ++i)
        buttons_[size_t(i)]->setGeometry(QRect(QPoint(0, 0), i == 0 ? topSize : otherSize));
    // The keyboard walks the stack in the order the clicks do.
    for (int i = 1; i < kTipCount; ++i) setTabOrder(buttons_[size_t(i - 1)], buttons_[size_t(i)]);

    start_ = new QPushButton(QStringLiteral("В начало"), this);
    start_->setObjectName(QStringLiteral("Button10"));
    start_->setToolTip(QStringLiteral("В начало"));
    connect(start_, &QPushButton::clicked, this, guarded(this, &TForm6::backToStart));

    close_ = new QPushButton(QStringLiteral("Закрыть"), this);
    close_->setObjectName(QStringLiteral("Button3"));
    close_->setToolTip(QStringLiteral("Закрыть"));
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    hideAtStart_ = new QCheckBox(QStringLiteral("Не показывать при запуске"), this);
    hideAtStart_->setObjectName(QStringLiteral("CheckBox1"));
    // The box starts from the live value and then follows it.
    settings::LiveValue *hide = live_.value(settings::Setting::TipsHideAtStart);
    hideAtStart_->setChecked(hide->toBool());
    // The blocker keeps toggled from firing, so a change from elsewhere is not written back into
    // the same value.
    connect(hide, &settings::LiveValue::updated, hideAtStart_, [this](const QVariant &v) {
        const QSignalBlocker block(hideAtStart_);
        hideAtStart_->setChecked(v.toBool());
    });
    // A user toggle goes straight into the live value, which reaches storage only when the dialog
    // finishes.
    connect(hideAtStart_, &QCheckBox::toggled, hide, guarded([hide](bool on) { hide->set(on); }));

    // The text fills column 0 across rows 1 to 3. Row 3 and column 0 take all spare space, so the
    // buttons in rows 1 and 2 keep their size.
    auto *layout = new QGridLayout(this);
    layout->addWidget(label_, 0, 0, 1, 3);
    layout->addWidget(memo_, 1, 0, 3, 1);
    layout->addWidget(start_, 1, 1);
    layout->addWidget(stack, 1, 2);
    layout->addWidget(close_, 2, 1, 1, 2);
    layout->addWidget(hideAtStart_, 4, 0, 1, 3);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(3, 1);

    // Whichever way the window closes (its button, its frame, Escape), the
    // box is stored then, and only then.
    connect(this, &QDialog::finished, this, guarded([this] { live_.save(settings::Owner::Tips); }));

    // Every tip starts in the stack, so showTopOfStack shows button 0 and hides the other 27.
    inStack_.fill(true);
    showTopOfStack();
    fixWindowSize(*this, QSize(448, 177));
}

// Centres the dialog on the primary screen's free area; with no primary screen it stays where it
// is.
void TForm6::create(int firstTip) {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A draw out of range is pulled into 0..8: -3 gives Button5 and 12 gives Button14.
    const int r = std::clamp(firstTip, 0, int(kFirstTipButtons.size()) - 1);
    const QString first = QString::fromLatin1(kFirstTipButtons[size_t(r)]);
    // Found by name, because kFirstTipButtons lists its buttons in a different order from the
    // table. Example: 0 names Button5, which is index 26, so showTip(26) runs; that button leaves
    // the stack and button 0 stays on top.
    for (int i = 0; i < kTipCount; ++i)
        if (first == QLatin1String(kTips[i].button))
            showTip(i);
    // The setting is loaded after the first tip is shown and alone decides whether the window
    // appears. If it stays hidden, showTips can still bring it up later with that tip in place.
    live_.load(settings::Owner::Tips);
    if (!live_.flag(settings::Setting::TipsHideAtStart))
        show();
}

// Also raised and activated, since the window may already be open behind others.
void TForm6::showTips() {
    show();
    raise();
    activateWindow();
}

// Scans from index 0, so a button that left out of order, as create's first tip does, is simply
// skipped.
QPushButton *TForm6::topButton() const {
    for (int i = 0; i < kTipCount; ++i)
        if (inStack_[size_t(i)])
            return buttons_[size_t(i)];
    return nullptr;
}

// Linear search by object name; nullptr when no button has that name.
QPushButton *TForm6::nextButton(const QString &name) const {
    for (QPushButton *button : buttons_)
        if (button->objectName() == name)
            return button;
    return nullptr;
}

// false both for a tip already shown and for a name no button has.
bool TForm6::inStack(const QString &name) const {
    for (int i = 0; i < kTipCount; ++i)
        if (buttons_[size_t(i)]->objectName() == name)
            return inStack_[size_t(i)];
    return false;
}

// index must be 0..27 and is not checked here. A tip with a null label leaves the label as it was,
// so after Button32 the previous number stays.
void TForm6::showTip(int index) {
    const Tip &tip = kTips[index];
    if (tip.label)
        label_->setText(QString::fromUtf8(tip.label));
    memo_->clear();
    memo_->setPlainText(QString::fromUtf8(tip.text));
    // Marked before showTopOfStack, which then moves on to the next button still in the stack.
    inStack_[size_t(index)] = false;
    showTopOfStack();
}

// Refills the stack so that button 0 is on top again, and sets the label to a count of zero.
void TForm6::backToStart() {
    memo_->clear();
    inStack_.fill(true);
    showTopOfStack();
    label_->setText(QStringLiteral("Совет 0/26"));
}

void TForm6::showTopOfStack() {
    QPushButton *top = topButton();
    // The keyboard stays on the stack while it walks it; once it is empty,
    // "В начало" is what is left to press.
    const bool focused = std::any_of(buttons_.begin(), buttons_.end(),
                                     [](const QPushButton *b) { return b->hasFocus(); });
    // Shown before setFocus, since a hidden widget does not take focus until it is shown.
    if (top)
        top->show();
    if (focused)
        (top ? top : start_)->setFocus();
    // With no top, once all 28 tips have been shown, every button is hidden.
    for (QPushButton *button : buttons_)
        if (button != top)
            button->hide();
}

// The dialog is parented to the main window. create runs at once, so the N9 command only reopens
// the window and never draws a new tip.
TForm6 *installTips(Shell &shell) {
    auto *tips = new TForm6(&shell.window(), shell.settings());
    tips->create(TForm6::drawFirstTip());
    shell.commandSurface().bind("N9", [tips] { tips->showTips(); });
    return tips;
}

}  // namespace velto::app
