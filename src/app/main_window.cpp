/*
 * Builds and runs the program's main window. The central widget stacks the formatting panel, the
 * ruler and the sheet tabs; below them sit a five-panel status bar, the sheets dialog, and the
 * SheetManager that owns the sheets. The constructor binds the window's commands, and
 * completeStartUp must follow it to place the ruler markers, fill the font list, create the main
 * sheet and size the window. Live settings keep the ruler, the formatting panel and the toolbar
 * buttons shown or hidden in both directions. Closing first asks the SheetManager, then saves the
 * ruler positions and runs the close steps once, guarded by closing_.
 */
#include "app/main_window.h"

#include "app/addons_binding.h"
#include "app/main_panel.h"
#include "app/sheets.h"
#include "app/splash.h"
#include "app/status_panel.h"
#include "common/folders.h"
#include "editing/sheet_editor.h"
#include "settings/live_settings.h"
#include "shell/command_surface.h"
#include "shell/dialogs.h"
#include "shell/icons.h"
#include "shell/message_box.h"
#include "shell/ruler.h"
#include "shell/sheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto::app {

using settings::Setting;
using settings::setupCheck;

namespace {

// Each family once, by its family name: Qt tells a family's foundries apart
// ("C059 [UKWN]", "C059 [urw]"), which users neither know nor need, and a font
// asked for by its family name alone is found whichever foundry made it.
QStringList fontFamilies() {
    // For example, "C059 [UKWN]" and "C059 [urw]" both become "C059", and removeDuplicates keeps
    // the first, so the list stays in Qt's order. The check foundry > 0 leaves a name that starts
    // with " [" whole.
    QStringList families;
    for (QString family : QFontDatabase::families()) {
        const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
        if (foundry > 0 && family.endsWith(QLatin1Char(']')))
            family.truncate(foundry);
        families << family;
    }
    families.removeDuplicates();
    return families;
}

// What stands in for the add-on font program: the desktop's font viewer.
QString fontViewer() {
    // The first viewer found on the executable search path wins, in this order. The result is
    // empty when none is installed, which hides "miFonts" at start.
    for (const char *name : {"gnome-font-viewer", "font-manager", "kfontview"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QPushButton *panelButton(QWidget *parent, const char *name, const QString &hint, const char *theme,
                         const QString &glyph) {
    // Every panel button gets the same fixed 30 by 27 size, and its hint serves both as tooltip
    // and as accessible name.
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setIcon(themedIcon(theme, glyph));
    b->setFixedSize(30, 27);
    return b;
}

// Opens a panel menu directly under its button, one pixel left of its edge.
void popupUnder(QWidget *button, QMenu *menu) {
    // The x offset of -1 and the y offset of the button's height put the menu's top left corner
    // just below the button's lower left corner.
    menu->popup(button->mapToGlobal(QPoint(-1, button->height())));
}

}  // namespace

// Arial at 12 pixels becomes the font of the window and of every child that does not set its own.
TForm1::TForm1(settings::LiveSettings *live)
    : live_(live), dialogs_(std::make_unique<StandardDialogs>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kProgramCaption);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    setMinimumSize(615, 315);

    // The command surface comes first: buildPanels takes "PopupLineMenu" from it at once, and the
    // other handlers ask it for menus and actions when they run.
    surface_ = new CommandSurface(this);
    buildPanels();
    // The status bar is built before the SheetManager, which receives its fifth panel, panels_[4],
    // to show the active sheet's path.
    buildStatusBar();
    mainPanel_ = new TMainPanel(this);
    sheets_ = new SheetManager(this, pageControl_, panels_[4], mainPanel_, live_,
                               surface_->menu("MainPopup"));

    // 1. "Удалить лист" is disabled until there is a second sheet.
    bindCommands();
    sheets_->setDeleteAction(surface_->action("ToolButton4"));
}

// The splash may be null; each status line is shown only when there is a splash.
void TForm1::completeStartUp(TSplash *splash) {
    // 3.
    if (splash)
        splash->setStatus(QStringLiteral("Загрузка Шрифтов"));
    // 4. The ruler markers, as the store has them.
    placeRulerMarkers();
    // 5. The font list, first entry selected.
    fontList_->addItems(fontFamilies());
    // Selecting the first entry is not a user choice, so the font list's activated handler leaves
    // the base font alone.
    fontList_->setCurrentIndex(0);
    // 6. Items for the add-ons that exist at start.
    surface_->action("miFonts")->setVisible(!fontViewer().isEmpty());
    // Add-on items are shown only for what exists now. A viewer or library added later stays
    // hidden until the next start.
    surface_->action("miMainAddons")->setVisible(!addons::findLibrary().isEmpty());
    // 7.
    if (splash)
        splash->setStatus(QStringLiteral("Загрузка Справки"));
    // 8. The path panel belongs to the active sheet; a file named on the
    // command line gives it a path only once it has loaded.
    panels_[4]->setText(QString());
    // 9. The main sheet.
    if (splash)
        splash->setStatus(QStringLiteral("Загрузка Интерфейса"));
    // The main sheet is created only after the ruler, the font list and the path panel are ready.
    sheets_->createMainSheet();
    // 10.
    if (splash)
        splash->hide();

    // 798 by 462 is the area between the bars. The menu bar, toolbar and status bar heights are
    // added, so bars of 22, 30 and 24 pixels give a window of 798 by 538.
    resize(798, 462 + menuBar()->sizeHint().height() + surface_->toolBar()->sizeHint().height() +
                    statusBar()->sizeHint().height());
    // Centred on the primary screen's available area; without a primary screen, the window stays
    // where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::buildPanels() {
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    // With no margins and no spacing, the panel, the ruler and the tabs sit flush against each
    // other.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    formattingPanel_ = new QWidget(central);
    formattingPanel_->setObjectName(QStringLiteral("DOPPanel"));
    formattingPanel_->setAccessibleName(QStringLiteral("Панель форматирования"));
    formattingPanel_->setFixedHeight(39);
    auto *dop = new QHBoxLayout(formattingPanel_);
    dop->setContentsMargins(4, 4, 4, 4);
    fontList_ = new QComboBox(formattingPanel_);
    fontList_->setObjectName(QStringLiteral("sCombo1"));
    fontList_->setToolTip(QStringLiteral("Шрифты"));
    fontList_->setAccessibleName(QStringLiteral("Шрифты"));
    fontList_->setFixedSize(182, 23);
    fontList_->setEnabled(false);  // the base-font commands come with character formatting
    fontSizeBox_ = new QSpinBox(formattingPanel_);
    fontSizeBox_->setObjectName(QStringLiteral("SpinEdit1"));
    fontSizeBox_->setAccessibleName(QStringLiteral("Размер шрифта"));
    // This range also clamps what fontCommand sets: a 6-point font shows as 8 and a 96-point font
    // as 72.
    fontSizeBox_->setRange(8, 72);
    fontSizeBox_->setValue(8);
    fontSizeBox_->setEnabled(false);
    dop->addWidget(fontList_);
    dop->addWidget(fontSizeBox_);

    QPushButton *underline =
        panelButton(formattingPanel_, "sBitBtn1", QStringLiteral("Стиль подчеркивания"),
                    "format-text-underline", QStringLiteral("Ч"));
    QPushButton *fill = panelButton(formattingPanel_, "sBitBtn2", QStringLiteral("Цвет заливки"),
                                    "format-fill-color", QStringLiteral("З"));
    QPushButton *numbering =
        panelButton(formattingPanel_, "sBitBtn5", QStringLiteral("Нумерация строк"),
                    "format-list-ordered", QStringLiteral("№"));
    QPushButton *constructor =
        panelButton(formattingPanel_, "sBitBtn6", QStringLiteral("Панель инструментов"),
                    "configure-toolbars", QStringLiteral("⚒"));
    constructor->setEnabled(false);  // the toolbar constructor comes with the settings dialog
    constructorButton_ = constructor;
    QPushButton *support =
        panelButton(formattingPanel_, "sBitBtn7", QStringLiteral("Поддержать проект"), "help-about",
                    QStringLiteral("♥"));
    auto *hide = new QPushButton(QStringLiteral("X"), formattingPanel_);
    hide->setObjectName(QStringLiteral("sButton1"));
    hide->setAccessibleName(QStringLiteral("Спрятать панель форматирования"));
    QFont bold = hide->font();
    bold.setBold(true);
    hide->setFont(bold);
    hide->setFixedSize(27, 27);
    for (QWidget *w : {static_cast<QWidget *>(underline), static_cast<QWidget *>(fill),
                       static_cast<QWidget *>(numbering), static_cast<QWidget *>(constructor),
                       static_cast<QWidget *>(support)})
        dop->addWidget(w);
    dop->addStretch();
    dop->addWidget(hide);

    // The underline menu is looked up once here, while the fill and numbering menus are looked up
    // on each click.
    QMenu *lineMenu = surface_->menu("PopupLineMenu");
    connect(underline, &QPushButton::clicked, this,
            [underline, lineMenu] { popupUnder(underline, lineMenu); });
    // Right-clicking the underline button opens the same menu at the pointer instead of under the
    // button.
    underline->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        underline, &QWidget::customContextMenuRequested, this,
        [underline, lineMenu](const QPoint &pos) { lineMenu->popup(underline->mapToGlobal(pos)); });
    connect(fill, &QPushButton::clicked, this,
            [this, fill] { popupUnder(fill, surface_->menu("MenuColorToolbar")); });
    connect(numbering, &QPushButton::clicked, this,
            [this, numbering] { popupUnder(numbering, surface_->menu("StringNumPopup")); });
    // The support button triggers the "miAbout" action, so it runs whatever is bound to that
    // action.
    connect(support, &QPushButton::clicked, this,
            guarded([this] { surface_->action("miAbout")->trigger(); }));
    // Hiding the panel from its own button also stores the choice (storeIt is true).
    connect(hide, &QPushButton::clicked, this,
            guarded([this] { setFormattingPanelVisible(false, true); }));

    ruler_ = new Ruler(central);
    ruler_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ruler_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        surface_->menu("PanelHidePopup")->popup(ruler_->mapToGlobal(pos));
    });

    pageControl_ = new QTabWidget(central);
    pageControl_->setObjectName(QStringLiteral("PageControl1"));
    pageControl_->setAccessibleName(QStringLiteral("Листы"));
    pageControl_->setDocumentMode(true);
    pageControl_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pageControl_->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                surface_->menu("TabPopUp")->popup(pageControl_->tabBar()->mapToGlobal(pos));
            });

    layout->addWidget(formattingPanel_);
    layout->addWidget(ruler_);
    // A stretch factor of 1 gives the tabs all spare height, while the panel and the ruler keep
    // their own heights.
    layout->addWidget(pageControl_, 1);
    setCentralWidget(central);
}

