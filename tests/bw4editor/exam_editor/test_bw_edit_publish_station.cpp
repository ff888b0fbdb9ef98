/*
 * Checks what publish_to_station does once a build is finished: it assembles the upload, emits one
 * call_to_connection_signal naming it, and leaves a second message in
 * build_state.pending_settings_message for after the upload. The publishing tests call prepare
 * first, then finished, which relies on the data path that prepare sets and writes the build's
 * files to disk. They then compare the upload, the waiting settings and the local copy with texts
 * composed by hand in the helpers. Smaller tests cover the pack layout and the choice of version
 * number, and one runs the whole exchange against a station on the local machine.
 */
#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/connection/bw_connect.h"
#include "core/link/bw_upload_source.h"
#include "bw_test.h"
#include "bw_test_station.h"
#include "edit_fixture.h"

// A finished build handed to the station: the upload, the settings message
// kept for after it, and the local copy of a new version.
class test_bw_edit_publish_station : public QObject
{
    Q_OBJECT

    // A finished publication as the build leaves it: its pages and its
    // style's files in the build's folder, the screens as they were left for
    // it, and the record the version keeps in the build's last message.
    static bw_string finished(bw_edit &editor, const QString &screen = QStringLiteral("<bwid>s1</bwid>E \u00e9"))
    {
        // The build state is filled in directly, so no build has to run. The work folder hangs off
        // data_path, so prepare must have been called on this editor before.
        s_build &b = editor.build_state;
        b.work_folder = editor.data_path + QStringLiteral("build/");
        // Between them the files cover a page, a style file and three screens, the middle one
        // empty. The default first screen ends in a letter outside ASCII, which takes two bytes in
        // UTF-8, so a wrong decoding or a length counted in characters changes the result.
        const QList<std::pair<QString, QByteArray>> files{
            {QStringLiteral("out/index.html"), "P"}, {QStringLiteral("style/style.txt"), "<css>x</css>"},
            {QStringLiteral("in/screen_0"), screen.toUtf8()}, {QStringLiteral("in/screen_1"), QByteArray()},
            {QStringLiteral("in/screen_2"), "<bwid>s2</bwid>"}};
        // If a file can't be written, the caller gets an empty message instead of the finished
        // one.
        for (const auto &file : files)
            if (!bw_test::write_file(b.work_folder + file.first, file.second))
                return bw_string();
        // These names carry a leading slash and are relative to their own folders, while the pack
        // index and the style data list them without the slash.
        b.arriving_names = QStringList{QStringLiteral("/index.html")};
        b.arriving_style = QStringList{QStringLiteral("/style.txt")};
        // Must match the number of screen files written above, screen_0 to screen_2, the empty one
        // included.
        b.screens_left = 3;
        return bw_string(QStringLiteral("<cmd>build_finished</cmd><bw_content_record><pass_rules>R</pass_rules></bw_content_record>"));
    }

    // The version's own files as the upload carries them and its local copy keeps them.
    static QString edit_files(const QString &screen = QStringLiteral("<bwid>s1</bwid>E \u00e9"))
    {
        // The build's bw_content_record comes back here as content_record, and the style file as
        // the Base64 of "<css>x</css>". Three screens give only one bwv66qk between the first and
        // the third: the empty screen leaves neither text nor a separator of its own.
        return QStringLiteral("<content_record><pass_rules>R</pass_rules></content_record><style_data><bwf><bw_nme>style.txt</bw_nme>"
                              "<bw_fdata>PGNzcz54PC9jc3M+</bw_fdata></bwf></style_data><screen_list_data>")
               + screen + QStringLiteral("bwv66qk<bwid>s2</bwid></screen_list_data>");
    }

    // The whole text of the upload a message hands on, from its source.
    static QString upload_of(const QString &message)
    {
        // The message holds only a key, and take exchanges it for the source. The shared pointer
        // is local, so this reference ends on return, which the preview test needs when it looks
        // for leftover upload files.
        const std::shared_ptr<bw_upload_source> source =
            bw_upload_source::take(bw_string(message).get_string(QLatin1String(bw_upload_source::key_tag)));
        // A text no upload can equal, so a missing source shows up as a readable difference in the
        // caller's comparison.
        if (!source)
            return QStringLiteral("(no upload)");
        QString text;
        // The parts are joined in order with nothing between them, so a part that is lost,
        // repeated or cut inside a character changes the text.
        for (int i = 0; i < source->parts(); ++i)
            text += source->part(i);
        return text;
    }

