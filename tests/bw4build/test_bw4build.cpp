// The installed build program, driven through a whole preview by a test that
// plays the editor: the link, the start message, the build with the
// installation's templates, and the preview server's screen selection.
#include <QProcess>
#include "bw_test_main.h"

#include "bw4editor/calc/bw_exam_calc.h"
#include "bw_test.h"
#include "bw_test_editor.h"
#include "core/link/bw_link.h"

namespace {
const int program_wait_ms = 20000;

QString screen(const QString &id, int type)
{
    return bw_test_editor::screen(id, type);
}
}

class test_bw4build : public QObject
{
    Q_OBJECT

private slots:
    void preview_end_to_end();
};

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
        "<options_and_buttons><finish_button>1</finish_button></options_and_buttons>");
    // The interface texts, as the editor reads them from its specification file.
    QFile specification_file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(specification_file.open(QIODevice::ReadOnly));
    const QString specification = bw_test::decipher(specification_file.readAll());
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
    QVERIFY(!QString::fromUtf8(files.value(QStringLiteral("control_preview.html"))).contains(QStringLiteral("id=\"bw_pause\"")));
    QVERIFY(editor.cipher.decrypt_to_string(files.value(QStringLiteral("control_data.bwc")))
                .contains(QStringLiteral("var bw_author_notes")));

    editor.send(QStringLiteral("<cmd>close_down</cmd>"));
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, program_wait_ms);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

BW_TEST_GUILESS_MAIN(test_bw4build)
#include "test_bw4build.moc"