void TForm1::buildStatusBar() {
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sStatusBar1"));
    bar->setToolTip(QStringLiteral("Для вызова контекстного меню нажмите правую кнопку мыши"));
    bar->setSizeGripEnabled(true);
    const struct {
        const char *text;
        int width;
    } design[5] = {{"Символы(с пробелами)", 200},
                   {"Символы(без пробелов)", 200},
                   {"Строки", 150},
                   {"Слова", 150},
                   {"NoName", 120}};
    // Five panels take their fixed widths from the table. Only the last, panels_[4], elides a path
    // and stretches (factor 1) to fill the bar; the others show their whole text.
    for (int i = 0; i < 5; ++i) {
        auto *panel = new StatusPanel(
            QString::fromUtf8(design[i].text), design[i].width,
            i == 4 ? StatusPanel::Fit::ElidePath : StatusPanel::Fit::WholeText, bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        bar->addWidget(panel, i == 4 ? 1 : 0);
        panels_[i] = panel;
    }
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint &pos) {
        surface_->menu("StatusBarMenu")->popup(bar->mapToGlobal(pos));
    });
}

void TForm1::bindCommands() {
    CommandSurface &c = *surface_;
    // Looks up the active sheet's editor each time a command runs, so the commands follow sheet
    // switches.
    auto editor = [this] { return sheets_->activeSheet()->editor(); };

    for (CommandId name : Commands{"miNewDocument", "ToolButton1"})
        c.bind(name, [this] { sheets_->newDocument(); });
    c.bind("ToolButton4", [this] { sheets_->deleteActiveSheet(); });
    for (CommandId name : Commands{"ToolButton5", "miSheetNames", "miRenameSheet"})
        c.bind(name, [this] { mainPanel_->showSheetsPage(); });
    c.bind("miProtect", [this] { sheets_->protectActiveSheet(); });
    c.bind("miUnprotect", [this] { sheets_->unprotectActiveSheet(); });
    c.bind("miLockSheet", [this] { sheets_->lockActiveSheet(); });

    c.bind("N75", [editor] { editor()->Undo(); });
    c.bind("N76", [editor] { editor()->Redo(); });
    for (CommandId name : Commands{"N78", "N117", "ToolButton6"})
        c.bind(name, [editor] { editor()->CutToClipboard(); });
    for (CommandId name : Commands{"N79", "N118", "ToolButton7"})
        c.bind(name, [editor] { editor()->CopyToClipboard(); });
    for (CommandId name : Commands{"N80", "N119", "ToolButton8"})
        c.bind(name, [editor] { editor()->PasteFromClipboard(); });
    c.bind("N81", [editor] { editor()->ClearSelection(); });
    // N83 and N120 only repaint. N84 checks for an empty document first, while N121 selects at
    // once.
    for (CommandId name : Commands{"N83", "N120"}) c.bind(name, [this] { refreshCommand(); });
    c.bind("N84", [this] { selectAllCommand(); });
    c.bind("N121", [editor] { editor()->SelectAll(); });

    for (CommandId name : Commands{"miExit", "ToolButton19"})
        c.bind(name, [this] { exitCommand(); });

    for (CommandId name : Commands{"N28", "miMainAddons"}) c.bind(name, [this] { callAddons(); });
    // ToolButton14 reports a missing add-on library by its file name; "N28" and "miMainAddons"
    // call the add-ons without that check.
    c.bind("ToolButton14", [this] {
        if (addons::findLibrary().isEmpty()) {
            serviceMessage(this,
                           QStringLiteral("Файл %1 не найден!").arg(addons::libraryFileName()),
                           MessageIcon::None);
            return;
        }
        callAddons();
    });

    // These three menu items store their change at once through pressSettingsSave.
    c.bind("miHideRuler", [this] { setRulerVisible(false, true); });
    c.bind("miRuler", [this] { setRulerVisible(true, true); });
    c.bind("miFormatPanel", [this] { setFormattingPanelVisible(true, true); });

    // The viewer runs as its own process; the item is hidden at start when fontViewer finds
    // nothing.
    c.bind("miFonts", [] { QProcess::startDetached(fontViewer(), {}); });

    c.bind("miAbout", [this] {
        QMessageBox::about(this, QStringLiteral("О программе"),
                           QStringLiteral("<b>Velto</b><br>Версия %1<br>"
                                          "Текстовый редактор с вкладками.")
                               .arg(kProgramVersion));
    });
    // Triggers the action rather than repeating its code, so both commands show the same window.
    c.bind("miPopupSupport", [this] { surface_->action("miAbout")->trigger(); });
    c.bind("miAuthors", [this] {
        showMessage(this, {QStringLiteral("Velto"), QStringLiteral("Разработчики Velto."),
                           MessageIcon::None, MessageButtons::Ok});
    });
    c.bind("miVersionStatus", [this] {
        showMessage(this, {QStringLiteral("Velto"),
                           QStringLiteral("Velto %1 распространяется бесплатно и "
                                          "предоставляется «как есть», без каких-либо гарантий.")
                               .arg(kProgramVersion),
                           MessageIcon::None, MessageButtons::Ok});
    });

    // The bare Insert key makes a new sheet while any of the program's
    // windows is active, and only then; holding it repeats.
    auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    insert->setObjectName(QStringLiteral("InsertShortcut"));
    insert->setContext(Qt::ApplicationShortcut);
    insert->setAutoRepeat(true);
    // The guarded handler calls the SheetManager's dialog-based creation, the same path as the
    // sheets dialog.
    connect(insert, &QShortcut::activated, this, guarded([this] { sheets_->createFromDialog(); }));

    // Live settings that act on this window.
    connect(live_->value(setupCheck(21)), &settings::LiveValue::changed, this,
            [this](const QVariant &v) { ruler_->setVisible(!v.toBool()); });
    // setupCheck(21) and setupCheck(22) are "hidden" flags: true hides the ruler or the panel,
    // hence the negation.
    connect(live_->value(setupCheck(22)), &settings::LiveValue::changed, this,
            [this](const QVariant &v) { formattingPanel_->setVisible(!v.toBool()); });
    static constexpr CommandId toolButtons[20] = {
        "ToolButton1",  "ToolButton2",  "ToolButton3",  "ToolButton4",  "ToolButton5",
        "ToolButton6",  "ToolButton7",  "ToolButton8",  "ToolButton9",  "ToolButton25",
        "ToolButton10", "ToolButton11", "ToolButton12", "ToolButton13", "ToolButton14",
        "ToolButton15", "ToolButton16", "ToolButton17", "ToolButton18", "ToolButton19"};
    // constCheck(n) governs toolButtons[n - 1], and the table's order is not the order of the
    // names. For example, constCheck(10) shows or hides "ToolButton25", and constCheck(11) governs
    // "ToolButton10".
    for (int n = 1; n <= 20; ++n) {
        QAction *button = surface_->action(toolButtons[n - 1]);
        // The button takes the current value first and then follows each change. The button is the
        // connection's context, so the connection ends when the button is destroyed.
        button->setVisible(live_->flag(settings::constCheck(n)));
        connect(live_->value(settings::constCheck(n)), &settings::LiveValue::changed, button,
                [button](const QVariant &v) { button->setVisible(v.toBool()); });
    }
    // Applied once here from the stored flags; the connections above keep them in step afterwards.
    ruler_->setVisible(!live_->flag(setupCheck(21)));
    formattingPanel_->setVisible(!live_->flag(setupCheck(22)));
}

