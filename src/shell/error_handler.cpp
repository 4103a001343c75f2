/*
 * Turns errors into reports: reportException unwraps an exception into a message, and report logs
 * it, keeps the log's text and tells listeners through errorReported.
 */
#include "shell/error_handler.h"

#include "common/error.h"
#include "common/error_log.h"

#include <QtDebug>

namespace velto::app {

ErrorHandler &ErrorHandler::instance() {
    static ErrorHandler handler;
    return handler;
}

void ErrorHandler::report(const QString &message) {
    QString text;
    try {
        text = ErrorLog().add(message);
    } catch (const Error &e) {
        qWarning().noquote() << e.message();
        // The log could not be written, so the text falls back to this message alone, ending in a
        // newline.
        text = message + QLatin1Char('\n');
    } catch (const std::exception &e) {
        qWarning().noquote() << e.what();
        text = message + QLatin1Char('\n');
    }
    logText_ = text;
    // A report raised from inside a listener is logged but not broadcast again, so reporting
    // cannot recurse.
    if (depth_ > 0) {
        qWarning().noquote() << "error while reporting an error:" << message;
        return;
    }
    ++depth_;
    try {
        emit errorReported(message, text);
    } catch (...) {
        qWarning().noquote() << "an error listener failed while reporting:" << message;
    }
    --depth_;
}

void ErrorHandler::reportException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
    } catch (const Error &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(exceptionText(e));
    } catch (...) {
        report(QStringLiteral("Неизвестная ошибка."));
    }
}

}  // namespace velto::app
