/*
 * Binds the formatting commands of one main window to the shell's command surface, and wires the
 * formatting panel's font list and size box and the ruler's markers to the active editor. Every
 * command asks the shell for the active editor when it runs, not when it is bound, so it acts on
 * whichever sheet is active at that moment. The three colour command groups share one
 * FormattingState, parented to the main window, which carries the last accepted colour from one
 * dialog run to the next. Each call of installFormattingCommands creates a new state object and
 * connects the controls again.
 */
#include "app/formatting_commands.h"

#include "editing/sheet_editor.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/dialogs.h"
#include "shell/ruler.h"
#include "shell/sheet.h"
#include "shell/shell.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace velto::app {

using editing::Alignment;
using editing::FontStyle;
using editing::FontStyles;
using editing::Numbering;
using editing::SheetEditor;

namespace {

// What the formatting commands of one main window remember between runs.
class FormattingState : public QObject {
public:
    // Parented to the main window, so it lives as long as the window and the lambdas that hold its
    // raw pointer; the object name lets it be found among the window's children.
    explicit FormattingState(Shell &shell) : QObject(&shell.window()) {
        setObjectName(QStringLiteral("FormattingCommands"));
    }
    // The colour dialog opens on the colour chosen in it last.
    QColor lastColor = Qt::black;
};

// The one colour dialog; remembers an accepted colour for the next run.
std::optional<QColor> colorDialog(Shell &shell, FormattingState &state) {
    // The dialog starts on the last accepted colour; a cancelled dialog returns no value and
    // leaves lastColor as it was.
    std::optional<QColor> color = shell.standardDialogs().color(&shell.window(), state.lastColor);
    if (color)
        state.lastColor = *color;
    return color;
}

// Gives the font's size in whole points. A font sized in pixels has no point size (pointSizeF is
// -1), so its pixels are scaled by 0.75 instead; for example, 16 pixels give 12 points.
int pointsOf(const QFont &font) {
    if (font.pointSizeF() > 0)
        return qRound(font.pointSizeF());
    return qRound(font.pixelSize() * 0.75);
}

void fontCommand(Shell &shell, QSpinBox *sizeBox) {
    // The dialog's initial font is built from the selection's attributes. max(1, …) keeps a zero
    // or negative size away from setPointSize; for example, a size of 0 becomes 1 point.
    SheetEditor *editor = &shell.activeEditor();
    editing::TextAttributes current = editor->SelAttributes();
    QFont initial(current.Name());
    initial.setPointSize(std::max(1, current.Size()));
    const FontStyles styles = current.Style();
    initial.setBold(styles.testFlag(FontStyle::Bold));
    initial.setItalic(styles.testFlag(FontStyle::Italic));
    initial.setUnderline(styles.testFlag(FontStyle::Underline));
    initial.setStrikeOut(styles.testFlag(FontStyle::StrikeOut));

    const std::optional<QFont> chosen = shell.standardDialogs().font(&shell.window(), initial);
    if (chosen) {
        // The dialog offers neither a colour nor a character set, so the
        // text keeps its own.
        editing::TextAttributes target =
            editor->SelLength() < 1 ? editor->DefAttributes() : editor->SelAttributes();
        target.assignFont(*chosen, QColor(), -1);
    }
    // Focus goes back to the editor whether the dialog was accepted or cancelled. The size box
    // then follows the chosen font, or the initial one on cancel. With the main window's range of
    // 8 to 72, a 6-point font shows as 8.
    editor->setFocus();
    // The box clamps to its range; a changed value sets the base font size.
    sizeBox->setValue(pointsOf(chosen.value_or(initial)));
}

// One style set bound to up to three commands. names holds the main-menu, context-menu and
// toolbar-menu entries in that order, and a null entry binds nothing.
struct StyleCommand {
    CommandId names[3];
    FontStyles styles;
};

}  // namespace