void TForm1::placeRulerMarkers() {
    const std::pair<Ruler::Marker, Setting> markers[] = {{Ruler::First, Setting::FormatTrackFirst},
                                                         {Ruler::Left, Setting::FormatTrackLeft},
                                                         {Ruler::Right, Setting::FormatTrackRight}};
    // A marker setting that is still unset takes the ruler's current position as its default
    // before load reads the main window's stored values.
    for (auto [marker, setting] : markers)
        if (!live_->value(setting)->isSet())
            live_->value(setting)->set(ruler_->position(marker));
    live_->load(settings::Owner::MainWindow);

    // Markers beyond the right edge of the window's client area come back:
    // the first-line and left markers to 0, the right one to the client
    // height plus 280, which keeps it inside the design width.
    const int width = 798;
    const int height = 462;
    const int first = live_->integer(Setting::FormatTrackFirst);
    const int left = live_->integer(Setting::FormatTrackLeft);
    const int right = live_->integer(Setting::FormatTrackRight);
    ruler_->setPosition(Ruler::First, first > width ? 0 : first);
    ruler_->setPosition(Ruler::Left, left > width ? 0 : left);
    // For example, a stored right marker at 1000 comes back at 742 (462 + 280), while one at 700
    // stays. A first-line marker at 799 goes to 0.
    ruler_->setPosition(Ruler::Right, right > width ? height + 280 : right);
}

