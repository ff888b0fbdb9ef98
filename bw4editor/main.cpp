// The editor program: splash, settings, the editor log, then the main window.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSplashScreen>

#include "bw4editor/editor_log.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/window/bw4editor.h"
#include "core/log/bw_private_folder.h"
#include "core/text/bw_string.h"

int main(int argc, char **argv)
{
    // Without shared-memory images on X: when a burst of events arrives with
    // the descriptor of a new image segment, libxcb closes the descriptor and
    // breaks the connection, and the program vanishes. A user's own setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Read while no other thread runs: exports use it later.
    bw_string::file_creation_mask();

    QApplication app(argc, argv);
    // Found before the working folder changes: started through the dynamic
    // loader, the program is known by the path it was given.
    const QString program_folder = bw_string::program_folder();
    QDir::setCurrent(program_folder);

    QSplashScreen splash(QPixmap(program_folder + QStringLiteral("/resources/splash.png")));
    splash.show();
    app.processEvents();

    bw_string settings;
    settings.load_file(program_folder + QStringLiteral("/settings.txt"));
    QString databases_root = settings.get_string(QStringLiteral("db_path"));
    if (databases_root.isEmpty())
        databases_root = settings.find_folder(ft_home_hidden) + QStringLiteral("Brenwick/");

    // Held as the data folder is, before its log is written there.
    bw_private_folder::take_databases_root(databases_root);
    set_up_editor_log(databases_root);
    qInstallMessageHandler(log_output);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    bw4editor window(nullptr, Qt::Window, databases_root, screen);
    window.show();
    splash.finish(&window);

    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