    // The upload's whole text as the station gets it.
    static QString upload_text(const QString &name, const QString &screen = QStringLiteral("<bwid>s1</bwid>E \u00e9"))
    {
        // The pages travel as a pack and the editable files as plain elements beside it. Only the
        // file name and the first screen vary between tests, so the rest is fixed here.
        return QStringLiteral("<upload_command>new_version</upload_command><file_name>") + name
               + QStringLiteral("</file_name><all_pack_files><pack_bw287files>") + pack_of_one_page()
               + QStringLiteral("</pack_bw287files><edit_46files>") + edit_files(screen)
               + QStringLiteral("</edit_46files></all_pack_files>");
    }

    // The pack of the one page "index.html" holding "P".
    static QString pack_of_one_page()
    {
        // The index gives the page's start and length in characters of the pack: "P" becomes the
        // four characters "UA==", placed at 80. The index is itself Base64: its 45 bytes become 60
        // characters.
        const QString index = QString::fromLatin1(QByteArray("<bwf><f>index.html</f><s>80</s><l>4</l></bwf>").toBase64());
        // The head says where the index starts and how long it is, here "84;60". The start is 84
        // because 80 characters are kept for the head and 4 follow for the page.
        const QString head = QString::fromLatin1(QByteArray("84;" + QByteArray::number(index.size())).toBase64())
                             + QStringLiteral("bwpckge281163");
        // Ten times the eight characters of bwpck653 fill the 80 reserved ones. The head covers
        // the first 21, so the filler goes on from its position 21, in the middle of a repeat,
        // rather than starting afresh.
        return head + QStringLiteral("bwpck653").repeated(10).mid(head.size()) + QStringLiteral("UA==") + index;
    }

    // Gives the editor what publishing reads apart from the build's files. It must run before
    // finished, and a test that wants another id, record or settings overrides them after this
    // call.
    static void prepare(bw_edit &editor, const QString &dir, e_pub type)
    {
        // The trailing slash matters, because folder names such as "build/" are appended to
        // data_path directly.
        editor.data_path = dir + QLatin1Char('/');
        // The hyphen is deliberate input: file names made from this id are expected to begin with
        // "c_1", while the settings message keeps "c-1".
        editor.content_id = QStringLiteral("c-1");
        editor.build_state.publish_type = type;
        // Quoted text in a Qt date format is copied as it stands, so these formats yield "short"
        // and "long" on whatever day the test runs, and the expected settings can be fixed
        // strings.
        editor.db_settings = bw_string(QStringLiteral("<date_format_short>'short'</date_format_short>"
                                                      "<date_format_long_day>'long'</date_format_long_day>"));
        editor.user_record = bw_string(QStringLiteral("<bwid>u1</bwid><first_name>Ann</first_name>"
                                                      "<last_name>Lee</last_name><username>al</username>"));
        editor.style.screen_width = 800;
        editor.style.screen_height = 600;
    }

private slots:
    // The pack's layout, worked through: a head in the place kept for it,
    // each file's Base64, then the index of where each stands; a name of two
    // characters or fewer is no page's and is left out.
    void pack_example()
    {
        QTemporaryDir dir;
        QVERIFY(bw_test::write_file(dir.path() + QStringLiteral("/a.html"), "abc"));
        // The file exists and has content, so its absence from the pack can only come from its
        // name, not from a failed read.
        QVERIFY(bw_test::write_file(dir.path() + QStringLiteral("/ab"), "left out"));
        QBuffer out;
        QVERIFY(out.open(QIODevice::ReadWrite));
        // Three bytes already in the device show that positions in the pack count from the pack's
        // own start: the page is still listed at 80 although it lies at 83 in the buffer.
        out.write("<p>");
        QVERIFY(bw_edit::write_pack(out, dir.path(), {QStringLiteral("/a.html"), QStringLiteral("/ab")}));
        const QString pack = QString::fromLatin1(out.data().mid(3));
        // The head's place takes 80, "abc" takes 4 as "YWJj", and the 41 bytes of index take 56 as
        // Base64, together 140. The device must also be left at the end of the pack, not at the
        // head that is filled in at the front, so that further writing follows on.
        QCOMPARE(out.pos(), qint64(3 + 140));
        QCOMPARE(pack.size(), 140);
        const QString head = QString::fromLatin1(QByteArray("84;56").toBase64()) + QStringLiteral("bwpckge281163");
        // "84;56" is five bytes and so eight characters of Base64, and the closing mark adds 13.
        QCOMPARE(head.size(), 21);
        QVERIFY(pack.startsWith(head));
        // The 59 characters from 21 up to 80 must be the untouched rest of the filler, which shows
        // that the head overwrote its place without moving what follows.
        QCOMPARE(pack.mid(21, 59), QStringLiteral("bwpck653").repeated(10).mid(21, 59));
        QCOMPARE(pack.mid(80, 4), QStringLiteral("YWJj"));
        QCOMPARE(QByteArray::fromBase64(pack.mid(84).toLatin1()), QByteArray("<bwf><f>a.html</f><s>80</s><l>4</l></bwf>"));
    }

