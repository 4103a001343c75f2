/*
 * Tests the editor's formatting commands by driving the main window the way a user would and
 * checking what lands in the active sheet's editor. Each slot gets a freshly built window over a
 * temporary profile, from init, and cleanup tears it down. A test triggers named actions, panel
 * widgets or ruler markers, then checks character and paragraph attributes, the sheet's modified
 * flag, stored settings, or a document written as RTF and read back. The Dialogs helper gives
 * scripted answers to the window's font and colour dialogs. describe turns a whole document into
 * text so two documents compare with one QCOMPARE.
 */
#include "app/formatting_commands.h"
#include "app/main_panel.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "editing/sheet_editor.h"
#include "formats/document_properties.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "shell/application.h"
#include "shell/command_surface.h"
#include "shell/message_box.h"
#include "shell/ruler.h"
#include "shell/sheet.h"
#include "store/settings_store.h"

#include "fake_dialogs.h"

#include "support/profile.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace velto;
using app::Ruler;
using app::TForm1;
using editing::Alignment;
using editing::FontStyle;
using editing::FontStyles;
using editing::Numbering;

// These declarations let QTest::addColumn and QFETCH carry the editor's flag and enum types and
// the ruler's marker type in data rows.
Q_DECLARE_METATYPE(FontStyles)
Q_DECLARE_METATYPE(Numbering)
Q_DECLARE_METATYPE(Alignment)
Q_DECLARE_METATYPE(Ruler::Marker)

namespace {

// Answers the font and colour dialogs of the main window from a script and
// records what they were opened with. An empty answer stands for Cancel.
struct Dialogs : FakeDialogs::Log {
    // Installs a FakeDialogs that reports to this Log. Tests push answers onto fonts and colors
    // before triggering a command, and read fontShown and colorShown afterwards to see what each
    // dialog was opened with.
    explicit Dialogs(app::TForm1 &form) : form_(form) {
        form_.setDialogs(std::make_unique<FakeDialogs>(this));
    }
    // Puts null dialogs back into the window on destruction, so the window is not left holding a
    // fake that refers to this object.
    ~Dialogs() { form_.setDialogs(nullptr); }
    // Held by reference, so the window must outlive this helper; every test declares it after the
    // window already exists.
    app::TForm1 &form_;
};

// Builds a left-button mouse event at (x, 8) in the target's own coordinates and delivers it at
// once with sendEvent, so its effect can be checked on the next line. A y of 8 falls inside the 16
// by 16 marker labels. On a release the button state is NoButton, because no button is held any
// more.
void sendMouse(QWidget *target, QEvent::Type type, int x) {
    const QPointF pos(x, 8);
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The characters of a document and the formats a file keeps of them, one line
// per run and paragraph, so that two documents compare as text.
QString describe(const QTextDocument &document) {
    // Collects one "P ..." line per paragraph, each followed by one indented line per run of equal
    // formatting.
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        // "-" marks a paragraph outside any list; otherwise the list style's number and the item's
        // shown label are recorded.
        QString list = QStringLiteral("-");
        if (const QTextList *l = block.textList())
            list = QString::number(int(l->format().style())) + ' ' + l->itemText(block);
        // Alignment is masked to its horizontal bits, so a centred paragraph prints align=4, the
        // value of Qt::AlignHCenter, whatever vertical bits are set. Margins and the first-line
        // indent are converted from pixels to twips so that both documents give the same integers.
        out << QStringLiteral("P align=%1 list=%2 margins=%3/%4/%5")
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(list)
                   .arg(formats::pixelsToTwips(bf.leftMargin()))
                   .arg(formats::pixelsToTwips(bf.textIndent()))
                   .arg(formats::pixelsToTwips(bf.rightMargin()));
        // Fragments are runs of characters sharing one char format, so each format change in the
        // text gives its own line.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            // Bold is printed as a boolean from weight >= Bold, so any heavier weight counts as
            // bold. A colour with no brush prints "-", which keeps "no colour" apart from an
            // explicit black.
            out << QStringLiteral("  '%1' b=%2 i=%3 s=%4 ul=%5 fg=%6 bg=%7")
                       .arg(f.text())
                       .arg(cf.fontWeight() >= QFont::Bold)
                       .arg(cf.fontItalic())
                       .arg(cf.fontStrikeOut())
                       .arg(int(formats::underlineKind(cf)))
                       .arg(cf.foreground().style() == Qt::NoBrush ? QString("-")
                                                                   : cf.foreground().color().name())
                       .arg(cf.background().style() == Qt::NoBrush
                                ? QString("-")
                                : cf.background().color().name());
        }
    }
    // Lines are joined with newlines, so a failing comparison shows the first differing paragraph
    // or run.
    return out.join(u'\n');
}

}  // namespace

// Holds one editor window for each test slot. The helpers reach the active sheet and its editor
// afresh on each call, so they follow tab switches.
class TestFormatting : public QObject {
    Q_OBJECT

private:
    // Replaced in every init and not reset in cleanup, so each temporary profile lasts until the
    // next test starts.
    std::unique_ptr<QTemporaryDir> dir_;
    // Settings the window is built over; cleanup destroys the window before them.
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<TForm1> form_;

    TForm1 &form() { return *form_; }
    // Always the active sheet, so after a tab switch it returns the newly active one.
    app::Sheet *sheet() { return form_->sheetManager()->activeSheet(); }
    editing::SheetEditor *editor() { return sheet()->editor(); }
    // Actions are looked up by object name; an unknown name gives no action, and the test crashes
    // on the trigger call.
    QAction *action(const QString &name) { return form_->commands()->actionNamed(name); }
    // The font size box and the font family list of the panel, found by their object names.
    QSpinBox *sizeBox() { return form_->findChild<QSpinBox *>("SpinEdit1"); }
    QComboBox *fontList() { return form_->findChild<QComboBox *>("sCombo1"); }
    // Start is set before length, so the length counts from the new start: select(4, 3) covers
    // positions 4 to 6.
    void select(int start, int length) {
        editor()->setSelStart(start);
        editor()->setSelLength(length);
    }
    // "abc def" with "def" bold and underlined, unmodified, "def" selected.
    void boldUnderlinedWord() {
        editor()->typeText("abc def");
        select(4, 3);
        editor()->SelAttributes().setStyle(FontStyle::Bold | FontStyle::Underline);
        sheet()->setModified(false);
    }
    // Turns a menu into "objectName=caption" strings with "|" for separators, so the order and
    // wording of a whole menu compare as one list.
    static QStringList itemsOf(QMenu *menu) {
        QStringList items;
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("|")
                                       : a->objectName() + "=" + app::shownCaption(a->text()));
        return items;
    }

