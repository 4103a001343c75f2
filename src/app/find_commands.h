#pragma once

#include "text/text_search.h"

#include <QObject>
#include <QUrl>

#include <functional>

class QWidget;

namespace velto::editing {
class SheetEditor;
}

namespace velto::app {

class FindDialog;
class ReplaceDialog;
class Shell;
class TMainPanel;

// Find, replace, the web search, go to line and character, and scrolling.
void installFindCommands(Shell &shell, TMainPanel &panel);

// The commands' state and steps; one per main window, its child.
class FindCommands : public QObject {
    Q_OBJECT
public:
    FindCommands(Shell &shell, TMainPanel &panel);
    // The find commands installed on a main window.
    static FindCommands *of(const QWidget &window);

    text::TextSearch &search() { return search_; }
    FindDialog *findDialog() const { return findDialog_; }
    ReplaceDialog *replaceDialog() const { return replaceDialog_; }

    // The web search's address is handed to this; the desktop's browser
    // unless a test puts its own.
    using UrlOpener = std::function<void(const QUrl &)>;
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }
    static QUrl webSearchUrl();

    void showFind();     // "Найти в тексте": starts over at the beginning
    void showReplace();  // "Заменить": keeps the find position
    // A window's find-next request; `asker` is the window that shows the
    // warnings, the find window unless told.
    void findNext(const QString &what, const text::SearchOptions &options = {},
                  QWidget *asker = nullptr);
    void replace(const QString &what, const QString &with, const text::SearchOptions &options = {});
    void replaceAll(const QString &what, const QString &with,
                    const text::SearchOptions &options = {});
    void webSearch();
    void goTo();  // "Переход" of the sheets dialog

private:
    editing::SheetEditor &editor() const;
    // Selects the next match, or warns; whether something was found.
    bool findStep(const QString &what, bool findNext, const text::SearchOptions &options,
                  QWidget *asker);
    void focusEditor();

    Shell &shell_;
    TMainPanel &panel_;
    text::TextSearch search_;
    FindDialog *findDialog_;
    ReplaceDialog *replaceDialog_;
    UrlOpener openUrl_;
};

}  // namespace velto::app
