/*
 * Runs the find, replace, go-to and scroll commands of a main window on its active editor.
 * FindCommands, a direct child of the main window, owns the find and replace dialogs. It turns
 * their signals into searches through one shared text::TextSearch, which keeps the position of the
 * last match. showFind clears that state, showReplace keeps it, and each replace-all clears it.
 * installFindCommands creates the object and binds the command ids of menus, toolbar buttons and
 * popup items to its steps.
 */
#include "app/find_commands.h"

#include "app/find_dialogs.h"
#include "app/goto_position.h"
#include "app/main_panel.h"
#include "app/replace_edit.h"
#include "editing/sheet_editor.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/message_box.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLineEdit>

namespace velto::app {

FindCommands::FindCommands(Shell &shell, TMainPanel &panel)
    : QObject(&shell.window()),
      shell_(shell),
      panel_(panel),
      findDialog_(new FindDialog(&shell.window())),
      replaceDialog_(new ReplaceDialog(&shell.window())),
      openUrl_([](const QUrl &url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("FindCommands"));
    using text::SearchOptions;
    connect(findDialog_, &FindDialog::findNextRequested, this,
            guarded([this](const QString &what, const SearchOptions &options) {
                findNext(what, options, findDialog_);
            }));
    connect(replaceDialog_, &ReplaceDialog::findNextRequested, this,
            guarded([this](const QString &what, const SearchOptions &options) {
                findNext(what, options, replaceDialog_);
            }));
    connect(replaceDialog_, &ReplaceDialog::replaceRequested, this,
            guarded([this](const QString &what, const QString &with, const SearchOptions &options) {
                replace(what, with, options);
            }));
    connect(replaceDialog_, &ReplaceDialog::replaceAllRequested, this,
            guarded([this](const QString &what, const QString &with, const SearchOptions &options) {
                replaceAll(what, with, options);
            }));
    connect(&panel, &TMainPanel::goToRequested, this, guarded([this] { goTo(); }));
}

// Looked up by the object name set in the constructor, among direct children only. It returns null
// on a window where installFindCommands was never run.
FindCommands *FindCommands::of(const QWidget &window) {
    return window.findChild<FindCommands *>(QStringLiteral("FindCommands"),
                                            Qt::FindDirectChildrenOnly);
}

editing::SheetEditor &FindCommands::editor() const {
    return shell_.activeEditor();
}

void FindCommands::focusEditor() {
    shell_.window().activateWindow();
    editor().setFocus();
}

// On a miss, the warning goes to the asker window and the selection is left alone. On a hit, the
// match is selected and the main window is activated, so the selection is visible and typing goes
// to the text.
bool FindCommands::findStep(const QString &what, bool findNext, const text::SearchOptions &options,
                            QWidget *asker) {
    editing::SheetEditor &e = editor();
    const text::TextSearch::Result found = search_.find(e.Text(), what, findNext, options);
    if (found.outcome != text::TextSearch::Outcome::Found) {
        serviceMessage(asker, text::TextSearch::warning(found.outcome, what), MessageIcon::Warning);
        return false;
    }
    e.setSelStart(found.start);
    e.setSelLength(found.length);
    focusEditor();
    return true;
}

void FindCommands::showFind() {
    search_.reset();
    findDialog_->showDialog();
}

void FindCommands::showReplace() {
    replaceDialog_->showDialog();
}

void FindCommands::findNext(const QString &what, const text::SearchOptions &options,
                            QWidget *asker) {
    // Every press of a window's button asks to go on past the last match;
    // with no last match the search covers the whole text.
    findStep(what, true, options, asker ? asker : findDialog_);
}

void FindCommands::replace(const QString &what, const QString &with,
                           const text::SearchOptions &options) {
    if (what.isEmpty())
        return;
    editing::SheetEditor &e = editor();
    // The selection is replaced when it is a match as the options compare;
    // otherwise the first match of the whole text, searching downwards. A
    // selection that is no match is never replaced: when the search finds
    // nothing, the user's selection stays as it was.
    text::SearchOptions downwards = options;
    downwards.backwards = false;
    // For example, with the text "abc abc", the second abc selected and what equal to "abc", the
    // selection is replaced at once without a search. A selection of "ab" is no match, so a search
    // selects a match and that one is replaced.
    const bool selectionMatches =
        e.SelLength() == what.size() && text::matchesAt(e.Text(), e.SelStart(), what, downwards);
    if (!selectionMatches && !findStep(what, false, downwards, replaceDialog_))
        return;
    replaceSelection(e, with);
}

void FindCommands::replaceAll(const QString &what, const QString &with,
                              const text::SearchOptions &options) {
    editing::SheetEditor &e = editor();
    // An empty search text or a read-only editor leaves everything unchanged and shows no warning.
    if (what.isEmpty() || e.isReadOnly())
        return;
    const text::ReplacePlan plan =
        text::planReplaceAll(e.Text(), what, e.SelStart(), e.SelLength(), options);
    // The search that ends every replace-all finds nothing.
    search_.reset();
    // The editor gets focus only when something was replaced; the not-found warning below is shown
    // in either case.
    if (app::replaceAll(e, plan, int(what.size()), with) > 0)
        focusEditor();
    serviceMessage(replaceDialog_,
                   text::TextSearch::warning(text::TextSearch::Outcome::NotFound, what),
                   MessageIcon::Warning);
}

QUrl FindCommands::webSearchUrl() {
    // The service's search page with an empty query: nothing of the
    // document leaves the machine.
    return QUrl(QStringLiteral("https://www.google.com/search?"));
}

void FindCommands::webSearch() {
    openUrl_(webSearchUrl());
}

void FindCommands::goTo() {
    TMainPanel *panel = &panel_;
    panel->setInputErrorVisible(false);
    // Both fields must hold text; otherwise the panel shows its input error and the caret stays
    // where it is. The error is hidden first, so a corrected entry clears it.
    if (panel->lineEdit()->text().isEmpty() || panel->charEdit()->text().isEmpty()) {
        panel->setInputErrorVisible(true);
        return;
    }
    const int line = parseGoToNumber(panel->lineEdit()->text());
    const int character = parseGoToNumber(panel->charEdit()->text());
    editing::SheetEditor &e = editor();
    e.setSelStart(goToPosition(e, line, character));
    QCoreApplication::processEvents();
    focusEditor();
}

void installFindCommands(Shell &shell, TMainPanel &panel) {
    auto *commands = new FindCommands(shell, panel);
    CommandSurface &c = shell.commandSurface();
    // The find window opens from both the menu item and the toolbar button, and each opening
    // resets the search.
    for (CommandId name : Commands{"miFindText", "ToolButton12"})
        c.bind(name, [commands] { commands->showFind(); });
    c.bind("N82", [commands] { commands->showReplace(); });
    c.bind("miGoogle", [commands] { commands->webSearch(); });
    c.bind("miGoTo", [&panel] { panel.showGoToPage(); });

    // The editor is looked up each time a command runs, not at install time, so scrolling acts on
    // whichever sheet is active at that moment.
    auto editor = [&shell] { return &shell.activeEditor(); };
    for (CommandId name : Commands{"ToolButton15", "miPopupScrollDown"})
        c.bind(name, [editor] { editor()->scrollToBottom(); });
    for (CommandId name : Commands{"ToolButton16", "miPopupScrollUp"})
        c.bind(name, [editor] { editor()->scrollToTop(); });
}

}  // namespace velto::app
