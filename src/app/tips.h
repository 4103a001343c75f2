#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <span>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velto::settings {
class LiveSettings;
}

namespace velto::app {

class Shell;

// One tip: the next button that shows it, the number it puts on the label
// (none: the label keeps what it shows) and its text.
struct Tip {
    const char *button;
    const char *label;
    const char *text;
};

// The tips window "Советы": a stack of next buttons at one place, each showing
// its own tip once and then leaving the stack, so that repeated clicks walk
// the tips from the top of the stack down.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    // The stack from the top down.
    static std::span<const Tip> tips();
    // The buttons one of which shows its tip when the window is created.
    static constexpr std::array<const char *, 9> kFirstTipButtons{
        "Button5",  "Button6",  "Button7",  "Button8", "Button9",
        "Button11", "Button12", "Button13", "Button14"};

    // The first tip of a start, 0..8, each as likely.
    static int drawFirstTip();

    TForm6(QWidget *parent, settings::LiveSettings &live);

    // The creation steps after the window stays on top: the first tip
    // `firstTip` (0..8) of kFirstTipButtons is shown and leaves the stack,
    // the stored box is read, and the window shows unless the box is ticked.
    void create(int firstTip);
    // "Советы": shows the window as it was left, without a new tip.
    void showTips();

    // The next button a click reaches: the topmost one still in the stack,
    // none once every tip has been shown.
    QPushButton *topButton() const;
    QPushButton *nextButton(const QString &name) const;
    bool inStack(const QString &name) const;

    QLabel *label() const { return label_; }
    QPlainTextEdit *memo() const { return memo_; }
    QCheckBox *hideAtStartBox() const { return hideAtStart_; }
    QPushButton *startButton() const { return start_; }
    QPushButton *closeButton() const { return close_; }

    // "В начало": every tip back in the stack, the text cleared.
    void backToStart();

private:
    void showTip(int index);
    void showTopOfStack();

    settings::LiveSettings &live_;
    QLabel *label_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
    QCheckBox *hideAtStart_ = nullptr;
    QPushButton *start_ = nullptr;
    QPushButton *close_ = nullptr;
    std::array<QPushButton *, 28> buttons_{};
    std::array<bool, 28> inStack_{};
};

// Creates the tips window at its place in the start-up order, with a first
// tip drawn at random, and binds "Советы" (F2) to it.
TForm6 *installTips(Shell &shell);

}  // namespace velto::app
