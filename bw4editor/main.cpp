// The editor program: splash, settings, the editor log, then the main window.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSplashScreen>

#include "bw4editor/editor_log.h"
#include "bw4editor/window/bw4editor.h"
#include "core/text/bw_string.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    QSplashScreen splash(QPixmap(QCoreApplication::applicationDirPath() + QStringLiteral("/resources/splash.png")));
    splash.show();
    app.processEvents();

    bw_string settings;
    settings.load_file(QCoreApplication::applicationDirPath() + QStringLiteral("/settings.txt"));
    QString databases_root = settings.get_string(QStringLiteral("db_path"));
    if (databases_root.isEmpty())
        databases_root = settings.find_folder(ft_home_hidden) + QStringLiteral("Brenwick/");

    set_up_editor_log(databases_root);
    qInstallMessageHandler(log_output);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    bw4editor window(nullptr, Qt::Window, databases_root, screen);
    window.show();
    splash.finish(&window);

    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
