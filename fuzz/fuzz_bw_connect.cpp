// The station connection: what a station sends, fed through the connection's
// way in for received bytes, and download packages. Input: a byte choosing
// the kind and how many chunk lengths follow, a byte for the connection's
// state, those lengths, then the stream or the package.
#include "bw_fuzz.h"

#include <QFile>
#include <QTemporaryDir>

#include "bw4editor/connection/bw_connect.h"
#include "bw_test.h"

namespace {
// Filled once in LLVMFuzzerInitialize and handed to the connection made for each input.
QString labels;

// Inputs choose a state by its place here, so a change of order or length gives saved inputs
// another state.
const e_cs__status states[] = {cs_logging_on, cs_connected, cs_checking, cs_disconnecting,
                               cs_deleting, cs_disconnecting_for_quit, cs_disconnected};

// The value is the first input byte modulo 4. A fifth kind would need that divisor changed, here
// and in the seeds' shift of the length count.
enum e_kind : int { k_replies, k_enciphered_replies, k_package, k_packed_package };

QByteArray reply(const QString &body)
{
    return QStringLiteral("<bw_msg>%1</bw_msg><bw_ed_end>").arg(body).toUtf8();
}

QString sync_chunk(const QString &type, const QString &entries)
{
    // Both places are filled in one pass, so a "%1" or "%2" inside the entries is left as it is.
    return QStringLiteral("<bw_chunk><transfer>sync</transfer><sync_type>%1</sync_type><bw_db_name>db1</bw_db_name>%2"
                          "</bw_chunk>")
        .arg(type, entries);
}

QString package_text()
{
    // Three forms of a block: a plain record, a record in base64 and an empty one.
    const QStringList lines = {
        QStringLiteral("<bwid>u-1</bwid><username>ann</username><status>1</status>"),
        QString::fromLatin1(QByteArray("<bwid>u-2</bwid><username>bob</username>").toBase64()),
        QString(),
    };
    // The sync chunk follows the users table it refers to: it changes the status of u-1 from 1 to
    // 0, creates u-3, which the table lacks, and deletes u-2, the record given in base64.
    return bw_test::table_chunk(QStringLiteral("users"), QStringLiteral("0"), lines.join(QLatin1String(bw_table::block_separator)))
           + bw_test::table_chunk(QStringLiteral("settings"), QStringLiteral("-30"),
                         QStringLiteral("<db_name>db1</db_name><service_name>Service</service_name>"))
           + bw_test::table_chunk(QStringLiteral("users"), QStringLiteral("-20"),
                         QStringLiteral("<sync_log><table_name>users</table_name><db_name>db1</db_name><max>0</max>"
                                        "<min>0</min></sync_log>"))
           + sync_chunk(QStringLiteral("users"),
                        QStringLiteral("<bw_sync_data><bwid>u-1</bwid><log_num>1</log_num><tags_changed><tag>status</tag>"
                                       "</tags_changed><data_changed><status>0</status></data_changed></bw_sync_data>"
                                       "<bw_sync_data><bwid>u-3</bwid><log_num>2</log_num><tags_changed><tag>create</tag>"
                                       "</tags_changed><data_changed><bwid>u-3</bwid><x>1</x></data_changed>"
                                       "</bw_sync_data><bw_sync_data><bwid>u-2</bwid><log_num>3</log_num><tags_changed>"
                                       "<tag>delete_record</tag></tags_changed></bw_sync_data>"));
}

QList<QByteArray> seeds()
{
    // One session from log-on to log-off. Two packs are announced; pack 0 carries data, while pack
    // 7 lies outside that number and has none.
    const QByteArray replies =
        reply(QStringLiteral("<cmd>log_on_successful</cmd><user_type>4</user_type><session_id>s1</session_id>"
                             "<version_number>4.0.700</version_number><editor_minimum_version>4.0.1"
                             "</editor_minimum_version><lrs>1</lrs><prs>0</prs>"))
        + reply(QStringLiteral("<cmd>sync_request_being_prepared</cmd>"))
        + reply(QStringLiteral("<cmd>download_packets_available</cmd><number_of_packs>2</number_of_packs>"))
        + reply(QStringLiteral("<cmd>data_package</cmd><pack_number>0</pack_number><bw_data>%1</bw_data>")
                    .arg(bw_test::station_package(package_text())))
        + reply(QStringLiteral("<cmd>data_package</cmd><pack_number>7</pack_number>"))
        + reply(QStringLiteral("<cmd>db_warning</cmd><explanation>w</explanation><notify>users</notify>"))
        + reply(QStringLiteral("<cmd>part_received</cmd><part_number>3</part_number>"))
        + reply(QStringLiteral("<cmd>status_information</cmd><x>1</x>"))
        + reply(QStringLiteral("<cmd>error</cmd><explanation>e</explanation>"))
        + reply(QStringLiteral("<cmd>log_off_accepted</cmd>"));
    // An answer in HTTP with no bw_msg in it, as a web server in the station's place might send.
    const QByteArray page = "HTTP/1.1 403 Forbidden\r\n\r\n<html><body><p>Not &amp; here</p></body></html>";
    // Enciphered twice: first the numbers alone, then the whole message that carries them.
    const QByteArray keys =
        reply(QString::fromLatin1(bw_test::encipher(QStringLiteral("<bw_msg><qqverk>%1</qqverk></bw_msg>")
                                                        .arg(QString::fromLatin1(bw_test::encipher(QStringLiteral("1 2 3")))))));
    // In the first seed 5 << 2 is 20, which means kind 0 with five lengths to follow. chunks()
    // adds one to each length byte modulo 64, so they cut the replies into pieces of 17, 6, 49, 2
    // and 64 bytes, over and over. Its second byte, 1, means cs_logging_on with a sync running.
    return {
        QByteArray(1, char(k_replies | 5 << 2)) + char(1) + "\x10\x05\x30\x01\x3f" + replies,
        QByteArray(1, char(k_replies)) + char(0) + page,
        QByteArray(1, char(k_enciphered_replies)) + char(0) + keys + reply(QStringLiteral("AAAA")),
        QByteArray(1, char(k_package)) + char(1) + package_text().toUtf8(),
        QByteArray(1, char(k_packed_package)) + char(1) + bw_test::station_package(package_text()).toUtf8(),
    };
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // When seeds are asked for, the process ends inside this call and the labels are never read.
    const int result = bw_fuzz::initialize(argc, argv, seeds);
    QFile specification(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    specification.open(QIODevice::ReadOnly);
    labels = bw_string(bw_test::decipher(specification.readAll())).get_string(QStringLiteral("connection_strings"));
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bw_fuzz::reader in(data, size);
    // The two lowest bits give the kind and the next four the number of lengths, 0 to 15; the top
    // two have no effect.
    const quint8 choice = in.byte();
    // The lowest bit is sync_running and the rest picks the state: 5 gives states[2], cs_checking,
    // with a sync running.
    const quint8 situation = in.byte();
    const QByteArray lengths = in.bytes((choice >> 2) % 16);
    const QByteArray rest = in.rest();

    // A new folder for each input, so no database carries over to the next. Declared before the
    // connection, it is destroyed after it, and the files stay in place while the connection
    // closes.
    QTemporaryDir databases;
    // A port nothing listens on: a request the connection sends goes nowhere.
    bw_connect connection(nullptr,
                          QStringLiteral("<connection_id>f1</connection_id><connection_name>Fuzz</connection_name>"
                                         "<address>127.0.0.1</address><port>9</port><username>u</username>"),
                          0, databases.path() + QLatin1Char('/'), labels);
    // Set directly, after the constructor and before any data, so that the stream can meet a state
    // it would not have led to by itself.
    connection.state = states[(situation >> 1) % (sizeof(states) / sizeof(states[0]))];
    connection.sync_running = situation & 1;

    switch (e_kind(choice % 4)) {
    case k_replies:
    case k_enciphered_replies:
        connection.enciphering_on = choice % 4 == k_enciphered_replies;
        // Without lengths the whole stream goes in as one chunk, even an empty one; with lengths,
        // an empty stream means no call at all.
        for (const QByteArray &chunk : bw_fuzz::chunks(rest, lengths))
            connection.receive(chunk);
        break;
    case k_package:
        // Packed here first, so that changes to the text reach the code behind the unpacking. The
        // next kind passes its bytes on as they are and so tries the unpacking itself.
        connection.process_download_package(bw_test::station_package(QString::fromUtf8(rest)));
        break;
    case k_packed_package:
        connection.process_download_package(QString::fromUtf8(rest));
        break;
    }
    return 0;
}
