#ifndef BW_TEST_EDITOR_H
#define BW_TEST_EDITOR_H

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "bw_test.h"
#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_link.h"
#include "core/text/bw_string.h"

class QProcess;
class bw_server;
class connection_handler;

// The editor's end of the build link, for the build program's tests: listens
// on 127.0.0.1, keeps every body that arrives and answers with frames.
class bw_test_editor : public QObject
{
    Q_OBJECT

public:
    static const char *const token;  // the link token both ends use in a test

    bw_encrypt cipher;
    bw_string log;
    bw_server *server;
    QPointer<connection_handler> handler;
    // A file the build sent, put together from its pieces.
    struct s_streamed
    {
        QString name;
        QString part;
        QByteArray data;
    };
    QStringList bodies;            // every body but a file's piece
    QList<s_streamed> streamed;    // the files of the build under way, as they came
    QList<s_streamed> last_build;  // the files of the last build that finished
    QStringList broken_pieces;     // pieces out of order, or none
    int file_messages = 0;         // messages that held a piece of a file, of every build
    qsizetype largest_body = 0;    // the longest of them
    // A new folder name for the screens of a start, under the data folder's "build/".
    static QByteArray input_folder();
    s_link_frame ready;  // the build's "build_ready", which a start answers

    bw_test_editor();
    quint16 port() const;
    void send(const QString &body);
    QStringList commands() const;
    QStringList progress() const;  // the percent of every progress message
    QString first(const QString &command) const;

    // The files of a plain "build_finished", name -> content: the files that
    // came before it are gathered into its body, in their order.
    static QHash<QString, QByteArray> plain_files(const QString &body);
    static QStringList plain_file_names(const QString &body);
    // The files that close the set of a plain build of every file, in order.
    static QStringList closing_files();

    // Starts the installed build program on this editor's port, logging into the folder.
    void start_program(QProcess &program, const QString &log_folder) const;

    // A screen record of the content with its id and screen type.
    static QString screen(const QString &id, int type);

    // A "start" body from its fields; the screens are left in files for
    // the build to read, as the editor leaves them.
    static QString start(const QStringList &screens, const QString &content, const QString &style_folder,
                         const QString &style, const QString &database, const QString &specification,
                         const QString &publish_type);

public slots:
    void message_from_local_client(connection_handler *arrived);
};

// What every build test stands on: a fresh HOME with its editor log, a
// program folder holding only the cipher's files, and the editor's end of the link.
struct bw_build_fixture
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    bw_test_editor editor;

    bw_build_fixture();
};

#endif
