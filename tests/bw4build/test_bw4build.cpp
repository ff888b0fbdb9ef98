// The installed build program, driven through a whole preview by a test that
// plays the editor: the link, the start message, the build with the
// installation's templates, and the preview server's screen selection.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include "bw_test_main.h"

#include "bw4editor/calc/bw_exam_calc.h"
#include "bw_test.h"
#include "bw_test_editor.h"
#include "bw_test_objects.h"
#include "core/link/bw_link.h"

namespace {
const int program_wait_ms = 20000;

QString screen(const QString &id, int type)
{
    return bw_test_editor::screen(id, type);
}

// A value that ends an attribute, names a placeholder the page fills and
// brings CSS of its own that covers the screen and loads another host's file.
QString hostile_value(int n)
{
    return QStringLiteral("\"zq%1__title__;position:fixed;inset:0;background:url(http://127.0.0.1:9/x)").arg(n);
}

// The style with every value of its own a hostile one ahead of what it held;
// css, names and text tags are the style's markup and stay. keys gets each
// value's dotted key and the number its hostile part carries.
QString hostile_style(const QString &record, const QString &path, QHash<QString, int> &keys)
{
    static const QRegularExpression element(QStringLiteral("<([a-z_0-9]+)>(.*?)</\\1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QStringList markup{"css", "editor_css", "name", "start_tag", "end_tag", "display"};
    QString result;
    qsizetype from = 0;
    for (auto m = element.globalMatch(record); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        const QString key = path + found.captured(1);
        QString value = found.captured(2);
        if (value.contains(QLatin1Char('<'))) {
            value = hostile_style(value, key + QLatin1Char('.'), keys);
        } else if (!markup.contains(found.captured(1))) {
            keys.insert(key, int(keys.size()));
            value += hostile_value(keys.value(key));
        }
        result += record.mid(from, found.capturedStart() - from) + QLatin1Char('<') + found.captured(1)
                  + QLatin1Char('>') + value + QStringLiteral("</") + found.captured(1) + QLatin1Char('>');
        from = found.capturedEnd();
    }
    return result + record.mid(from);
}
}

class test_bw4build : public QObject
{
    Q_OBJECT

private slots:
    void preview_end_to_end();
    void a_screen_larger_than_a_message_builds();
    void style_values_reach_no_page_data();
    void style_values_reach_no_page();
    void screens_come_only_from_the_users_own_folder_data();
    void screens_come_only_from_the_users_own_folder();
};

void test_bw4build::screens_come_only_from_the_users_own_folder_data()
{
    QTest::addColumn<bool>("linked");  // a link put in place, else left open to others
    QTest::addColumn<QString>("where");  // "builds", the folder of all builds, or below the build's own
    QTest::addColumn<QString>("said");  // empty: built
    // The user's own, left open: shut to others and read (what another user
    // planted there is theirs, and refused as such).
    QTest::newRow("the build's folder left open to others") << false << "" << "";
    QTest::newRow("the builds' folder left open to others") << false << "builds" << "";
    QTest::newRow("a link in place of the screens' folder") << true << "in" << "a link";
    QTest::newRow("a link in place of the builds' folder") << true << "builds" << "a link";
    QTest::newRow("a link in place of a screen") << true << "in/screen_0" << "a link";
}

// Another user of the machine cannot hand the build a screen of theirs: a
// link put in place of a folder or of a screen's file, and the build reads
// nothing there; it fails and says why, and no page holds the planted words.
// A folder on the way that others may write to is shut to them first.
void test_bw4build::screens_come_only_from_the_users_own_folder()
{
    QFETCH(bool, linked);
    QFETCH(QString, where);
    QFETCH(QString, said);
    bw_test::fresh_home home;
    bw_test_editor editor;
    QProcess program;
    editor.start_program(program, home.data_folder() + QStringLiteral("logs"));
    QTRY_COMPARE_WITH_TIMEOUT(editor.commands(), QStringList{QStringLiteral("build_ready")}, program_wait_ms);
    QFile specification_file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(specification_file.open(QIODevice::ReadOnly));
    const QString start = bw_test_editor::start({screen("a1", 0)}, QStringLiteral("<name>Own</name><bwid>X1</bwid><screen_list>a1</screen_list>"),
                                                QString(), QStringLiteral("<css>body{}</css>"), QString(),
                                                bw_test::decipher(specification_file.readAll()), QStringLiteral("2"));
    // The folder the start names, and what another user put in its place.
    const QString root = home.data_folder() + QStringLiteral("build");
    const QString build = root + QLatin1Char('/') + bw_string(start).get_string(QStringLiteral("bw_input_folder"));
    const QString path = where == QLatin1String("builds") ? root : build + (where.isEmpty() ? QString() : QLatin1Char('/') + where);
    QTemporaryDir elsewhere;
    if (!linked) {
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x7777)));
    } else {
        const QString theirs = elsewhere.filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().rename(path, theirs));
        const QString planted_screen = bw_test_editor::screen(QStringLiteral("a1"), 0) + QStringLiteral("<screen_id>planted words</screen_id>");
        QDirIterator files(theirs, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            QVERIFY(bw_test::write_file(files.next(), planted_screen.toUtf8()));
        if (QFileInfo(theirs).isFile())
            QVERIFY(bw_test::write_file(theirs, planted_screen.toUtf8()));
        QVERIFY(QFile::link(theirs, path));
    }
    editor.send(start);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.first(QStringLiteral("build_failed")).isEmpty() || !editor.first(QStringLiteral("build_finished")).isEmpty(),
                             program_wait_ms);
    if (said.isEmpty()) {
        QVERIFY(!editor.first(QStringLiteral("build_finished")).isEmpty());
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else {
        QCOMPARE(editor.first(QStringLiteral("build_finished")), QString());
        const QString info = bw_string(editor.first(QStringLiteral("build_failed"))).get_string(QStringLiteral("info"));
        QVERIFY2(info.contains(said), qPrintable(info));
    }
    editor.send(QStringLiteral("<cmd>close_down</cmd>"));
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, program_wait_ms);
}