void installFormattingCommands(Shell &shell) {
    CommandSurface &c = shell.commandSurface();
    auto *state = new FormattingState(shell);
    // Captures the shell by reference and looks up the active editor on each call, so the bound
    // commands follow sheet switches.
    auto editor = [&shell] { return &shell.activeEditor(); };
    // The colour dialog's custom colours are static, so all 16 start white for every colour dialog
    // of the application.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::white);

    // Style sets: main menu, context menu, toolbar menu.
    const FontStyles none;
    // The set `none` has no flag, so its commands set an empty style set. The Bold row has no
    // main-menu entry, so only its context-menu and toolbar commands are bound.
    const StyleCommand styles[] = {
        {{"N53", "N126", "N102"}, none},
        {{nullptr, "N127", "N103"}, FontStyle::Bold},
        {{"N54", "N128", "N104"}, FontStyle::Italic},
        {{"N55", "N129", "N105"}, FontStyle::Underline},
        {{"N56", "N130", "N106"}, FontStyle::StrikeOut},
        {{"N58", "N132", "N108"}, FontStyle::Bold | FontStyle::StrikeOut},
        {{"N151", "N160", "N109"}, FontStyle::Bold | FontStyle::Underline},
        {{"N152", "N161", "N110"}, FontStyle::Bold | FontStyle::Italic},
        {{"N153", "N162", "N112"}, FontStyle::Italic | FontStyle::Underline},
        {{"N154", "N163", "N111"}, FontStyle::Italic | FontStyle::StrikeOut},
    };
    // Each lambda keeps its own copy of the row's style set; null names are skipped.
    for (const StyleCommand &s : styles)
        for (CommandId name : s.names)
            if (!name.isNull())
                c.bind(name, [editor, set = s.styles] { editor()->SelAttributes().setStyle(set); });

    // Underline kinds.
    const struct {
        CommandId name;
        int kind;
    } underlines[] = {{"N92", 8},   {"N1100", 9}, {"N1105", 1}, {"N1104", 4},
                      {"N1101", 7}, {"N1102", 6}, {"N1103", 5}, {"N202", 0}};
    // Each command passes its number to setUnderlineType as it stands.
    for (auto [name, kind] : underlines)
        c.bind(name, [editor, kind] { editor()->SelAttributes().setUnderlineType(kind); });

    // Colours.
    for (CommandId name : Commands{"N41", "ToolButton25", "N197"})
        c.bind(name, [&shell, state, editor] {
            // The text colour goes to the default attributes, not to the selection. A cancelled
            // dialog changes nothing.
            if (const auto color = colorDialog(shell, *state))
                editor()->DefAttributes().setColor(*color);
        });
    for (CommandId name : Commands{"N42", "N220"})
        c.bind(name, [&shell, state, editor] {
            // The highlight colour goes to the selection's attributes.
            if (const auto color = colorDialog(shell, *state))
                editor()->SelAttributes().setHighlightColor(*color);
        });
    for (CommandId name : Commands{"N44", "N219"})
        c.bind(name, [&shell, state, editor] {
            // The background colour is set on the whole editor, not on a selection.
            if (const auto color = colorDialog(shell, *state))
                editor()->setBackgroundColor(*color);
        });

    // The formatting panel: font list and size box act on the base font.
    QComboBox *fontList = &shell.fontList();
    QSpinBox *sizeBox = &shell.fontSizeBox();
    // The main window builds both controls disabled; they are enabled here, once their handlers
    // exist.
    fontList->setEnabled(true);
    // Only a choice of the user counts: filling the list and selecting its
    // first entry at start apply nothing.
    QObject::connect(fontList, &QComboBox::activated, fontList,
                     guarded([fontList, editor](int index) {
                         // The item's text is the family name, as the main window fills the list
                         // with fontFamilies.
                         editor()->DefAttributes().setName(fontList->itemText(index));
                     }));
    sizeBox->setEnabled(true);
    // If the spin box has no line edit child, nothing is made read-only and typing stays possible.
    if (auto *line = sizeBox->findChild<QLineEdit *>())
        line->setReadOnly(true);  // the arrows only
    QObject::connect(sizeBox, &QSpinBox::valueChanged, sizeBox, guarded([editor](int value) {
                         SheetEditor *e = editor();
                         e->DefAttributes().setSize(value);
                         // The viewport is repainted at once, so the new base size shows without
                         // waiting for other changes.
                         e->viewport()->update();
                     }));

    // Both commands open the same font dialog and pass the size box, so it follows the chosen
    // font.
    for (CommandId name : Commands{"N46", "ToolButton9"})
        c.bind(name, [&shell, sizeBox] { fontCommand(shell, sizeBox); });

    // Paragraphs.
    const struct {
        CommandId name;
        Alignment alignment;
    } alignments[] = {
        {"N50", Alignment::Left},  {"N51", Alignment::Center},  {"N52", Alignment::Right},
        {"N133", Alignment::Left}, {"N134", Alignment::Center}, {"N135", Alignment::Right},
        {"N157", Alignment::Left}, {"N159", Alignment::Center}, {"N158", Alignment::Right}};
    // Nine commands, three for each alignment, all acting on the selection's paragraphs.
    for (auto [name, alignment] : alignments)
        c.bind(name, [editor, alignment] { editor()->Paragraph().setAlignment(alignment); });

    const struct {
        CommandId name;
        Numbering numbering;
    } numberings[] = {{"N63", Numbering::Bullet},      {"N64", Numbering::None},
                      {"N66", Numbering::Decimal},     {"N68", Numbering::Decimal},
                      {"N67", Numbering::LowerAlpha},  {"N137", Numbering::LowerAlpha},
                      {"N69", Numbering::UpperAlpha},  {"N182", Numbering::UpperAlpha},
                      {"N70", Numbering::UpperRoman},  {"N212", Numbering::UpperRoman},
                      {"N155", Numbering::LowerRoman}, {"N214", Numbering::LowerRoman}};
    // Twelve commands: Bullet and None have one command each, and every other numbering kind has
    // two.
    for (auto [name, numbering] : numberings)
        c.bind(name, [editor, numbering] { editor()->Paragraph().setNumbering(numbering); });

    // N59 turns word wrap on and N60 turns it off, on the active editor only.
    c.bind("N59", [editor] { editor()->setWordWrap(true); });
    c.bind("N60", [editor] { editor()->setWordWrap(false); });

    // The ruler: a released marker sets that indent of the selection's
    // paragraphs.
    Ruler *ruler = &shell.ruler();
    QObject::connect(
        ruler, &Ruler::markerReleased, ruler, guarded([ruler, editor](Ruler::Marker m) {
            // The paragraph attributes are read when the marker is released, so the indent applies
            // to the paragraphs selected at that moment.
            editing::ParagraphAttributes paragraph = editor()->Paragraph();
            const int x = ruler->position(m);
            const int half = ruler->dragHalf();
            switch (m) {
                case Ruler::First:
                    paragraph.setFirstIndent(Ruler::firstIndentPoints(x, half));
                    break;
                case Ruler::Left:
                    // The left indent is converted from the marker's x and also depends on the
                    // paragraph's current first indent.
                    paragraph.setLeftIndent(
                        Ruler::leftIndentPoints(x, half, paragraph.FirstIndent()));
                    break;
                case Ruler::Right:
                    // The right indent also depends on the ruler's current width.
                    paragraph.setRightIndent(Ruler::rightIndentPoints(x, half, ruler->width()));
                    break;
            }
        }));
}

}  // namespace velto::app