    // A record's current number is used again while its versionN element is missing or empty,
    // otherwise the next one is taken. The numbers run from 0 to 999, and -1 means that none is
    // left: 999 is still given out when free, but 999 taken or a current number of 1000 gives -1.
    void version_number_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("number");
        QTest::newRow("no current version") << QString() << 0;
        QTest::newRow("current is free") << "<current_version>2</current_version>" << 2;
        QTest::newRow("next after taken") << "<current_version>3</current_version><version3>x</version3>" << 4;
        QTest::newRow("empty counts as free") << "<current_version>3</current_version><version3></version3>" << 3;
        QTest::newRow("last number") << "<current_version>999</current_version>" << 999;
        QTest::newRow("all taken") << "<current_version>999</current_version><version999>x</version999>" << -1;
        QTest::newRow("beyond the last") << "<current_version>1000</current_version>" << -1;
    }

    void version_number()
    {
        QFETCH(QString, record);
        QFETCH(int, number);
        bw_edit editor(nullptr, edit_fixture::spec, QString());
        editor.content_record = bw_string(record);
        QCOMPARE(editor.new_version_number(), number);
    }

    void preview_publication()
    {
        QTemporaryDir dir;
        bw_edit editor(nullptr, edit_fixture::spec, QString());
        prepare(editor, dir.path(), ep_publish_preview);
        // The dialog starts at 50 so that the return to 0 after the hand-over can be seen; a new
        // dialog would not show whether the value was reset.
        editor.build_state.progress_dialog = new QProgressDialog(&editor);
        editor.build_state.progress_dialog->setValue(50);
        QSignalSpy calls(&editor, &bw_edit::call_to_connection_signal);
        QVERIFY(editor.publish_to_station(finished(editor)));
        // The dialog stays for the upload, started again from nothing.
        QVERIFY(editor.build_state.progress_dialog);
        QCOMPARE(editor.build_state.progress_dialog->value(), 0);
        QCOMPARE(editor.build_state.progress_label_key, QStringLiteral("publish.build_msg_4"));
        QCOMPARE(calls.size(), 1);
        // The message names the upload, which is read a part at a time from a file.
        QVERIFY(calls.first().at(0).toString().startsWith(QStringLiteral("<bw_upload_source>")));
        // A preview has a fixed name without number or random part, so it can be compared whole.
        QCOMPARE(upload_of(calls.first().at(0).toString()), upload_text(QStringLiteral("c_1_preview")));
        QCOMPARE(calls.first().at(1).toInt(), -1000);
        // Once let go, its file is gone.
        QVERIFY(QDir(bw_edit::builds_folder()).entryList(QStringList{QStringLiteral("upload_*")}, QDir::Files).isEmpty());
        // A preview makes no version entry: the message only turns on preview_available for the
        // record. The change_list names the tags that change_data then supplies.
        QCOMPARE(editor.build_state.pending_settings_message,
                 QStringLiteral("<cmd>editor_c_edit_new_version_settings</cmd><content0><bwid>c-1</bwid>"
                                "<change_list><tag>preview_available</tag></change_list>"
                                "<change_data><preview_available>1</preview_available></change_data></content0>"));
        // A preview leaves no local copy; not even the folder for copies is created.
        QVERIFY(!QDir(dir.path() + QStringLiteral("/bwcontent")).exists());
    }

    void new_version_publication()
    {
        QTemporaryDir dir;
        bw_edit editor(nullptr, edit_fixture::spec, QString());
        prepare(editor, dir.path(), ep_publish_version);
        // Number 3 has an entry, so this publication has to become version 4 in the file name, the
        // entry and current_version alike.
        editor.content_record = bw_string(QStringLiteral("<current_version>3</current_version><version3>x</version3>"));
        QSignalSpy calls(&editor, &bw_edit::call_to_connection_signal);
        // A screen larger than one part of the local copy's enciphering.
        QString large = QStringLiteral("<bwid>s1</bwid>");
        // Three million characters, and more bytes than that because of the accented letters. The
        // running number makes each stretch different, so parts that are swapped or repeated can't
        // pass as equal, and two-byte letters may fall on a part's edge.
        for (int i = 0; large.size() < 3 * 1000 * 1000; ++i)
            large += QStringLiteral("\u00e9%1 ").arg(i);
        QVERIFY(editor.publish_to_station(finished(editor, large)));
        QCOMPARE(calls.size(), 1);
        const QString uploaded = upload_of(calls.first().at(0).toString());
        // The name carries random hexadecimal digits, so it can't be written down beforehand. It
        // is captured from the upload here, then required unchanged in the settings and in the
        // local copy's file name.
        const QRegularExpressionMatch name =
            QRegularExpression(QStringLiteral("^<upload_command>new_version</upload_command>"
                                              "<file_name>(c_1_v4__[0-9a-f]{8}(_[0-9a-f]{4}){3}_[0-9a-f]{12})</file_name>"))
                .match(uploaded);
        QVERIFY(name.hasMatch());
        const QString file = name.captured(1);
        QVERIFY(uploaded == upload_text(file, large));
        // The entry combines the three sources set up by prepare: the user record gives the
        // instigator, the date formats give name and date, and the style gives the size.
        // Publishing a version also sets preview_available back to 0.
        QCOMPARE(editor.build_state.pending_settings_message,
                 QStringLiteral("<cmd>editor_c_edit_new_version_settings</cmd><content0><bwid>c-1</bwid>"
                                "<change_list><tag>current_version</tag><tag>version4</tag>"
                                "<tag>preview_available</tag></change_list><change_data><version4>"
                                "<version_file>%1</version_file><version_name>short</version_name>"
                                "<version_instigator><in_id>u1</in_id><in_first_name>Ann</in_first_name>"
                                "<in_last_name>Lee</in_last_name><in_username>al</in_username></version_instigator>"
                                "<version_date>long</version_date><xsize>800</xsize><ysize>600</ysize></version4>"
                                "<current_version>4</current_version><preview_available>0</preview_available>"
                                "</change_data></content0>")
                     .arg(file));
        // The local copy deciphers to the edit files exactly.
        QFile copy(dir.path() + QStringLiteral("/bwcontent/") + file + QStringLiteral(".bwef"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy holds only the editable files, without the pack of pages. The same editor's
        // cipher reads it back, and the text must match across the borders of the enciphered
        // parts.
        QCOMPARE(editor.cipher.decrypt_to_string(copy.readAll()), edit_files(large));
    }

    // A station without date formats, or with one that makes no text or
    // makes elements, still gives the version a name and a date.
    void version_dates_without_the_station_formats_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::newRow("no formats") << QString();
        QTest::newRow("empty formats") << "<date_format_short></date_format_short><date_format_long_day></date_format_long_day>";
        QTest::newRow("blank formats") << "<date_format_short> </date_format_short><date_format_long_day> </date_format_long_day>";
        // Here the formats do produce text, but text with markup. Put into the message as it is,
        // "</version_date>" would end its element early, so these count as unusable just like the
        // blank ones.
        QTest::newRow("formats that make elements")
            << "<date_format_short>'<x>'yyyy</date_format_short><date_format_long_day>'</version_date>'</date_format_long_day>";
    }

    void version_dates_without_the_station_formats()
    {
        QFETCH(QString, settings);
        QTemporaryDir dir;
        bw_edit editor(nullptr, edit_fixture::spec, QString());
        prepare(editor, dir.path(), ep_publish_version);
        editor.db_settings = bw_string(settings);
        QVERIFY(editor.publish_to_station(finished(editor)));
        // The content record is empty in this test, so the first version gets number 0 and its
        // entry is version0.
        const bw_string version(bw_string(bw_string(editor.build_state.pending_settings_message).get_string(
                                              QStringLiteral("content0")))
                                    .get_string(QStringLiteral("change_data")));
        const bw_string entry(version.get_string(QStringLiteral("version0")));
        const QString name = entry.get_string(QStringLiteral("version_name"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$")).match(name).hasMatch(), qPrintable(name));
        // One day's difference is allowed because midnight may pass between publishing and this
        // check.
        QVERIFY2(qAbs(QDate::fromString(name, QStringLiteral("yyyy-MM-dd")).daysTo(QDate::currentDate())) <= 1,
                 qPrintable(name));
        const QString date = entry.get_string(QStringLiteral("version_date"));
        // Without Qt's Unicode option, \w matches ASCII characters only, so the day and month
        // names must be plain ASCII words.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\w+ \\d+ \\w+ \\d{4}, \\d\\d:\\d\\d$")).match(date).hasMatch(),
                 qPrintable(date));
        QCOMPARE(entry.get_string(QStringLiteral("xsize")), QStringLiteral("800"));
        // An element smuggled in through a format could repeat the tag, so it must appear exactly
        // once in the whole message.
        QCOMPARE(editor.build_state.pending_settings_message.count(QStringLiteral("<version_name>")), 1);
    }

    void refused_before_upload_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("told");
        QTest::newRow("numbers exhausted") << "<current_version>1000</current_version>" << "c-1"
                                           << "No version number is free for a new version; nothing was published.";
        // Settings without a content id would name no record on the station.
        QTest::newRow("no content id") << "<current_version>2</current_version>" << QString() << "No content";
    }

    void refused_before_upload()
    {
        QFETCH(QString, record);
        QFETCH(QString, content);
        QFETCH(QString, told);
        QTemporaryDir dir;
        // The warning is added to the editor's texts so that the expected message is known to the
        // test.
        bw_edit editor(nullptr, edit_fixture::spec + QStringLiteral("<publish_no_content_warning>No content</publish_no_content_warning>"), QString());
        prepare(editor, dir.path(), ep_publish_version);
        editor.content_id = content;
        editor.content_record = bw_string(record);
        editor.build_state.progress_dialog = new QProgressDialog(&editor);
        QSignalSpy calls(&editor, &bw_edit::call_to_connection_signal);
        QSignalSpy shown(&editor, &bw_edit::msg_display);
        QVERIFY(!editor.publish_to_station(finished(editor)));
        // A refusal has to come before anything leaves the editor: no signal to the connection,
        // one message to the user, the progress dialog gone, no settings waiting and no local
        // copy. Settings left behind would announce a version whose files were never uploaded.
        QCOMPARE(calls.size(), 0);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), told);
        QVERIFY(!editor.build_state.progress_dialog);
        QVERIFY(editor.build_state.pending_settings_message.isEmpty());
        QVERIFY(!QDir(dir.path() + QStringLiteral("/bwcontent")).exists());
    }

    // Handing the upload on may reconnect, and a reconnect may empty the
    // editor: the settings still name the record and version that were built.
    void settings_kept_whatever_the_upload_hand_over_does()
    {
        QTemporaryDir dir;
        bw_edit editor(nullptr, edit_fixture::spec, QString());
        prepare(editor, dir.path(), ep_publish_version);
        editor.content_record = bw_string(QStringLiteral("<current_version>3</current_version><version3>x</version3>"));
        // The handler runs inside publish_to_station, at the moment it emits the signal. The id
        // and the version number must therefore be read before the emit, and the settings must be
        // there after clear has run; otherwise the message would lose "c-1" or version 4.
        connect(&editor, &bw_edit::call_to_connection_signal, &editor, [&editor] { editor.clear(true); });
        QVERIFY(editor.publish_to_station(finished(editor)));
        const bw_string settings(editor.build_state.pending_settings_message);
        QCOMPARE(settings.get_string(QStringLiteral("content0.bwid")), QStringLiteral("c-1"));
        QCOMPARE(settings.get_string(QStringLiteral("content0.change_data.current_version")), QStringLiteral("4"));
        QVERIFY(settings.get_string(QStringLiteral("content0.change_data.version4.version_file"))
                    .startsWith(QStringLiteral("c_1_v4_")));
    }

    void station_takes_upload_then_settings_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("preview") << int(ep_publish_preview);
        QTest::newRow("new version") << int(ep_publish_version);
    }

    void station_takes_upload_then_settings()
    {
        QFETCH(int, type);
        // Made before the connection, which takes its data folder from it.
        bw_test::fresh_home home;
        home.create_editor_log();
        bw_test::station station;
        QVERIFY(station.started());
        bw_connect connection(nullptr,
                              QStringLiteral("<connection_id>c1</connection_id><connection_name>S</connection_name>"
                                             "<address>127.0.0.1</address><port>%1</port><username>admin</username>"
                                             "<password>secret</password>")
                                  .arg(station.port()),
                              3, home.data_folder(), QString());
        QSignalSpy available(&connection, &bw_connect::data_available_signal);
        // Looks through the signals recorded so far, so it can be asked repeatedly while waiting
        // and also finds a command that arrived earlier. The as_const keeps the loop from
        // detaching Qt's list.
        const auto seen = [&](const QString &command) {
            for (const QList<QVariant> &signal : std::as_const(available))
                if (signal.at(0).toString() == command)
                    return true;
            return false;
        };
        connection.change_state(cs_connected);
        // Publishing waits until the station has answered and the first synchronisation is over,
        // so the upload isn't mixed up with the traffic of connecting.
        QTRY_VERIFY(seen(QStringLiteral("status_information")) && !connection.sync_running);

        QTemporaryDir dir;
        bw_edit editor(nullptr, edit_fixture::spec, QString());
        prepare(editor, dir.path(), e_pub(type));
        // The host page's part: the upload goes out at once, the settings once it is complete.
        connect(&editor, &bw_edit::call_to_connection_signal, &connection, &bw_connect::send);
        // The settings wait for upload_complete, since they name a file the station must already
        // hold. They are cleared once sent, so a later upload_complete can't send the same
        // settings again.
        connect(&connection, &bw_connect::data_available_signal, &editor, [&](const QString &command, const QString &) {
            if (command != QLatin1String("upload_complete"))
                return;
            connection.send(editor.build_state.pending_settings_message, 180000);
            editor.build_state.pending_settings_message.clear();
        });
        QSignalSpy calls(&editor, &bw_edit::call_to_connection_signal);
        QVERIFY(editor.publish_to_station(finished(editor)));
        QCOMPARE(calls.size(), 1);
        // Copied now because the handler above empties the original as soon as the upload is
        // complete, which happens while the test waits below.
        const QString settings = editor.build_state.pending_settings_message;
        // The preview's name is fixed; a version's has a random part, so it is read from the
        // settings. The record is empty, hence version0.
        const QString name = type == ep_publish_preview
                                 ? QStringLiteral("c_1_preview")
                                 : bw_string(settings).get_string(QStringLiteral("content0.change_data.version0.version_file"));
        const QByteArray upload = upload_text(name).toUtf8();
        QVERIFY(settings.startsWith(QStringLiteral("<cmd>editor_c_edit_new_version_settings</cmd><content0>")));
        // The station logs an upload by its size and MD5. The size is that of the UTF-8 bytes, in
        // which the accented letter counts as two, not the number of characters.
        const QString upload_line =
            QStringLiteral("upload %1 ").arg(upload.size())
            + QString::fromLatin1(QCryptographicHash::hash(upload, QCryptographicHash::Md5).toHex());
        // The station's line holds the settings from content0 on, so the leading cmd element is
        // cut off.
        const QString settings_line = QStringLiteral("settings ") + settings.mid(settings.indexOf(QStringLiteral("<content0>")));
        QTRY_VERIFY_WITH_TIMEOUT(station.lines().contains(settings_line), 20000);
        // Needed before the comparison of order: indexOf gives -1 for a missing line, and -1 would
        // count as earlier than the settings.
        QVERIFY(station.lines().indexOf(upload_line) >= 0);
        QVERIFY(station.lines().indexOf(upload_line) < station.lines().indexOf(settings_line));
        QVERIFY(seen(QStringLiteral("upload_complete")));
    }

    void local_copy_only_for_a_plain_id()
    {
        QTemporaryDir dir;
        bw_edit editor(nullptr, edit_fixture::spec, QString());
        prepare(editor, dir.path() + QStringLiteral("/db"), ep_publish_version);
        // The folder is made beforehand so that a path through "bwcontent/.." could be resolved;
        // otherwise a copy might fail to appear merely because the folder was missing.
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/db/bwcontent")));
        editor.content_id = QStringLiteral("../x");
        // Publishing still succeeds with such an id; only the local copy is left out.
        QVERIFY(editor.publish_to_station(finished(editor)));
        // From db/bwcontent the id "../x" would lead into db, and from db into the folder above,
        // so all three levels are checked. Only files directly in each folder count, so the
        // build's own files under db/build don't disturb the result.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
        QCOMPARE(QDir(dir.path() + QStringLiteral("/db/bwcontent")).entryList(QDir::Files).size(), 0);
        QCOMPARE(QDir(dir.path() + QStringLiteral("/db")).entryList(QDir::Files).size(), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it; without that, the class's meta-object code would be missing when linking.
BW_TEST_MAIN(test_bw_edit_publish_station)
#include "test_bw_edit_publish_station.moc"