void test_bw4build::preview_end_to_end()
{
    bw_test::fresh_home home;
    bw_test_editor editor;
    const QString style_folder = home.data_folder() + QStringLiteral("db-1/styles/plain/");
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral("tick.png"), QByteArray("\x89PNG", 4)));

    QProcess program;
    editor.start_program(program, home.data_folder() + QStringLiteral("logs"));
    QTRY_COMPARE_WITH_TIMEOUT(editor.commands(), QStringList{QStringLiteral("build_ready")}, program_wait_ms);

    // A normal screen, a preparation screen and a screen shown last.
    const QString content = QStringLiteral(
        "<name>Road \"test\"</name><bwid>X1</bwid><screen_list>a1,b2,c3</screen_list>"
        "<options_and_buttons><finish_button>1</finish_button><show_unfinished_menu>1</show_unfinished_menu>"
        "</options_and_buttons>");
    // The interface texts, as the editor reads them from its specification file; two
    // of them, standing both in markup and in the script, with quotes of a translation.
    QFile specification_file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(specification_file.open(QIODevice::ReadOnly));
    QString specification = bw_test::decipher(specification_file.readAll());
    for (const char *shipped : {"<screen_label>Screen</screen_label>", "<not_started>Not started</not_started>"})
        QVERIFY(specification.contains(QLatin1String(shipped)));
    specification.replace(QStringLiteral("<screen_label>Screen</screen_label>"), QStringLiteral("<screen_label>Screen \"n\"</screen_label>"));
    specification.replace(QStringLiteral("<not_started>Not started</not_started>"), QStringLiteral("<not_started>l'écran & co</not_started>"));
    editor.send(bw_test_editor::start({screen("a1", 0), screen("b2", 1), screen("c3", 3)}, content, style_folder,
                                      QStringLiteral("<css>body{}</css>"), QString(), specification,
                                      QStringLiteral("2")));
    QTRY_VERIFY_WITH_TIMEOUT(!editor.first(QStringLiteral("build_finished")).isEmpty(), program_wait_ms);
    QCOMPARE(editor.progress(), (QStringList{"7", "8", "9", "10", "11", "38", "66", "95"}));
    const QString finished = editor.first(QStringLiteral("build_finished"));
    QCOMPARE(bw_test_editor::plain_file_names(finished),
             QStringList({"blank.html", "screen_size.html", "buttons/tick.png", "q0.html", "p0.html", "q1.html"})
                 + bw_test_editor::closing_files());
    const QHash<QString, QByteArray> files = bw_test_editor::plain_files(finished);
    // Each file came in a message of its own.
    QCOMPARE(editor.file_messages, files.size());

    // What the preview server does with the frame page each time it serves it.
    s_individual_result attempt;
    attempt.screens_info = bw_string(bw_string::from_utf8_to_zero(files.value(QStringLiteral("screens_info"))));
    bw_exam_calc calc(nullptr);
    calc.select_screens(attempt);
    QCOMPARE(attempt.screen_number_list, QStringLiteral("0,1"));
    QString frame = QString::fromUtf8(files.value(QStringLiteral("index.html")));
    // The name shows as typed, quotes and all.
    QVERIFY(frame.contains(QStringLiteral("<title>Road &quot;test&quot;</title>")));
    frame.replace(QStringLiteral("__screen_number_list__"), attempt.screen_number_list);
    QVERIFY(frame.contains(QStringLiteral("screens: [0,1]")));

    const QString control = QString::fromUtf8(files.value(QStringLiteral("control.html")));
    QVERIFY(!control.contains(QStringLiteral("//")));
    QVERIFY(!control.contains(QStringLiteral("bw_author_notes")));
    QVERIFY(!control.contains(QStringLiteral("bw_position")));
    QVERIFY(control.contains(QStringLiteral("var g_screen_number_list = [0,1];")));
    QVERIFY(control.contains(QStringLiteral("id=\"bw_finish\"")));
    QVERIFY(control.contains(QStringLiteral("finished_question: 'Finish the exam now?'")));
    // Each text by the rule of where it stands: markup's in the menu, the script's in the script.
    QVERIFY(control.contains(QStringLiteral("aria-label=\"Screen &quot;n&quot;\"")));
    QVERIFY(control.contains(QStringLiteral("<option>l&#39;écran &amp; co</option>")));
    QVERIFY(control.contains(QStringLiteral("screen_label: 'Screen \\\"n\\\"'")));
    QVERIFY(control.contains(QStringLiteral("not_started: 'l\\'écran & co'")));
    QVERIFY(!QString::fromUtf8(files.value(QStringLiteral("control_preview.html"))).contains(QStringLiteral("id=\"bw_pause\"")));
    QVERIFY(editor.cipher.decrypt_to_string(files.value(QStringLiteral("control_data.bwc")))
                .contains(QStringLiteral("var bw_author_notes")));

    editor.send(QStringLiteral("<cmd>close_down</cmd>"));
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, program_wait_ms);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// A screen holding a picture larger than one message of the link carries
// builds: the screen is read from the file the editor left, and the picture
// comes to the editor in pieces, each a message well within the link's limit.
void test_bw4build::a_screen_larger_than_a_message_builds()
{
    bw_test::fresh_home home;
    bw_test_editor editor;
    QProcess program;
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(program_wait_ms);
    });
    editor.start_program(program, home.data_folder() + QStringLiteral("logs"));
    QTRY_COMPARE_WITH_TIMEOUT(editor.commands(), QStringList{QStringLiteral("build_ready")}, program_wait_ms);
    using namespace bw_test_objects;
    QByteArray picture(12 * 1000 * 1000, Qt::Uninitialized);
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 2654435761u) >> 24);
    picture.replace(0, 4, "\x89PNG");
    const QString rendered = QLatin1Char('<') + published(1) + QStringLiteral("_pic_image>") + QString::fromLatin1(picture.toBase64())
                             + QStringLiteral("</") + published(1) + QStringLiteral("_pic_image>");
    const QString screen_record = bw_test_objects::screen(QStringLiteral("a1"), 0, object(1, 3, box(10, 10, 300, 200)), rendered);
    QVERIFY(screen_record.toUtf8().size() > bw_link::most_body_size);
    QFile specification_file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(specification_file.open(QIODevice::ReadOnly));
    editor.send(bw_test_editor::start({screen_record}, QStringLiteral("<name>Large</name><screen_list>a1</screen_list>"), QString(),
                                      QString(), QString(), bw_test::decipher(specification_file.readAll()), QStringLiteral("2")));
    QTRY_VERIFY_WITH_TIMEOUT(!editor.first(QStringLiteral("build_finished")).isEmpty(), program_wait_ms);
    QVERIFY(editor.broken_pieces.isEmpty());
    const QString name = published(1) + QStringLiteral(".png");
    const auto built = std::find_if(editor.last_build.cbegin(), editor.last_build.cend(),
                                    [&name](const bw_test_editor::s_streamed &file) { return file.name == name; });
    QVERIFY(built != editor.last_build.cend());
    QCOMPARE(built->data.size(), picture.size());
    QVERIFY(built->data == picture);
    QVERIFY2(editor.largest_body <= bw_link::piece_size * 4 / 3 + 1024, qPrintable(QString::number(editor.largest_body)));
    QVERIFY(editor.file_messages >= int(picture.size() / bw_link::piece_size));
}

