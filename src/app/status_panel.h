#pragma once

#include <QLabel>

namespace velto::app {

// One panel of the status bar. It is as wide as its designed width where
// there is room, and never narrower than its text, so a large count never
// runs into the next panel nor loses digits.
// A panel that elides shows a long path with its folders shortened, with the
// whole text as its tooltip and its accessible name: the file name stays in
// view. Being a label without a fixed accessible
// name, a screen reader reads the value it shows.
// `path` as it fits `width`: whole, else with its folders shortened so that
// the file name stays whole, else shortened in the middle.
QString elidePath(const QString &path, const QFontMetrics &metrics, int width);

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    enum class Fit { WholeText, ElidePath };

    StatusPanel(const QString &text, int designWidth, Fit fit, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text as the panel paints it in its present width.
    QString shownText() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int designWidth_;
    Fit fit_;
};

}  // namespace velto::app
