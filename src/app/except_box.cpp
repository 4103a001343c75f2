/*
 * Builds the program's error window: a fixed-size, always-on-top, non-modal dialog with advice
 * texts, a link to the beta archive, a read-only log view and three buttons. The constructor
 * subscribes to the error handler, so each reported error reaches showError with the whole log
 * text. showError fills the view and, unless the setting turns the window off, centres and shows
 * it. Continue and the close button both hide the window. The close button then runs the callback
 * given to setCloseApplication, and hideEvent hands activation back to the parent window.
 */
#include "app/except_box.h"

#include "settings/live_settings.h"
#include "shell/error_handler.h"
#include "shell/window_frames.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace velto::app {

namespace {

// Makes a caption owned by parent. For bold, the label's own font is copied, made bold and set
// back, so the size and family stay those of the style.
QLabel *label(const QString &text, QWidget *parent, bool bold = false) {
    auto *l = new QLabel(text, parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

// The server comes from the VELTO_SERVER_URL environment variable, with a local default. A slash
// is added only when the value lacks one, so a server given with or without a trailing slash gives
// exactly one slash before the archive name.
QString TExceptBox::betaArchiveUrl() {
    const QString server =
        qEnvironmentVariable("VELTO_SERVER_URL", QStringLiteral("http://127.0.0.1:8080/"));
    return server + (server.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           QStringLiteral("Test.rar");
}

// Non-modal and kept on top, so the error stays in sight while the user goes on working. The frame
// has no close button, which leaves the three buttons as the ways out.
TExceptBox::TExceptBox(settings::LiveSettings *live, QWidget *parent)
    : QDialog(parent, frameFlags(Frame::DialogWithoutClose) | Qt::WindowStaysOnTopHint),
      live_(live) {
    setObjectName(QStringLiteral("ExceptBox"));
    setWindowTitle(QStringLiteral("Ошибка в программе Velto"));
    setModal(false);

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
    picture->setFixedSize(64, 64);
    picture->setAccessibleName(QStringLiteral("Внимание!"));

    auto *texts = new QVBoxLayout;
    texts->addWidget(label(QStringLiteral("Внимание!"), this, true));
    texts->addWidget(label(QStringLiteral("В программе Velto произошла ошибка."), this));
    texts->addWidget(label(
        QStringLiteral("Разработчики приносят  извинения за доставленное неудобство."), this));
    texts->addWidget(
        label(QStringLiteral("Мы просим вас сообщить об этой ошибке написав нам письмо."), this));
    texts->addWidget(
        label(QStringLiteral("Это поможет сделать программу более стабильной.Спасибо. "), this));
    texts->addWidget(label(QStringLiteral("Как избежать возникновение ошибок?!?"), this, true));
    texts->addWidget(label(
        QStringLiteral("* Используйте последнюю стабильную версию программы Velto."), this, true));
    auto *betaLine = new QHBoxLayout;
    betaLine->addWidget(label(
        QStringLiteral("* Тестируйте Beta версии и сообщайте об ошибках в них."), this, true));
    auto *link = new QLabel(this);
    link->setObjectName(QStringLiteral("LinkLabel"));
    const QString url = betaArchiveUrl();
    // The address is escaped before it goes into the rich text, so characters such as & or < from
    // the environment variable cannot break the link markup. A click opens it in the desktop's
    // browser.
    link->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    betaLine->addWidget(link);
    betaLine->addStretch();
    texts->addLayout(betaLine);
    texts->addWidget(
        label(QStringLiteral("*Сразу сообщайте найденных ошибках для их оперативного устранения."),
              this, true));

    auto *head = new QHBoxLayout;
    head->addWidget(picture, 0, Qt::AlignTop);
    head->addLayout(texts);

    auto *group = new QGroupBox(QStringLiteral("Последние ошибки Velto"), this);
    errorText_ = new QPlainTextEdit(group);
    errorText_->setObjectName(QStringLiteral("ErrorText"));
    errorText_->setReadOnly(true);
    errorText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    errorText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    errorText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    errorText_->setAccessibleName(QStringLiteral("Последние ошибки Velto"));
    errorText_->setMinimumHeight(120);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(errorText_);

    continueButton_ = new QPushButton(QStringLiteral("Продолжить работу"), this);
    continueButton_->setObjectName(QStringLiteral("ContinueButton"));
    reportButton_ = new QPushButton(QStringLiteral("Сообщить об ошибке(рекомендуется)"), this);
    reportButton_->setObjectName(QStringLiteral("ReportButton"));
    reportButton_->setEnabled(false);  // the error report window comes with mail
    closeButton_ = new QPushButton(QStringLiteral("Закрыть приложение"), this);
    closeButton_->setObjectName(QStringLiteral("CloseAppButton"));
    continueButton_->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(continueButton_);
    buttons->addWidget(reportButton_);
    buttons->addWidget(closeButton_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    // With a fixed size constraint the window always takes the size its contents ask for and
    // cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(continueButton_, &QPushButton::clicked, this, &QDialog::hide);
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        hide();
        // Without a callback this button only hides the window, and the program keeps running.
        if (closeApplication_)
            closeApplication_();
    });
    // The signal's first argument is not used; only the log text is shown.
    connect(&ErrorHandler::instance(), &ErrorHandler::errorReported, this,
            [this](const QString &, const QString &logText) { showError(logText); });
}

void TExceptBox::showError(const QString &logText) {
    // The text is set before the switch-off check, so errorText() holds the latest log even while
    // the window stays hidden.
    errorText_->setPlainText(logText);
    if (live_->flag(settings::setupCheck(8)))
        return;
    // The size is recomputed for the new text before centring, because the centre is taken from
    // rect(). With no primary screen, the window is shown where it already is.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void TExceptBox::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    // The user goes back to the window the error interrupted, keyboard and
    // all; the window manager alone may leave no window of ours active.
    if (QWidget *owner = parentWidget(); owner && owner->isVisible()) {
        owner->activateWindow();
        owner->raise();
    }
}

}  // namespace velto::app