void TForm1::setRulerVisible(bool visible, bool storeIt) {
    ruler_->setVisible(visible);
    // The stored flag is the inverse of visibility. Setting it also fires the live value's change
    // handler, which shows or hides the ruler the same way.
    live_->value(setupCheck(21))->set(!visible);
    if (storeIt)
        pressSettingsSave();
}

void TForm1::setFormattingPanelVisible(bool visible, bool storeIt) {
    formattingPanel_->setVisible(visible);
    live_->value(setupCheck(22))->set(!visible);
    if (storeIt)
        pressSettingsSave();
}

void TForm1::pressSettingsSave() {
    // A save hook, when set, replaces the default save of the settings dialog's values.
    if (saveSettings_)
        saveSettings_();
    else
        live_->save(settings::Owner::SettingsDialog);
}

void TForm1::refreshCommand() {
    editing::SheetEditor *editor = sheets_->activeSheet()->editor();
    // Repaints the editor's viewport and the editor, then the window, the formatting panel and the
    // status bar; the document itself is not changed.
    editor->viewport()->update();
    editor->repaint();
    editor->beginUpdate();
    editor->endUpdate();
    repaint();
    formattingPanel_->repaint();
    statusBar()->repaint();
}

void TForm1::selectAllCommand() {
    editing::SheetEditor *editor = sheets_->activeSheet()->editor();
    // Asked of the document, not of its text: building the text of a large
    // document only to see whether it is empty took longer than selecting.
    if (editor->document()->isEmpty()) {
        serviceMessage(this, QStringLiteral("Нечего выделять!"), MessageIcon::None);
        return;
    }
    editor->SelectAll();
}

