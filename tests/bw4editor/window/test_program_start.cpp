// The built editor started as a user, a launcher or a debugger starts it: it
// runs as one process under its own name, so that process lists and monitors
// find it, and it starts through the dynamic loader as well.
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include "bw_test_main.h"

#include "bw_test.h"

namespace {
// Where the x86-64 C library keeps its loader; elsewhere the case is skipped.
const QString dynamic_loader = QStringLiteral("/lib64/ld-linux-x86-64.so.2");
const int start_ms = 60000;
}  // namespace

class test_program_start : public QObject
{
    Q_OBJECT

private slots:
    void one_process_under_its_own_name_data();
    void one_process_under_its_own_name();
};

void test_program_start::one_process_under_its_own_name_data()
{
    QTest::addColumn<bool>("through_loader");
    QTest::newRow("started by its name") << false;
    QTest::newRow("started through the dynamic loader") << true;
}

void test_program_start::one_process_under_its_own_name()
{
    QFETCH(bool, through_loader);
    if (through_loader && !QFile::exists(dynamic_loader))
        QSKIP("no x86-64 dynamic loader on this system");

    bw_test::fresh_home home;
    bw_test::program_folder program;
    const QString editor_file = program.file(QStringLiteral("bw4editor"));
    QVERIFY(QFile::copy(bw_test::built_program_folder() + QStringLiteral("/bw4editor"), editor_file));
    QFile::setPermissions(editor_file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const quint16 port = bw_test::free_port();
    QVERIFY(program.write(QStringLiteral("ports.txt"),
                          QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2"
                                         "</local_preview_port>")
                              .arg(port)
                              .arg(bw_test::free_port())
                              .toUtf8()));
    // No question about a station and no look for updates.
    QVERIFY(bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                                bw_test::encipher(QStringLiteral("<ignore_connection_size>1</ignore_connection_size>"
                                                                 "<do_not_check_for_updates>1</do_not_check_for_updates>"))));

    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The C library's own settings, as most users have them: none.
    environment.remove(QStringLiteral("GLIBC_TUNABLES"));
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.setWorkingDirectory(program.path());
    if (through_loader)
        editor.start(dynamic_loader, {editor_file});
    else
        editor.start(editor_file, {});
    QVERIFY(editor.waitForStarted());
    const bw_test::end_with_test end_program{editor};

    // The editor listens for a second start once its window is made: it has
    // got past everything its start does before.
    const auto listening = [port] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(1000);
    };
    QTRY_VERIFY_WITH_TIMEOUT(listening() || editor.state() == QProcess::NotRunning, start_ms);
    QVERIFY2(editor.state() == QProcess::Running, editor.readAll().constData());

    // Through the loader the kernel names the process after the loader.
    if (!through_loader) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(editor.processId()));
        QVERIFY(name.open(QIODevice::ReadOnly));
        QCOMPARE(name.readAll().trimmed(), QByteArray("bw4editor"));
    }
}

BW_TEST_MAIN(test_program_start)
#include "test_program_start.moc"
