// The build program on an arbitrary start message: its fields are stored and
// the whole build runs over them with the installed template store. The
// build's messages go to a listener of the target's own that drops them.
// Input: the start message's body, its screens inline in "bw_all_files",
// joined by "bwv66qk": the target leaves each in a file of the build's
// folder, as the editor does, and names them in the start it hands on.
#include "bw_fuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>

#include "bw4build/bw_main_app.h"
#include "core/text/bw_records.h"
#include "bw_test_objects.h"

using namespace bw_test_objects;

namespace {
const QString separator = QStringLiteral("bwv66qk");
const QString folder_name = QStringLiteral("fuzz");

QString inline_start(const QStringList &screens, const QString &content, const QString &style_folder,
                     const QString &style, const QString &database, const QString &specification,
                     const QString &publish_type)
{
    // The fields are joined as they come, with nothing escaped, so the nested tags of a style or
    // content record stay tags.
    QString body = QStringLiteral("<cmd>start</cmd><bw_all_files>") + screens.join(separator)
                   + QStringLiteral("</bw_all_files><bw_content_record>") + content + QStringLiteral("</bw_content_record><style_folder>")
                   + style_folder + QStringLiteral("</style_folder><style_settings>") + style
                   + QStringLiteral("</style_settings><database_settings>") + database + QStringLiteral("</database_settings><specification>")
                   + specification + QStringLiteral("</specification>");
    // An empty type leaves the element out instead of writing an empty one.
    if (!publish_type.isEmpty())
        body += QStringLiteral("<publish_type>") + publish_type + QStringLiteral("</publish_type>");
    return body;
}

// The start as the editor sends it, the screens left in files.
bw_string staged_start(bw_string message)
{
    const QString folder = bw_string::user_data_folder() + QStringLiteral("build/") + folder_name + QStringLiteral("/in/");
    // One folder serves input after input. Without the clearing, an input of one screen that
    // follows one of three would leave the old screen_1 and screen_2 beside its own file.
    QDir(folder).removeRecursively();
    bw_string::make_folder(folder);
    QString ids;
    int n = 0;
    // Empty parts get neither a file nor a number: "a1", "b2", an empty part and "c3" become
    // screen_0, screen_1 and screen_2. A screen whose own text holds the separator counts as two.
    for (const QString &screen : message.get_string(QStringLiteral("bw_all_files")).split(separator, Qt::SkipEmptyParts)) {
        bw_string::write_private_file(folder + QStringLiteral("screen_") + QString::number(n++), screen.toUtf8());
        // Added in the same pass as the file, so the ids stand in the order of the file numbers.
        ids += bw_string::element(QStringLiteral("bw_screen"), bw_ids::of_record(screen));
    }
    message.remove(QStringLiteral("bw_all_files"));
    message.text += bw_string::element(QStringLiteral("bw_input_folder"), folder_name)
                    + bw_string::element(QStringLiteral("bw_screen_ids"), ids);
    return message;
}

QList<QByteArray> seeds()
{
    const QString content = QStringLiteral(
        "<cuid>C1</cuid><name>Capitals</name><screen_list>a1,b2,c3</screen_list>"
        "<options_and_buttons><custom_results_template><screen_header>H:__text__ __screen_id__</screen_header>"
        "<screen_footer>F</screen_footer></custom_results_template></options_and_buttons>");
    const QString style = QStringLiteral(
        "<background><colour>#fff</colour></background><screen_reference><display>1</display></screen_reference>"
        "<ps0><name>Body</name><start_tag><p></start_tag><end_tag></p></end_tag></ps0>"
        "<cs0><name>Plain</name></cs0><cs1><name>Bold</name><start_tag><b></start_tag><end_tag></b></end_tag></cs1>");
    // The link names object 4, while the calls here number the objects 1, 2, 3, 5, 6 and 7. The
    // "<" before "there" is plain text among the separators.
    const QString objects =
        object(1, 1, box(10, 20, 200, 50) + QStringLiteral("<layer>3</layer><bwml>0<bws>1<bws>Hi <there<bwb>0<bws>0<bws>you</bwml>"))
        + object(2, 2, box(5, 6, 100, 40) + QStringLiteral("<style>1</style>"))
        + object(3, 10, QStringLiteral("<display_link_0>") + object_id(4) + QStringLiteral("</display_link_0>"))
        + object(5, 11, box(7, 8, 9, 9)) + object(6, 12, QString())
        + object(7, 1, QStringLiteral("<hidden>2</hidden><bwml>0<bws>0<bws>quiet</bwml>"));
    // The empty third entry puts two separators side by side in the joined text, the case
    // staged_start skips.
    const QStringList screens{screen(QStringLiteral("a1"), 0, objects), screen(QStringLiteral("b2"), 1, QString()),
                              QString(), screen(QStringLiteral("c3"), 2, object(1, 3, box(1, 2, 30, 40)))};
    const QString specification = QStringLiteral("<ob_results_text><passed_screens>Passed</passed_screens></ob_results_text>");
    const QString database = QStringLiteral("<date_format_long_no_day>yyyy-MM-dd</date_format_long_no_day>");
    QList<QByteArray> out;
    for (const QString &publish_type : {QString(), QStringLiteral("1"), QStringLiteral("2")})
        out.append(inline_start(screens, content, QString(), style, database, specification, publish_type).toUtf8());
    // A start with no screens: staged_start writes no file for it and hands on an empty id list.
    out.append(inline_start({}, QString(), QStringLiteral("/tmp"), QString(), QString(), QString(), QString()).toUtf8());
    return out;
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return bw_fuzz::initialize(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Made at the first input and kept for the life of the process. No port is given, so the
    // system picks a free one, and serverPort() passes it to the build.
    static QTcpServer *editor = [] {
        QTcpServer *server = new QTcpServer;
        if (!server->listen(QHostAddress::LocalHost))
            bw_fuzz::fault("cannot listen on 127.0.0.1");
        return server;
    }();

    // The input need not end in a zero byte, so its size is passed along. Bytes that are not valid
    // UTF-8 become replacement characters.
    const bw_string message = staged_start(bw_string(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))));
    {
        bw_main_app app(editor->serverPort());
        app.store_start(message);
        app.build();
        // Whatever the start message holds, even nothing, build() has to leave this flag set.
        if (!app.building)
            bw_fuzz::fault("the build did not run");
    }
    // The listener takes in connections through the event loop, so events are processed before the
    // queue is emptied. The sockets belong to the server, which outlives the input; left
    // undeleted, they would pile up from one input to the next.
    QCoreApplication::processEvents();
    while (editor->hasPendingConnections())
        delete editor->nextPendingConnection();
    return 0;
}
