#ifndef BW_TEST_H
#define BW_TEST_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class bw_encrypt;

// What every test needs around the programs: a HOME of its own, a program
// folder of its own, enciphered fixtures made from plain text, and a way to
// run a case that must end the program in a child process.
namespace bw_test {

// A fresh, empty HOME for the life of the object; the previous one comes back after.
class fresh_home
{
public:
    fresh_home();
    ~fresh_home();
    QString path() const;
    QString data_folder() const;  // HOME/.Brenwick/
    QString editor_log() const;   // HOME/.Brenwick/logs/editor.log
    void create_editor_log() const;
    QString read_editor_log() const;

private:
    QTemporaryDir dir;
    QByteArray previous;
    bool had_previous;
};

// A program folder of the test's own, read by the core in place of the one
// beside the test binary while the object lives. It starts as a copy of the
// built data files (all of them, or only those named) and keeps its day logs
// in its own "logs/".
class program_folder
{
public:
    program_folder();
    explicit program_folder(const QStringList &copied);
    ~program_folder();
    QString path() const;
    QString file(const QString &name) const;
    bool write(const QString &name, const QByteArray &bytes) const;
    bool write_enciphered(const QString &name, const QString &plain) const;
    bool remove(const QString &name) const;
    QString day_log(const QString &tag) const;  // today's file of the kind, empty when none
    void clear_day_logs() const;

private:
    QTemporaryDir dir;
    void copy_built(const QStringList &names);
};

// A port on 127.0.0.1 that nothing listens on just now, and that no
// connection is given by the system meanwhile.
quint16 free_port();

// Writes a whole file, making its folder first.
bool write_file(const QString &path, const QByteArray &bytes);
// The permission bits of what stands at the path, a link not followed;
// (mode_t)-1 when nothing does. And setting them, as another program would.
unsigned int mode_of(const QString &path);
bool set_mode(const QString &path, unsigned int mode);

// A count of this process's input and output so far (/proc/self/io): "rchar"
// the bytes read, "wchar" those written, whatever their files; -1 where it
// cannot be read.
qint64 process_io(const char *field);

// The folder beside the test binaries, where the build puts the data files.
QString built_program_folder();

// The installation's cipher, read once per process from the built data files.
bw_encrypt &built_cipher();

// Enciphered with the installation's default keys, as the data files are.
QByteArray encipher(const QString &plain);
QString decipher(const QByteArray &enciphered);

// A download package as the station sends it: the text compressed, in Base64.
QString station_package(const QString &text);
// One chunk of a package that replaces a table's block (t_num the block
// number, or a negative code for settings and sync positions).
QString table_chunk(const QString &table, const QString &t_num, const QString &data);

// A program a test has started ends with the test, however the test ends:
// asked to stop, and stopped if it does not.
struct end_with_test
{
    QProcess &program;
    ~end_with_test();
};

// Runs this test binary again with BW_TEST_CHILD set to the mode; the child's
// main calls child_mode() to find it. For cases that end the program.
struct child_result
{
    QProcess::ExitStatus status;
    int exit_code;
    QByteArray output;  // standard output and error
};
// The arguments follow the test's name: a function of it ("<function>:<row>")
// runs alone in the child.
child_result run_child(const QString &mode, int timeout_ms = 60000, const QStringList &arguments = QStringList());
QString child_mode();
// The same child, run beside the test, which ends it when it chooses (a
// kill at a moment the test watches for); killed with the object if still running.
class running_child
{
public:
    explicit running_child(const QString &mode, const QStringList &arguments = QStringList());
    ~running_child();
    QProcess process;

private:
    QTemporaryDir child_temp;
};
// In a child: when the program stops, print the day log of the kind from the
// folder ("logged: " and its text) and the fatal message, for the parent to read.
void print_day_log_on_fatal(const program_folder &program, const QString &tag);

}  // namespace bw_test

#endif