void test_bw4build::style_values_reach_no_page_data()
{
    QTest::addColumn<QString>("marks");
    QTest::newRow("score panels") << "2";
    QTest::newRow("percent") << "1";
}

// A style whose every value is hostile (each ends an attribute, names a
// placeholder the page fills and brings CSS of its own) builds pages that hold
// none of them: no value of the wrong kind reaches a page, by any road.
void test_bw4build::style_values_reach_no_page()
{
    QFETCH(QString, marks);
    bw_test::fresh_home home;
    bw_test_editor editor;
    QFile shipped(bw_test::built_program_folder() + QStringLiteral("/resources/pdb/styles/daylight/style.txt"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QString style = QString::fromUtf8(shipped.readAll());
    style.replace(QStringLiteral("<background>"), QStringLiteral("<background><suffix>.png</suffix>"));
    QHash<QString, int> keys;
    style = hostile_style(style, QString(), keys);
    QVERIFY(keys.size() > 40);
    const QString style_folder = home.data_folder() + QStringLiteral("db-1/styles/hostile/");
    QVERIFY(bw_test::write_file(style_folder + QStringLiteral("background.png"), QByteArray("\x89PNG", 4)));

    QProcess program;
    // A failed check leaves no build program behind.
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(program_wait_ms);
    });
    editor.start_program(program, home.data_folder() + QStringLiteral("logs"));
    QTRY_COMPARE_WITH_TIMEOUT(editor.commands(), QStringList{QStringLiteral("build_ready")}, program_wait_ms);
    using namespace bw_test_objects;
    const QString objects = object(1, 1, box(10, 10, 100, 20) + "<background_style>1</background_style><bwml>0<bws>0<bws>T</bwml>")
                            + object(2, 2, box(10, 40, 50, 50)) + object(3, 4, box(10, 100, 40, 40))
                            + object(4, 5, box(60, 100, 40, 40)) + object(5, 6, box(110, 100, 80, 30))
                            + object(6, 7, box(10, 150, 100, 20) + "<marks_array>a<q3m>1</marks_array>");
    const QString content = QStringLiteral(
        "<name>Styled</name><bwid>X1</bwid><screen_list>p0,q0</screen_list><options_and_buttons>"
        "<finish_button>1</finish_button><time_limit>1</time_limit><time_limit_show_countdown>1</time_limit_show_countdown>"
        "<show_unfinished_menu>1</show_unfinished_menu><show_confidence_menu>1</show_confidence_menu>"
        "<show_percent_or_score>%1</show_percent_or_score></options_and_buttons>").arg(marks);
    QFile specification_file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(specification_file.open(QIODevice::ReadOnly));
    editor.send(bw_test_editor::start({bw_test_objects::screen("p0", 1, object(7, 11, box(10, 10, 60, 30))),
                                       bw_test_objects::screen("q0", 0, objects)},
                                      content, style_folder, style, QString(),
                                      bw_test::decipher(specification_file.readAll()), QStringLiteral("2")));
    QTRY_VERIFY_WITH_TIMEOUT(!editor.first(QStringLiteral("build_finished")).isEmpty(), program_wait_ms);
    const QHash<QString, QByteArray> files = bw_test_editor::plain_files(editor.first(QStringLiteral("build_finished")));
    QVERIFY(files.contains(QStringLiteral("q0.html")) && files.contains(QStringLiteral("control.html")));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        if (!file.key().endsWith(QLatin1String(".html")))
            continue;
        const QString page = QString::fromUtf8(file.value());
        QVERIFY2(!page.contains(QStringLiteral("zq")), qPrintable(file.key() + QStringLiteral(": ") + page.mid(page.indexOf(QStringLiteral("zq")) - 40, 80)));
        QVERIFY2(!page.contains(QStringLiteral("url(")), qPrintable(file.key()));
    }
    editor.send(QStringLiteral("<cmd>close_down</cmd>"));
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, program_wait_ms);
}

BW_TEST_GUILESS_MAIN(test_bw4build)
#include "test_bw4build.moc"