void TForm1::exitCommand() {
    // Confirmation is asked only when setupCheck(7) is set, and any answer but Yes keeps the
    // window open. close() then goes through closeEvent.
    if (live_->flag(setupCheck(7)) &&
        serviceMessage(this, QStringLiteral("Вы уверены что хотите выйти ???"),
                       MessageIcon::Warning, MessageButtons::YesNo) != Answer::Yes)
        return;
    close();
}

void TForm1::callAddons() {
    addons::callMainShow(this);
}

void TForm1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // On every show, the stored "hidden" flags are applied again, link detection is switched on
    // for the active sheet's editor, and that editor gets focus.
    if (live_->flag(setupCheck(21)))
        ruler_->hide();
    if (live_->flag(setupCheck(22)))
        formattingPanel_->hide();
    if (Sheet *sheet = sheets_->activeSheet()) {
        sheet->editor()->enableLinkDetection();
        sheet->editor()->setFocus();
    }
    // Each registered show step runs on every show, each one guarded. firstShowDone_ stays true
    // after the first show.
    for (const auto &step : showSteps_) runGuarded(step);
    firstShowDone_ = true;
}

// The closing_ check keeps a window that is closing from pulling focus into the editor.
void TForm1::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // Coming back to the window means coming back to the text: the keyboard
    // left in the font list would let the arrow keys change the whole sheet's
    // font (after an error window, a dialog, another program).
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !closing_)
        if (Sheet *sheet = sheets_->activeSheet())
            sheet->editor()->setFocus(Qt::ActiveWindowFocusReason);
}

