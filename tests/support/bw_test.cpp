/*
 * Builds the surroundings of a test: a throwaway HOME and program folder, enciphered fixtures, a
 * free port, file helpers, and children that run this same executable again. A program_folder
 * fills a temporary folder from the built data files, then points bw_string at it; the cipher
 * behind the fixtures turns that setting to the built folder while it initializes and then puts it
 * back. HOME, the bw_string setting and the message handler belong to the whole process, so they
 * also affect code that never sees these objects.
 */
#include "bw_test.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>

#include <cstdio>

#include <sys/stat.h>

#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

namespace bw_test {

fresh_home::fresh_home()
    : previous(qgetenv("HOME")), had_previous(qEnvironmentVariableIsSet("HOME"))
{
    qputenv("HOME", QFile::encodeName(dir.path()));
}

fresh_home::~fresh_home()
{
    // An empty HOME and an unset one are different states, so the flag decides which comes back.
    // This runs before the member dir is destroyed, so HOME no longer names the folder when it is
    // removed.
    if (had_previous)
        qputenv("HOME", previous);
    else
        qunsetenv("HOME");
}

QString fresh_home::path() const
{
    return dir.path();
}

QString fresh_home::data_folder() const
{
    return dir.path() + QStringLiteral("/.Brenwick/");
}

QString fresh_home::editor_log() const
{
    return data_folder() + QStringLiteral("logs/editor.log");
}

void fresh_home::create_editor_log() const
{
    // Opening with WriteOnly truncates, so a log that is already there is emptied.
    QDir().mkpath(data_folder() + QStringLiteral("logs"));
    QFile file(editor_log());
    file.open(QIODevice::WriteOnly);
}

QString fresh_home::read_editor_log() const
{
    QFile file(editor_log());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

program_folder::program_folder()
{
    copy_built(QDir(built_program_folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot));
}

program_folder::program_folder(const QStringList &copied)
{
    copy_built(copied);
}

namespace {
void copy_tree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copy_tree(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    }
}
}

void program_folder::copy_built(const QStringList &names)
{
    const QString built = built_program_folder();
    for (const QString &name : names) {
        // Folders normally carry execute permission too, so isDir() is asked first. The executable
        // test covers the names given here, not the files inside a copied folder.
        const QFileInfo source(built + QLatin1Char('/') + name);
        // Data only: the binaries stay where they are.
        if (source.isDir())
            copy_tree(source.filePath(), file(name));
        else if (!source.isExecutable())
            QFile::copy(source.filePath(), file(name));
    }
    QDir().mkpath(file(QStringLiteral("logs")));
    // Written after the copying, so that it replaces a settings.txt that came with the built
    // files.
    write(QStringLiteral("settings.txt"),
          QStringLiteral("<default_path>%1/</default_path>\n").arg(dir.path()).toUtf8());
    bw_string::set_program_folder(dir.path());
}

program_folder::~program_folder()
{
    // This clears the setting and does not bring back an earlier folder: of two objects alive at
    // once, the first to go also ends the other's hold on bw_string.
    bw_string::set_program_folder(QString());
}

QString program_folder::path() const
{
    return dir.path();
}

QString program_folder::file(const QString &name) const
{
    return dir.path() + QLatin1Char('/') + name;
}

bool program_folder::write(const QString &name, const QByteArray &bytes) const
{
    // Replaces the whole file and counts a short write as a failure. Unlike write_file() it makes
    // no folder, so a name with a subfolder needs that folder to exist, as "logs" does.
    QFile out(file(name));
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

bool program_folder::write_enciphered(const QString &name, const QString &plain) const
{
    return write(name, encipher(plain));
}

bool program_folder::remove(const QString &name) const
{
    return QFile::remove(file(name));
}

QString program_folder::day_log(const QString &tag) const
{
    // The name is built from the date at the moment of the call, so a log begun before midnight is
    // not found after it.
    QFile log(file(QStringLiteral("logs/") + tag + QLatin1Char('_')
                   + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                   + QStringLiteral(".bwlog")));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(log.readAll());
}

void program_folder::clear_day_logs() const
{
    QDir logs(file(QStringLiteral("logs")));
    for (const QString &name : logs.entryList(QDir::Files))
        logs.remove(name);
}

// A program the test starts listens on the port a while later (on a busy
// machine, seconds later). A port of the range the system hands out by itself
// may meanwhile go to any connection on the machine, and the program's listen
// then fails: the port comes from below that range, where only a program that
// asks for that very number takes it.
quint16 free_port()
{
    int handed_out_from = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        bool read = false;
        // The file holds two numbers parted by a tab; simplified() turns the tab into a space, so
        // "32768\t60999\n" gives 32768. If it cannot be read, the preset value stays.
        const int first = QString::fromLatin1(range.readAll().simplified()).section(QLatin1Char(' '), 0, 0).toInt(&read);
        if (read)
            handed_out_from = first;
    }
    const int lowest = 10000;
    QTcpServer probe;
    // With a range from 32768, bounded() gives 0 to 22767, so the port lies between 10000 and
    // 32767. If 1000 numbers or fewer lie below the range, the loop is skipped. Returning destroys
    // the probe, which closes the port for the caller's program.
    for (int attempt = 0; handed_out_from - lowest > 1000 && attempt < 1000; ++attempt) {
        const quint16 port = quint16(lowest + QRandomGenerator::global()->bounded(handed_out_from - lowest));
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    // Last resort: port 0 lets the system choose, so this port does come from its own range.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

qint64 process_io(const char *field)
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole field name match: "write" does not pick up "write_bytes: 4096",
    // while "write_bytes" yields 4096.
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().toLongLong();
    return -1;
}

unsigned int mode_of(const QString &path)
{
    struct stat info;
    // The mask leaves at most 07777, so the value for failure cannot be mistaken for a mode.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : unsigned(-1);
}

bool set_mode(const QString &path, unsigned int mode)
{
    // chmod() follows a symbolic link, while mode_of() reports on the link itself.
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

QString built_program_folder()
{
    return QCoreApplication::applicationDirPath();
}

bw_encrypt &built_cipher()
{
    static bw_encrypt cipher;
    // The cipher reads its files from the current program folder, so the built one is set just for
    // initialize(), even while a program_folder lives. If the built folder was already in force,
    // the setting is cleared afterwards instead of being fixed to that path.
    if (cipher.not_initialized) {
        const QString previous = bw_string::program_folder();
        bw_string::set_program_folder(built_program_folder());
        cipher.initialize();
        bw_string::set_program_folder(previous == built_program_folder() ? QString() : previous);
    }
    return cipher;
}

QByteArray encipher(const QString &plain)
{
    return built_cipher().encrypt_string(plain);
}

QString decipher(const QByteArray &enciphered)
{
    return built_cipher().decrypt_to_string(enciphered);
}

QString station_package(const QString &text)
{
    // qCompress() puts a four-byte length before the zlib data, so the reader needs qUncompress()
    // or must skip those bytes.
    return QString::fromLatin1(qCompress(text.toUtf8()).toBase64());
}

QString table_chunk(const QString &table, const QString &t_num, const QString &data)
{
    // The three values go into one arg() call, which replaces them in a single pass: a "%1" inside
    // the table data stays as it is. Chained calls would substitute it.
    return QStringLiteral("<bw_chunk><transfer>table</transfer><table_type>%1</table_type><t_num>%2</t_num>"
                          "<table_data>%3</table_data></bw_chunk>")
        .arg(table, t_num, data);
}

end_with_test::~end_with_test()
{
    // The program is held by reference, so declare this object after its QProcess; it is then
    // destroyed first.
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
    }
}

running_child::running_child(const QString &mode, const QStringList &extra)
{
    // Copied at this moment, so the child inherits a HOME that a fresh_home has set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BW_TEST_CHILD"), mode);
    // A child that dies on purpose never removes its temporary folders: give
    // it a temporary folder of its own, which goes when the child is done.
    if (child_temp.isValid())
        environment.insert(QStringLiteral("TMPDIR"), child_temp.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // In a folder's shared executable the child names its test as the parent was started.
    QStringList arguments;
    if (!qEnvironmentVariableIsEmpty("BW_TEST_NAME"))
        arguments << qEnvironmentVariable("BW_TEST_NAME");
    arguments << extra;
    process.start(QCoreApplication::applicationFilePath(), arguments);
}

running_child::~running_child()
{
    // The child must be over before the members go: child_temp is declared after process, so it is
    // destroyed first, and its folder with it.
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(30000);
}

child_result run_child(const QString &mode, int timeout_ms, const QStringList &extra)
{
    running_child child(mode, extra);
    // A child still running at the end of its time has not passed.
    if (!child.process.waitForFinished(timeout_ms) && child.process.state() != QProcess::NotRunning) {
        // waitForFinished() also returns false for a process that has already ended, which is why
        // the state is checked too. What the child printed before the kill is kept ahead of the
        // added message.
        child.process.kill();
        child.process.waitForFinished();
        return child_result{QProcess::CrashExit, -1,
                            child.process.readAll() + "\nThe child did not end within "
                                + QByteArray::number(timeout_ms) + " ms.\n"};
    }
    return child_result{child.process.exitStatus(), child.process.exitCode(), child.process.readAll()};
}

QString child_mode()
{
    return qEnvironmentVariable("BW_TEST_CHILD");
}

namespace {
const program_folder *fatal_program = nullptr;
QString fatal_tag;
}

void print_day_log_on_fatal(const program_folder &program, const QString &tag)
{
    // Only the address is kept, so the folder object must live until the fatal message arrives. It
    // is held at file level because Qt takes a plain function pointer, which a capturing lambda
    // cannot become.
    fatal_program = &program;
    fatal_tag = tag;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        // Every other message is dropped while this handler is installed.
        if (type != QtFatalMsg)
            return;
        // The log is read here because Qt aborts the program once the handler returns from a fatal
        // message.
        fprintf(stderr, "logged: %s\n%s\n", qPrintable(fatal_program->day_log(fatal_tag)),
                qPrintable(message));
        fflush(stderr);
    });
}

}  // namespace bw_test
