// The build program: started by the editor with the port to connect back to.
#include <QCoreApplication>

#include "bw4build/bw_main_app.h"
#include "core/link/bw_link.h"
#include "core/text/bw_string.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bw_string log;

    bool ok = false;
    const quint16 port = argc > 1 ? QString::fromLocal8Bit(argv[1]).toUShort(&ok, 10) : 0;
    if (!ok || port == 0) {
        log.log_event(ls_fatal, QStringLiteral("Port not found. Build start failure."), le_editor);
        return -1;
    }
    // Without the editor's token the link cannot be trusted either way.
    const QString token = qEnvironmentVariable(bw_link::token_variable);
    if (token.isEmpty()) {
        log.log_event(ls_fatal, QStringLiteral("Link token not found. Build start failure."), le_editor);
        return -1;
    }
    bw_link::set_token(token);

    bw_main_app main_app(port);
    return app.exec();
}