private slots:
    // Runs before each test slot. It gives each test its own profile, settings and window, so no
    // test sees another's settings or documents.
    void init() {
        dir_ = temporaryProfile();
        live_ = std::make_unique<settings::LiveSettings>();
        form_ = program::buildEditorWindow(*live_).window;
    }

    // Destroys the window before the settings it was built over, the reverse of the order in init.
    void cleanup() {
        form_.reset();
        live_.reset();
    }

    // The three style menus as a user sees them.
    void styleMenus_data() {
        // Each row names a menu and lists its items in order, separators included, as itemsOf
        // writes them.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        // The main menu has no bold item, which is why the bold style set below has only two
        // command names.
        QTest::newRow("main") << "N43"
                              << QStringList{"N53=Обычный",
                                             "N54=Курсив",
                                             "N55=Подчеркнутый",
                                             "N56=Зачеркнутый",
                                             "|",
                                             "N58=Зачеркнутый жирный",
                                             "N151=Подчеркнутый жирный",
                                             "N152=Жирный курсив",
                                             "N153=Подчеркнутый курсив",
                                             "N154=Зачеркнутый курсив"};
        QTest::newRow("context") << "miPopupStyle"
                                 << QStringList{"N126=Обычный",
                                                "N127=Жирный",
                                                "N128=Курсив",
                                                "N129=Подчеркнутый",
                                                "N130=Зачеркнутый",
                                                "|",
                                                "N132=Зачеркнутый жирный",
                                                "N160=Подчеркнутый жирный",
                                                "N161=Жирный курсив",
                                                "N163=Зачеркнутый курсив",
                                                "N162=Подчеркнутый курсив"};
        QTest::newRow("toolbar") << "ShriftStylePopup"
                                 << QStringList{"N102=Обычный",
                                                "N103=Жирный",
                                                "N104=Курсив",
                                                "N105=Подчеркнутый",
                                                "N106=Зачеркнутый",
                                                "|",
                                                "N108=Зачеркнутый жирный",
                                                "N109=Подчеркнутый жирный",
                                                "N110=Жирный курсив",
                                                "N112=Подчеркнутый курсив",
                                                "N111=Зачекнутый курсив"};
        QTest::newRow("underline")
            << "PopupLineMenu"
            << QStringList{"N92=Волнистая линия", "N1100=Толстая линия", "N1105=Тонкая линия",
                           "miDotted=Пунктир", "N202=Убрать"};
        QTest::newRow("dotted") << "miDotted"
                                << QStringList{"N1104=Стандартный", "N1101=Частый", "N1102=Редкий",
                                               "N1103=Длинный"};
        QTest::newRow("colours") << "MenuColorToolbar"
                                 << QStringList{"N197=Цвет текста", "N219=Цвет фона",
                                                "N220=Цвет заливки"};
        QTest::newRow("numbering")
            << "StringNumPopup"
            << QStringList{"N68=Цифры", "N137=Буквы(Маленькие английские)",
                           "N182=Буквы(Большие английские)", "N212=Римские цифры(Большие)",
                           "N214=Римские цифры(Маленькие)"};
        QTest::newRow("align toolbar")
            << "TextStylePopup"
            << QStringList{"N157=Выровнять по левому краю", "N159=Выровнять по центру",
                           "N158=Выровнять по правому краю"};
    }

    // Besides the layout, every item that is not a separator must be enabled; QVERIFY2 names the
    // action that fails.
    void styleMenus() {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        QMenu *m = form().commands()->menuNamed(menu);
        QCOMPARE(itemsOf(m), items);
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }

    // The panel's menus drop down under their button, one pixel left of it.
    void panelMenusDropDownUnderTheirButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("menu");
        QTest::newRow("underline") << "sBitBtn1"
                                   << "PopupLineMenu";
        QTest::newRow("colours") << "sBitBtn2"
                                 << "MenuColorToolbar";
        QTest::newRow("numbering") << "sBitBtn5"
                                   << "StringNumPopup";
    }

    // The window is shown and exposed because a popup's position depends on real screen geometry.
    // A button at global (100, 50) that is 24 pixels high must open its menu at (99, 74).
    void panelMenusDropDownUnderTheirButton() {
        QFETCH(QString, button);
        QFETCH(QString, menu);
        form().move(20, 20);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        auto *b = form().findChild<QPushButton *>(button);
        QMenu *m = form().commands()->menuNamed(menu);
        // The click goes through invokeMethod, which calls the button's click slot as a mouse
        // click would.
        QMetaObject::invokeMethod(b, "click");
        QVERIFY(m->isVisible());
        QCOMPARE(m->pos(), b->mapToGlobal(QPoint(-1, b->height())));
        m->hide();
    }

    // Each style set replaces all four flags of the selection.
    void styleCommands_data() {
        // Each style set goes with up to three commands, one each in the main, context and toolbar
        // menus. Rows with fewer names end in nullptr, which is skipped, so the ten sets give 29
        // rows, each named after its action.
        QTest::addColumn<QString>("name");
        QTest::addColumn<FontStyles>("styles");
        const FontStyles b = FontStyle::Bold, i = FontStyle::Italic, u = FontStyle::Underline,
                         s = FontStyle::StrikeOut;
        const struct {
            const char *names[3];
            FontStyles styles;
        } table[] = {{{"N53", "N126", "N102"}, {}},     {{"N127", "N103", nullptr}, b},
                     {{"N54", "N128", "N104"}, i},      {{"N55", "N129", "N105"}, u},
                     {{"N56", "N130", "N106"}, s},      {{"N58", "N132", "N108"}, b | s},
                     {{"N151", "N160", "N109"}, b | u}, {{"N152", "N161", "N110"}, b | i},
                     {{"N153", "N162", "N112"}, i | u}, {{"N154", "N163", "N111"}, i | s}};
        for (const auto &row : table)
            for (const char *name : row.names)
                if (name)
                    QTest::newRow(name) << QString(name) << row.styles;
    }

    // Every row starts from "def" being bold and underlined. Only the sets that equal bold plus
    // underline, N151, N160 and N109, leave the sheet unmodified, so applying the same flags again
    // does not count as a change. For N55 the selection ends up underline only, and the sheet is
    // modified.
    void styleCommands() {
        QFETCH(QString, name);
        QFETCH(FontStyles, styles);
        boldUnderlinedWord();
        action(name)->trigger();
        QCOMPARE(editor()->SelAttributes().Style(), styles);
        QCOMPARE(sheet()->isModified(), styles != (FontStyle::Bold | FontStyle::Underline));
        // The text outside the selection keeps its flags.
        select(0, 3);
        QCOMPARE(editor()->SelAttributes().Style(), FontStyles());
    }

    // The font dialog: selection or default format, the size box following
    // the dialog's size within 8..72 and setting the base font size.
    void fontDialog_data() {
        // Columns give the command, whether a selection is active, the size answered by the
        // dialog, the expected base font size, the expected size box value, and the expected
        // modified flag.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<int>("chosenSize");  // 0: Cancel
        QTest::addColumn<int>("baseSize");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("modified");
        // A 100-point answer selects 100 in the dialog, but the box stops at its maximum of 72,
        // and the box's value becomes the base size.
        QTest::newRow("selection, 100 points") << "N46" << true << 100 << 72 << 72 << true;
        QTest::newRow("selection, toolbar") << "ToolButton9" << true << 20 << 20 << 20 << true;
        QTest::newRow("no selection") << "N46" << false << 20 << 20 << 20 << true;
        // The box cannot show 5, keeps 8, and so sets nothing.
        QTest::newRow("no selection, 5 points") << "N46" << false << 5 << 5 << 8 << true;
        // Even on Cancel the box takes the caret's 14-point size, which sets the base size and
        // modifies the sheet.
        QTest::newRow("cancel in 14-point text") << "N46" << false << 0 << 14 << 14 << true;
        // Here the box already shows 10, the size the dialog opens with, so Cancel changes nothing
        // and the sheet stays unmodified.
        QTest::newRow("cancel at the base size") << "ToolButton9" << true << 0 << 10 << 10 << false;
    }

    // The text "plain red big" has "red" at positions 6 to 8 coloured red, and "big" at 10 to 12
    // in 14-point italic, while "plain" keeps the base format.
    void fontDialog() {
        QFETCH(QString, command);
        QFETCH(bool, selection);
        QFETCH(int, chosenSize);
        QFETCH(int, baseSize);
        QFETCH(int, box);
        QFETCH(bool, modified);
        Dialogs dialogs(form());
        editor()->typeText("plain red big");
        select(6, 3);
        editor()->SelAttributes().setColor(Qt::red);
        select(10, 3);
        editor()->SelAttributes().setSize(14);
        editor()->SelAttributes().setStyle(FontStyle::Italic);
        // A selection opens the dialog on the font at its start, 10-point upright "red"; the caret
        // alone opens it on the 14-point italic "big".
        if (selection)
            select(6, 7);  // "red big": starts in the red word
        else
            editor()->setSelStart(11);  // inside "big"
        // Only the cancel-at-base-size row sets the box beforehand, so that its value already
        // matches what the dialog will set.
        if (!modified)
            sizeBox()->setValue(10);  // the base size as it is
        sheet()->setModified(false);
        QFont chosen(QStringLiteral("Courier New"));
        // Cancel rows build a font too but queue nullopt in its place, which the fake dialog
        // answers as Cancel.
        chosen.setPointSize(chosenSize > 0 ? chosenSize : 10);
        chosen.setBold(true);
        dialogs.fonts << (chosenSize > 0 ? std::optional<QFont>(chosen) : std::nullopt);

        action(command)->trigger();

        // The dialog opened on the font of the selection or the caret.
        QCOMPARE(dialogs.fontShown.size(), 1);
        const QFont shown = dialogs.fontShown.first();
        QCOMPARE(shown.pointSize(), selection ? 10 : 14);
        QCOMPARE(shown.italic(), !selection);
        QCOMPARE(shown.family(), QString("Arial"));
        QCOMPARE(sizeBox()->value(), box);
        QCOMPARE(editor()->DefAttributes().Size(), baseSize);
        select(0, 5);  // "plain" has no size of its own: it shows the base size
        QCOMPARE(editor()->SelAttributes().Size(), baseSize);
        // With a selection the chosen font goes onto the selected characters only. Without one it
        // goes into the default format, and characters that have their own size and style keep
        // them.
        if (chosenSize > 0 && selection) {
            select(10, 3);
            QCOMPARE(editor()->SelAttributes().Size(), chosenSize);
            QCOMPARE(editor()->SelAttributes().Name(), QString("Courier New"));
            QCOMPARE(editor()->SelAttributes().Style(), FontStyles(FontStyle::Bold));
            // The dialog chooses no colour: the red word stays red.
            select(6, 3);
            QCOMPARE(editor()->SelAttributes().Color(), QColor(Qt::red));
            QCOMPARE(editor()->DefAttributes().Name(), QString("Arial"));
        } else if (chosenSize > 0) {
            // The default format changed, and no single character did.
            QCOMPARE(editor()->DefAttributes().Name(), QString("Courier New"));
            QCOMPARE(editor()->DefAttributes().Style(), FontStyles(FontStyle::Bold));
            select(0, 5);
            QCOMPARE(editor()->SelAttributes().Name(), QString("Courier New"));
            select(10, 3);
            QCOMPARE(editor()->SelAttributes().Size(), 14);
            QCOMPARE(editor()->SelAttributes().Style(), FontStyles(FontStyle::Italic));
        } else {
            // Cancel assigns nothing; only the size box may have moved.
            select(10, 3);
            QCOMPARE(editor()->SelAttributes().Size(), 14);
            QCOMPARE(editor()->DefAttributes().Name(), QString("Arial"));
            QCOMPARE(editor()->DefAttributes().Style(), FontStyles());
        }
        // Compared last, because every step above, including the size box following the dialog,
        // may set the flag.
        QCOMPARE(sheet()->isModified(), modified);
    }

    // The box ranges over 8..72 and starts at 8, while the editor's default stays at 10, which
    // shows the starting value of the box is never applied.
    void sizeBoxArrowsOnly() {
        QSpinBox *box = sizeBox();
        QVERIFY(box->isEnabled());
        QCOMPARE(box->minimum(), 8);
        QCOMPARE(box->maximum(), 72);
        QCOMPARE(box->value(), 8);
        // Opening the window applied nothing: editors start at 10 points.
        QCOMPARE(editor()->DefAttributes().Size(), 10);
        QVERIFY(!sheet()->isModified());
        // Typing is refused; the arrows work.
        box->setFocus();
        // The box's line edit is read-only, so a typed digit leaves the value at 8; only the arrow
        // keys change it.
        QTest::keyClicks(box, "3");
        QCOMPARE(box->value(), 8);
        QVERIFY(box->findChild<QLineEdit *>()->isReadOnly());
        // A single Up step moves the box to 9; that sets the default size to 9 and marks the sheet
        // modified.
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->value(), 9);
        QCOMPARE(editor()->DefAttributes().Size(), 9);
        QVERIFY(sheet()->isModified());
    }

    void fontListChoice() {
        QComboBox *list = fontList();
        QVERIFY(list->isEnabled());
        QSet<QString> families;
        // A family name such as "Helvetica [Adobe]" is cut before " [" and collected in a set, so
        // foundry variants count as one entry, as in the list.
        for (const QString &family : QFontDatabase::families())
            families.insert(family.section(QStringLiteral(" ["), 0, 0));
        QCOMPARE(list->count(), families.size());
        QCOMPARE(list->currentIndex(), 0);
        // Filling it at start applied nothing.
        QCOMPARE(editor()->DefAttributes().Name(), QString("Arial"));
        QVERIFY(!sheet()->isModified());
        const int index = list->count() - 1;
        // A change made by the program through setCurrentIndex applies nothing; only the activated
        // signal, which is emitted for a user's choice and is emitted by hand below, applies the
        // family.
        list->setCurrentIndex(index);  // as the program would: no choice of the user
        QCOMPARE(editor()->DefAttributes().Name(), QString("Arial"));
        emit list->activated(index);
        QCOMPARE(editor()->DefAttributes().Name(), list->itemText(index));
        // Choosing the family already in use, Arial, leaves the sheet unmodified.
        QCOMPARE(sheet()->isModified(), list->itemText(index) != "Arial");
        // It does not follow the caret.
        editor()->typeText("x");
        select(0, 1);
        editor()->SelAttributes().setName(QStringLiteral("Courier New"));
        editor()->setSelStart(1);
        QCOMPARE(list->currentIndex(), index);
    }

    // One colour dialog: opens on the colour chosen last (black at first).
    void colourCommands_data() {
        // Text commands set the default text colour, fill commands colour the selection's
        // background, and background commands colour the editor itself. Only the background
        // commands leave the sheet unmodified.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("modifies");
        for (const char *name : {"N41", "ToolButton25", "N197"})
            QTest::newRow(name) << QString(name) << "text" << true;
        for (const char *name : {"N42", "N220"})
            QTest::newRow(name) << QString(name) << "fill" << true;
        for (const char *name : {"N44", "N219"})
            QTest::newRow(name) << QString(name) << "background" << false;
    }

    // The dialog state is shared by all the colour commands. A Cancel leaves it on black, and a
    // chosen colour makes the next dialog, here opened through N44, start on that colour.
    void colourCommands() {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(bool, modifies);
        Dialogs dialogs(form());
        editor()->typeText("abc red xyz");
        select(4, 3);
        editor()->SelAttributes().setColor(Qt::red);
        sheet()->setModified(false);
        const QColor background = editor()->backgroundColor();

        // With Cancel nothing changes: not the modified flag, the default colour or the editor
        // background.
        dialogs.colors << std::nullopt;  // Cancel first: nothing changes
        action(command)->trigger();
        QCOMPARE(dialogs.colorShown.last(), QColor(Qt::black));
        QVERIFY(!sheet()->isModified());
        QCOMPARE(editor()->DefAttributes().Color(), QColor(Qt::black));
        QCOMPARE(editor()->backgroundColor(), background);

        const QColor blue(0x20, 0x40, 0xC0);
        dialogs.colors << blue;
        action(command)->trigger();
        // Still black, because the previous dialog was cancelled and the dialog opens on the last
        // colour actually chosen.
        QCOMPARE(dialogs.colorShown.last(), QColor(Qt::black));
        QCOMPARE(sheet()->isModified(), modifies);
        QTextCursor probe(editor()->document());
        if (target == "text") {
            QCOMPARE(editor()->DefAttributes().Color(), blue);
            select(0, 3);
            QCOMPARE(editor()->SelAttributes().Color(), blue);
            select(4, 3);
            QCOMPARE(editor()->SelAttributes().Color(), QColor(Qt::red));  // its own colour stays
        } else if (target == "fill") {
            // A cursor's char format is that of the character before its position, so position 5
            // reads the "e" of "red" and position 1 reads the "a" of "abc", which lies outside the
            // selection.
            probe.setPosition(5);
            QCOMPARE(probe.charFormat().background().color(), blue);
            probe.setPosition(1);
            QCOMPARE(probe.charFormat().background().style(), Qt::NoBrush);
            QCOMPARE(editor()->DefAttributes().Color(), QColor(Qt::black));
        } else {
            QCOMPARE(editor()->backgroundColor(), blue);
            QCOMPARE(editor()->DefAttributes().Color(), QColor(Qt::black));
        }

        // The next run of any colour command opens on the chosen colour.
        dialogs.colors << std::nullopt;
        action("N44")->trigger();
        QCOMPARE(dialogs.colorShown.last(), blue);
    }

    // Each kind is kept in the document, survives RTF, and "Убрать" removes
    // any kind.
    void underlineCommands_data() {
        // kind is compared with int(formats::underlineKind(...)); 0 means no underline.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");
        QTest::newRow("wave") << "N92" << 8;
        QTest::newRow("thick") << "N1100" << 9;
        QTest::newRow("thin") << "N1105" << 1;
        QTest::newRow("dotted") << "N1104" << 4;
        QTest::newRow("dash dot dot") << "N1101" << 7;
        QTest::newRow("dash dot") << "N1102" << 6;
        QTest::newRow("dash") << "N1103" << 5;
        QTest::newRow("remove") << "N202" << 0;
    }

    // A different kind is put on "def" first, so the command under test has to replace it. The
    // thick command cannot serve as the other kind for its own row, so that row starts from wave.
    void underlineCommands() {
        QFETCH(QString, command);
        QFETCH(int, kind);
        editor()->typeText("abc def ghi");
        select(4, 3);
        action(kind == 9 ? "N92" : "N1100")->trigger();  // some other kind first
        sheet()->setModified(false);
        action(command)->trigger();
        QVERIFY(sheet()->isModified());
        QTextCursor probe(editor()->document());
        probe.setPosition(5);
        QCOMPARE(int(formats::underlineKind(probe.charFormat())), kind);
        // Every underline the commands set is also given the underline colour checked here; the
        // remove command leaves no underline to check.
        if (kind != 0)
            QCOMPARE(probe.charFormat().underlineColor(), QColor(0xFF, 0x00, 0xFF));
        probe.setPosition(1);
        QCOMPARE(int(formats::underlineKind(probe.charFormat())), 0);

        // The document is written as RTF and read into a new document with the same base font and
        // black. Position 5 must still carry the kind, and position 9, reading the "g" of "ghi",
        // must carry none.
        const QFont base = editor()->document()->defaultFont();
        const QByteArray rtf = formats::writeRtf(*editor()->document(), base, Qt::black);
        QTextDocument reread;
        QVERIFY(formats::readRtf(rtf, reread, base, Qt::black));
        QTextCursor back(&reread);
        back.setPosition(5);
        QCOMPARE(int(formats::underlineKind(back.charFormat())), kind);
        back.setPosition(9);
        QCOMPARE(int(formats::underlineKind(back.charFormat())), 0);
    }

    void alignmentCommands_data() {
        // The main, context and toolbar menus each have a left, centre and right command; all nine
        // are expected to act the same way.
        QTest::addColumn<QString>("command");
        QTest::addColumn<Alignment>("alignment");
        const std::pair<const char *, Alignment> table[] = {
            {"N50", Alignment::Left},  {"N51", Alignment::Center},  {"N52", Alignment::Right},
            {"N133", Alignment::Left}, {"N134", Alignment::Center}, {"N135", Alignment::Right},
            {"N157", Alignment::Left}, {"N159", Alignment::Center}, {"N158", Alignment::Right}};
        for (auto [name, alignment] : table) QTest::newRow(name) << QString(name) << alignment;
    }

    void alignmentCommands() {
        QFETCH(QString, command);
        QFETCH(Alignment, alignment);
        // Each "\r\n" makes one paragraph break that takes one position: "one" covers 0 to 3,
        // "two" 4 to 7 and "three" starts at 8. So select(0, 6) touches the first two paragraphs,
        // and positions 5 and 11 fall in the second and third.
        editor()->typeText("one\r\ntwo\r\nthree");
        select(0, 6);  // the first two paragraphs
        // Each paragraph starts opposite to the target, Right for a Left command and Left
        // otherwise, so the command must really change it and set the modified flag.
        editor()->Paragraph().setAlignment(alignment == Alignment::Left ? Alignment::Right
                                                                        : Alignment::Left);
        sheet()->setModified(false);
        action(command)->trigger();
        QVERIFY(sheet()->isModified());
        QCOMPARE(editor()->Paragraph().alignment(), alignment);
        editor()->setSelStart(5);
        QCOMPARE(editor()->Paragraph().alignment(), alignment);
        // The third paragraph lies outside the selection and keeps the default Left.
        editor()->setSelStart(11);
        QCOMPARE(editor()->Paragraph().alignment(), Alignment::Left);
    }

    // Bullets follow the indent rule; numbering starts at 1 with a period;
    // "Выключить маркеры" removes numbering of any kind.
    void listCommands_data() {
        // Columns give the command, the numbering and left indent set beforehand, and the
        // numbering and left indent expected afterwards.
        QTest::addColumn<QString>("command");
        QTest::addColumn<Numbering>("before");
        QTest::addColumn<int>("leftBefore");
        QTest::addColumn<Numbering>("after");
        QTest::addColumn<int>("leftAfter");
        // Turning on bullets raises a 4-point left indent to 10 but leaves 12 as it is. Turning
        // them off, from bullets or any numbering, sets the left indent to 0. Numbering commands
        // keep the 4-point indent.
        QTest::newRow("bullet on 4 points")
            << "N63" << Numbering::None << 4 << Numbering::Bullet << 10;
        QTest::newRow("bullet on 12 points")
            << "N63" << Numbering::None << 12 << Numbering::Bullet << 12;
        QTest::newRow("off on bullets") << "N64" << Numbering::Bullet << 12 << Numbering::None << 0;
        QTest::newRow("off on Roman")
            << "N64" << Numbering::UpperRoman << 12 << Numbering::None << 0;
        QTest::newRow("off on small Roman")
            << "N64" << Numbering::LowerRoman << 6 << Numbering::None << 0;
        const std::pair<const char *, Numbering> kinds[] = {
            {"N66", Numbering::Decimal},     {"N68", Numbering::Decimal},
            {"N67", Numbering::LowerAlpha},  {"N137", Numbering::LowerAlpha},
            {"N69", Numbering::UpperAlpha},  {"N182", Numbering::UpperAlpha},
            {"N70", Numbering::UpperRoman},  {"N212", Numbering::UpperRoman},
            {"N155", Numbering::LowerRoman}, {"N214", Numbering::LowerRoman}};
        for (auto [name, kind] : kinds)
            QTest::newRow(name) << QString(name) << Numbering::None << 4 << kind << 4;
    }

    // Both selected paragraphs are checked at positions 0 and 5. The untouched third paragraph
    // must have no numbering.
    void listCommands() {
        QFETCH(QString, command);
        QFETCH(Numbering, before);
        QFETCH(int, leftBefore);
        QFETCH(Numbering, after);
        QFETCH(int, leftAfter);
        editor()->typeText("one\r\ntwo\r\nthree");
        select(0, 6);
        editor()->Paragraph().setLeftIndent(leftBefore);
        if (before != Numbering::None)
            editor()->Paragraph().setNumbering(before);
        QCOMPARE(editor()->Paragraph().LeftIndent(), leftBefore);
        action(command)->trigger();
        for (int at : {0, 5}) {
            editor()->setSelStart(at);
            QCOMPARE(editor()->Paragraph().numbering(), after);
            QCOMPARE(editor()->Paragraph().LeftIndent(), leftAfter);
        }
        editor()->setSelStart(11);
        QCOMPARE(editor()->Paragraph().numbering(), Numbering::None);
        // The first paragraph's QTextList has to hold exactly the two selected paragraphs.
        const QTextList *list = editor()->document()->firstBlock().textList();
        QCOMPARE(list != nullptr, after != Numbering::None);
        if (list) {
            QCOMPARE(list->count(), 2);
            // itemNumber counts from 0, so 0 for the first paragraph means the list shows it as
            // its first item; a "." suffix is expected for every kind except bullets.
            QCOMPARE(list->itemNumber(editor()->document()->firstBlock()), 0);  // numbered from 1
            if (after != Numbering::Bullet)
                QCOMPARE(list->format().numberSuffix(), QString("."));
        }
    }

    void wordWrapPerSheet_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("off") << "N60" << false;
        QTest::newRow("on") << "N59" << true;
    }

    // A second sheet named "B" is created through the name field and the sheet manager, and the
    // first sheet is made current again. The command must change wrapping on the active sheet
    // only, and does not mark it modified.
    void wordWrapPerSheet() {
        QFETCH(QString, command);
        QFETCH(bool, wrap);
        app::Sheet *main = sheet();
        // Wrapping starts opposite to the target, so the command has to change it.
        main->editor()->setWordWrap(!wrap);
        form().mainPanel()->nameEdit()->setText("B");
        app::Sheet *other = form().sheetManager()->createFromDialog();
        QVERIFY(other && other != main);
        const bool otherWrap = other->editor()->WordWrap();
        form().pageControl()->setCurrentWidget(main);
        main->editor()->typeText("text");
        main->setModified(false);
        action(command)->trigger();
        QCOMPARE(main->editor()->WordWrap(), wrap);
        QCOMPARE(other->editor()->WordWrap(), otherWrap);
        QVERIFY(!main->isModified());
    }

    // Reading order is set through the window's active editor. Mode 1 turns the first paragraph
    // right-to-left on the active sheet only, and mode 0 turns it back.
    void readingOrderOfTheActiveSheet() {
        app::Sheet *main = sheet();
        form().mainPanel()->nameEdit()->setText("B");
        app::Sheet *other = form().sheetManager()->createFromDialog();
        form().pageControl()->setCurrentWidget(main);
        main->editor()->typeText("abc");
        main->editor()->Paragraph().setAlignment(Alignment::Left);
        form().activeEditor().setBiDiMode(1);
        QCOMPARE(main->editor()->BiDiMode(), 1);
        QCOMPARE(other->editor()->BiDiMode(), 0);
        QCOMPARE(main->editor()->document()->firstBlock().textDirection(), Qt::RightToLeft);
        form().activeEditor().setBiDiMode(0);
        QCOMPARE(main->editor()->BiDiMode(), 0);
        QCOMPARE(main->editor()->document()->firstBlock().textDirection(), Qt::LeftToRight);
    }

    // Formatting from the commands is saved as RTF and read back the same.
    void formattedDocumentRoundTrips() {
        // The text has "first line" at 0 to 9, "second line" at 11 to 21, "third line" at 23 to 32
        // and "fourth" from 34. The commands below mix character styles, an underline kind, a fill
        // colour, a single coloured character, alignment, Roman numbering, bullets and a first
        // indent set from the ruler.
        Dialogs dialogs(form());
        editor()->typeText("first line\r\nsecond line\r\nthird line\r\nfourth");
        select(0, 5);
        action("N152")->trigger();  // bold italic
        select(6, 4);
        action("N1101")->trigger();  // dash dot dot
        // One colour answer is queued, and the fill command that follows takes it.
        dialogs.colors << QColor(0xEE, 0xDD, 0x00);
        select(12, 6);
        action("N220")->trigger();  // fill
        action("N58")->trigger();   // bold strikeout
        select(13, 1);
        editor()->SelAttributes().setColor(QColor(0x11, 0x88, 0x33));
        editor()->setSelStart(14);
        action("N51")->trigger();  // centre
        select(25, 3);
        action("N212")->trigger();  // capital Roman
        select(37, 2);
        action("N63")->trigger();  // bullet
        action("N52")->trigger();  // right
        // Setting the position and emitting markerReleased applies the first indent to the
        // paragraph at the caret, the way a mouse release does.
        form().ruler().setPosition(Ruler::First, 30);
        emit form().ruler().markerReleased(Ruler::First);

        const QFont base = editor()->document()->defaultFont();
        const QByteArray rtf = formats::writeRtf(*editor()->document(), base, Qt::black);
        QTextDocument reread;
        QVERIFY(formats::readRtf(rtf, reread, base, Qt::black));
        // Every paragraph and run must describe the same after the RTF round trip, using the
        // document's own default font and black as the base.
        QCOMPARE(describe(reread), describe(*editor()->document()));
    }

    // The base font and colour set by the panel and the text colour command
    // reach a file, so the text reopens in the same look in a fresh sheet.
    void baseFormatSurvivesRtf() {
        // The base format is changed three ways: the N41 text colour command sets the default
        // colour to blue, the panel's font list sets the family, and the size box sets 14 points.
        Dialogs dialogs(form());
        editor()->typeText("abc red");
        select(4, 3);
        editor()->SelAttributes().setColor(Qt::red);
        const QColor blue(0x20, 0x40, 0xC0);
        dialogs.colors << blue;
        action("N41")->trigger();
        const int courier = fontList()->findText("Courier New");
        // Courier New is used when the list offers it; otherwise the first family in the list, so
        // the test does not depend on installed fonts.
        const QString family = courier >= 0 ? QString("Courier New") : fontList()->itemText(0);
        emit fontList()->activated(courier >= 0 ? courier : 0);
        sizeBox()->setValue(14);

        // The document's default font and default colour are written into the RTF as its base
        // format.
        const QByteArray rtf =
            formats::writeRtf(*editor()->document(), editor()->document()->defaultFont(),
                              editor()->DefAttributes().Color());
        QTextDocument reread;
        const QFont arial(QStringLiteral("Arial"), 10);
        // It is read back over Arial, 10 points and black, so the family, size and colour can only
        // come from the file.
        QVERIFY(formats::readRtf(rtf, reread, arial, Qt::black));
        for (int at : {1, 5}) {
            QTextCursor probe(&reread);
            probe.setPosition(at);
            const QTextCharFormat f = probe.charFormat();
            // resolve fills the properties the run leaves unset from the reread document's default
            // font, giving the font actually shown.
            const QFont font = f.font().resolve(reread.defaultFont());
            QCOMPARE(font.family(), family);
            QCOMPARE(qRound(font.pointSizeF()), 14);
            const QColor shown =
                f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
            // Position 1 reads "a", which has only the blue base colour; position 5 reads "e" of
            // "red", which keeps its own red.
            QCOMPARE(shown, at == 1 ? blue : QColor(Qt::red));
        }
    }

    // The release formulas at the example positions.
    void markerFormulas_data() {
        // Each row gives a marker, its release position in pixels, the paragraph's first indent
        // (used by the left marker only), the ruler width, and the indent in points expected from
        // it.
        QTest::addColumn<Ruler::Marker>("marker");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("firstIndent");  // the paragraph's, for the left marker
        QTest::addColumn<int>("rulerWidth");
        QTest::addColumn<int>("points");
        // Positions 30 and 31 both give 24 points. Position 0 gives 1 point, not 0.
        QTest::newRow("first at 30") << Ruler::First << 30 << 0 << 798 << 24;
        QTest::newRow("first at 31") << Ruler::First << 31 << 0 << 798 << 24;
        QTest::newRow("first at 0") << Ruler::First << 0 << 0 << 798 << 1;
        // The left result depends on the paragraph's first indent: at 62 pixels it is 48 with no
        // first indent and 24 with a first indent of 24.
        QTest::newRow("left at 62") << Ruler::Left << 62 << 24 << 798 << 24;
        QTest::newRow("left at 62, no first") << Ruler::Left << 62 << 0 << 798 << 48;
        // The right marker counts from the ruler's right edge: on a 798-pixel ruler 750 gives 28
        // and 782 gives 4.
        QTest::newRow("right at 750") << Ruler::Right << 750 << 0 << 798 << 28;
        QTest::newRow("right at 782") << Ruler::Right << 782 << 0 << 798 << 4;
    }

    // The static formulas are checked first, then the same values through a real press and release
    // on the ruler's marker, with the ruler sized to the row's width.
    void markerFormulas() {
        QFETCH(Ruler::Marker, marker);
        QFETCH(int, x);
        QFETCH(int, firstIndent);
        QFETCH(int, rulerWidth);
        QFETCH(int, points);
        const int half = 8;
        switch (marker) {
            case Ruler::First:
                QCOMPARE(Ruler::firstIndentPoints(x, half), points);
                break;
            case Ruler::Left:
                QCOMPARE(Ruler::leftIndentPoints(x, half, firstIndent), points);
                break;
            case Ruler::Right:
                QCOMPARE(Ruler::rightIndentPoints(x, half, rulerWidth), points);
                break;
        }

        // The same through the ruler: the indents go to the paragraphs the
        // selection touches.
        Ruler *ruler = &form().ruler();
        // The ruler is resized first, because the right indent depends on the ruler's width.
        ruler->resize(rulerWidth, ruler->height());
        editor()->typeText("one\r\ntwo\r\nthree");
        select(0, 6);
        editor()->Paragraph().setFirstIndent(firstIndent);
        sendMouse(ruler->marker(marker), QEvent::MouseButtonPress, 8);  // the half: no move
        ruler->setPosition(marker, x);
        sendMouse(ruler->marker(marker), QEvent::MouseButtonRelease, 8);
        // The release ends the drag and applies the indent to both paragraphs the selection
        // touches; the third paragraph keeps 0 for every indent.
        QVERIFY(!ruler->dragging());
        for (int at : {0, 5}) {
            editor()->setSelStart(at);
            const editing::ParagraphAttributes p = editor()->Paragraph();
            QCOMPARE(marker == Ruler::First  ? p.FirstIndent()
                     : marker == Ruler::Left ? p.LeftIndent()
                                             : p.RightIndent(),
                     points);
        }
        editor()->setSelStart(11);
        QCOMPARE(editor()->Paragraph().FirstIndent(), 0);
        QCOMPARE(editor()->Paragraph().LeftIndent(), 0);
        QCOMPARE(editor()->Paragraph().RightIndent(), 0);
    }

    // Dragging moves the marker by the mouse's travel and keeps it between 0
    // and the window's width less 15.
    void markerDrag_data() {
        // Each row gives a marker, its starting position, the press x within the 16-pixel label,
        // the x of each following move, and the final position.
        QTest::addColumn<Ruler::Marker>("marker");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("pressX");
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<int>("end");
        // Pressing at 12, four pixels right of the half at 8, shifts the marker by 4, from 100 to
        // 104.
        QTest::newRow("press off centre") << Ruler::First << 100 << 12 << QList<int>{} << 104;
        // Move x values are measured in the label, which moves along: a move to 18 takes it from
        // 100 to 110, then a move to 3 takes it to 105.
        QTest::newRow("two moves") << Ruler::First << 100 << 8 << QList<int>{18, 3} << 105;
        QTest::newRow("past the left edge") << Ruler::Left << 20 << 8 << QList<int>{-200} << 0;
        QTest::newRow("press past the left edge") << Ruler::Left << 2 << 0 << QList<int>{} << 0;
        // The right limit is 798 less 15, which is 783.
        QTest::newRow("past the right edge") << Ruler::Right << 700 << 8 << QList<int>{500} << 783;
    }

    // The clamp depends on the window width, so that width is checked to be 798 first. The label
    // must be 16 by 16 with a drag half of 8 for the rows' numbers to hold.
    void markerDrag() {
        QFETCH(Ruler::Marker, marker);
        QFETCH(int, start);
        QFETCH(int, pressX);
        QFETCH(QList<int>, moves);
        QFETCH(int, end);
        QCOMPARE(form().width(), 798);
        Ruler *ruler = &form().ruler();
        ruler->setPosition(marker, start);
        QLabel *label = ruler->marker(marker);
        QCOMPARE(label->size(), QSize(16, 16));
        sendMouse(label, QEvent::MouseButtonPress, pressX);
        QVERIFY(ruler->dragging());
        QCOMPARE(ruler->dragHalf(), 8);
        for (int x : moves) sendMouse(label, QEvent::MouseMove, x);
        // The release is sent at the last move's x, or at the press x when there are none, so the
        // release itself adds no travel.
        sendMouse(label, QEvent::MouseButtonRelease, moves.isEmpty() ? pressX : moves.last());
        QVERIFY(!ruler->dragging());
        QCOMPARE(ruler->position(marker), end);
    }

    // From the keyboard: the arrows move the focused marker and apply it.
    void markerKeys() {
        // The marker takes focus from Tab only; arrow keys sent to it move it and apply the new
        // indent to the paragraph at once.
        Ruler *ruler = &form().ruler();
        QLabel *first = ruler->marker(Ruler::First);
        QCOMPARE(first->focusPolicy(), Qt::TabFocus);
        editor()->typeText("one");
        ruler->setPosition(Ruler::First, 20);
        // Shift+Right and then Right together move the marker from 20 to 31, and the indent then
        // equals the formula's value at 31.
        QTest::keyClick(first, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(first, Qt::Key_Right);
        QCOMPARE(ruler->position(Ruler::First), 31);
        QCOMPARE(editor()->Paragraph().FirstIndent(), Ruler::firstIndentPoints(31, 8));
        // Four Shift+Left presses reach the left edge at 0, where the first indent formula gives 1
        // point.
        for (int i = 0; i < 4; ++i) QTest::keyClick(first, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(ruler->position(Ruler::First), 0);
        QCOMPARE(editor()->Paragraph().FirstIndent(), 1);
    }

    // A drag of 40 pixels leaves the first marker at 43. Moving the caret between the two
    // paragraphs does not move it.
    void markersKeepTheirPlaceAcrossCaretMovesAndAreSaved() {
        Ruler *ruler = &form().ruler();
        editor()->typeText("one\r\ntwo");
        sendMouse(ruler->marker(Ruler::First), QEvent::MouseButtonPress, 8);
        sendMouse(ruler->marker(Ruler::First), QEvent::MouseMove, 48);
        sendMouse(ruler->marker(Ruler::First), QEvent::MouseButtonRelease, 48);
        QCOMPARE(ruler->position(Ruler::First), 43);
        editor()->setSelStart(0);
        editor()->setSelStart(6);
        QCOMPARE(ruler->position(Ruler::First), 43);
        const int left = ruler->position(Ruler::Left);
        const int right = ruler->position(Ruler::Right);
        // With the sheet unmodified, close() is expected to succeed. Closing writes the three
        // marker positions to the "setup" group, where a store::Group reads them back.
        sheet()->setModified(false);
        QVERIFY(form().close());
        store::Group g;
        QCOMPARE(g.readInteger("setup", "FormatTrackFirst", -1), 43);
        QCOMPARE(g.readInteger("setup", "FormatTrackLeft", -1), left);
        QCOMPARE(g.readInteger("setup", "FormatTrackRight", -1), right);
    }

    // The right marker keeps its distance to the right edge, also when the
    // window changes size while the ruler is hidden.
    void rightMarkerFollowsTheRightEdge() {
        // The window is shown because widths and marker positions follow real resize events.
        // Widening by 100 moves only the right marker, by the same 100.
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        Ruler *ruler = &form().ruler();
        action("miRuler")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(ruler->isVisible());
        const int width = ruler->width();
        const int first = ruler->position(Ruler::First);
        const int left = ruler->position(Ruler::Left);
        const int right = ruler->position(Ruler::Right);
        form().resize(form().width() + 100, form().height());
        QCoreApplication::processEvents();
        QCOMPARE(ruler->width(), width + 100);
        QCOMPARE(ruler->position(Ruler::Right), right + 100);
        QCOMPARE(ruler->position(Ruler::First), first);
        QCOMPARE(ruler->position(Ruler::Left), left);

        // While the ruler is hidden the window shrinks by 150. Showing the ruler again must give
        // the net change of -50 to both its width and its right marker.
        action("miHideRuler")->trigger();
        form().resize(form().width() - 150, form().height());
        QCoreApplication::processEvents();
        action("miRuler")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(ruler->width(), width - 50);
        QCOMPARE(ruler->position(Ruler::Right), right - 50);
    }

    // Each marker's pixmap must be 16 by 16 with more than 30 pixels that are not fully
    // transparent, and the three images must all differ.
    void markerGlyphs() {
        Ruler *ruler = &form().ruler();
        QList<QImage> glyphs;
        for (Ruler::Marker m : {Ruler::First, Ruler::Left, Ruler::Right}) {
            QLabel *label = ruler->marker(m);
            const QImage image = label->pixmap().toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            int drawn = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY(drawn > 30);
            glyphs << image;
        }
        QVERIFY(glyphs[0] != glyphs[1]);
        QVERIFY(glyphs[1] != glyphs[2]);
        QVERIFY(glyphs[0] != glyphs[2]);
    }

    // At start every stored position beyond the 798-pixel client width comes
    // back: first and left to 0, right to the client height plus 280.
    void startUpClamp_data() {
        // Columns list the stored first, left and right positions and where each marker ends up.
        QTest::addColumn<QList<int>>("stored");  // first, left, right
        QTest::addColumn<QList<int>>("placed");
        QTest::newRow("inside") << QList<int>{20, 40, 700} << QList<int>{20, 40, 700};
        // A position equal to 798 is kept, so only values above the width are reset.
        QTest::newRow("at the width") << QList<int>{798, 798, 798} << QList<int>{798, 798, 798};
        QTest::newRow("beyond") << QList<int>{799, 900, 799} << QList<int>{0, 0, 742};
        QTest::newRow("far beyond") << QList<int>{5000, 5000, 5000} << QList<int>{0, 0, 742};
    }

    // The window and settings are destroyed first, so the values are written with no window
    // running and the new window reads them as it starts. The group lives in its own scope, so it
    // is gone before the window is built.
    void startUpClamp() {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, placed);
        form_.reset();
        live_.reset();
        {
            store::Group g;
            g.writeInteger("setup", "FormatTrackFirst", stored[0]);
            g.writeInteger("setup", "FormatTrackLeft", stored[1]);
            g.writeInteger("setup", "FormatTrackRight", stored[2]);
        }
        live_ = std::make_unique<settings::LiveSettings>();
        form_ = program::buildEditorWindow(*live_).window;
        QCOMPARE(form().ruler().position(Ruler::First), placed[0]);
        QCOMPARE(form().ruler().position(Ruler::Left), placed[1]);
        QCOMPARE(form().ruler().position(Ruler::Right), placed[2]);
        // The positions read at start are applied to no text.
        QCOMPARE(editor()->Paragraph().FirstIndent(), 0);
        QVERIFY(!sheet()->isModified());
    }
};

// The application object is built before the test object, since the widgets need it. qExec runs
// each slot with init and cleanup around it, and returns the count of failures as the exit code.
int main(int argc, char **argv) {
    app::Application application(argc, argv);
    TestFormatting test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_formatting.moc"