// Defined here, where the types held by the unique_ptr members are complete.
TForm1::~TForm1() = default;

Sheet *TForm1::activeSheet() {
    return sheets_->activeSheet();
}

void TForm1::followActiveSheet(QObject *receiver, std::function<void(Sheet *)> react) {
    // receiver is the connection's context: the connection ends when receiver is destroyed, and
    // react runs in receiver's thread.
    connect(sheets_, &SheetManager::activeSheetChanged, receiver, std::move(react));
}

void TForm1::setDialogs(std::unique_ptr<Dialogs> dialogs) {
    // A null argument brings back the standard dialogs, so dialogs_ is never null.
    dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<StandardDialogs>();
}

void TForm1::closeEvent(QCloseEvent *event) {
    // A second close event arriving while closing, for example through quit, is accepted at once,
    // so the close steps run only once.
    if (closing_) {
        event->accept();
        return;
    }
    // When the SheetManager refuses, the event is ignored and every sheet stays open.
    if (!sheets_->mayCloseAll()) {
        event->ignore();
        return;
    }
    // closing_ is set before the steps, so changeEvent stops moving focus and any repeated close
    // takes the branch above.
    closing_ = true;
    closeSteps();
    event->accept();
    // Ends the event loop even if other top-level windows, such as the sheets dialog, are still
    // open.
    QCoreApplication::quit();
}

void TForm1::closeSteps() {
    // Nothing here may keep the program from ending: an error skips the
    // steps after it and is not reported.
    try {
        // The ruler's positions go into the live values before the save, so the next start places
        // the markers where they were left.
        live_->value(Setting::FormatTrackRight)->set(ruler_->position(Ruler::Right));
        live_->value(Setting::FormatTrackLeft)->set(ruler_->position(Ruler::Left));
        live_->value(Setting::FormatTrackFirst)->set(ruler_->position(Ruler::First));
        live_->save(settings::Owner::MainWindow);
        // The registered close steps run after the main window's settings are saved. An exception
        // in one step skips the rest, including removing the user file and the sections map.
        for (const auto &step : closeSteps_) step();
        QFile::remove(folders::userFile(QStringLiteral("Velto.txt")));
        SheetManager::deleteSectionsMap();
    } catch (...) {
    }
}

}  // namespace velto::app
