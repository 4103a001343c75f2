#include "app/documents.h"
#include "app/except_box.h"
#include "app/main_window.h"
#include "app/splash.h"
#include "app/tips.h"
#include "common/error.h"
#include "convert/converter.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "settings_ui/settings_windows.h"
#include "shell/application.h"
#include "shell/command_guard.h"
#include "shell/error_handler.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <memory>

using namespace velto;

int main(int argc, char **argv) {
    // Conversions run without a window, before any application object exists.
    if (convert::isConverterCommandLine(argc, argv))
        return convert::runConverter(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            std::fputs(qPrintable(convert::helpText(QStringLiteral("velto"))), stdout);
            return 0;
        }
    }

    app::Application application(argc, argv);
    app::installErrorCore();

    // Standard dialogs and buttons speak Russian: "Да", "Нет", "Отмена".
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    app::TSplash splash;
    splash.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    splash.setVersion(QStringLiteral("Версия ") + app::kProgramVersion);
    splash.setStatus(QStringLiteral("Загрузка Оформления"));

    settings::LiveSettings live;
    // The error window exists before the other windows, so that an error
    // while they are being created is shown too.
    auto exceptBox = std::make_unique<app::TExceptBox>(&live);

    program::EditorWindow editor;
    try {
        editor = program::buildEditorWindow(live, &splash);
    } catch (...) {
        app::ErrorHandler::instance().reportException(std::current_exception());
        QMessageBox::critical(nullptr, QStringLiteral("Velto"),
                              QStringLiteral("Не удалось создать главное окно Velto.\n\n%1")
                                  .arg(app::ErrorHandler::instance().logText()));
        return 1;
    }
    // From here the main window owns the error window and deletes it with
    // its other children; nothing else may delete it a second time.
    app::TForm1 *form = editor.window.get();
    app::TExceptBox *box = exceptBox.release();
    box->setParent(form, box->windowFlags());
    box->setCloseApplication([form] { form->close(); });

    // The other owners of stored values read them at their place in the
    // start-up order, whether or not their windows exist yet. A file named on
    // the command line loads just before the settings dialog reads its own.
    // The file's name is the file system's bytes as given: a name that is no
    // UTF-8 would not survive the way through text.
    const QByteArray commandLineFile = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    settings::SettingsWindows *settingsWindows = program::installSettingsWindows(editor, live);
    app::runGuarded([&] { live.load(settings::Owner::PictureEditor); });
    app::runGuarded([&] {
        settingsWindows->createSetup([&] {
            if (argc > 1)
                editor.documents->openCommandLineFile(commandLineFile);
        });
    });
    form->setSettingsSaveCommand([settingsWindows] { settingsWindows->pressSave(); });
    app::runGuarded([&] { settingsWindows->createConstructor(); });
    // The tips window reads its box and, unless it is ticked, shows itself.
    app::runGuarded([&] { app::installTips(*form); });
    app::runGuarded([&] { live.load(settings::Owner::Launcher); });
    app::runGuarded([&] { settingsWindows->createImportExport(); });
    app::runGuarded([&] { settingsWindows->completeStartUp(); });

    form->show();
    return QApplication::exec();
}
