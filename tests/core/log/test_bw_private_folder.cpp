// The folders of the user's data folder as another user of the machine would
// meet them: a folder left open to others, a link put in place of a folder on
// the way or of a file, and the sweep of old folders beside one in use. A
// single user cannot make a folder of another's; the rest is played here.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <sys/stat.h>
#include <sys/time.h>

#include "bw_test.h"
#include "core/log/bw_private_folder.h"
#include "core/text/bw_string.h"

namespace {
mode_t mode_of(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

bool set_mode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The folder's last change set back by so many days, as a folder long left looks.
bool age(const QString &path, int days)
{
    const qint64 then = QDateTime::currentSecsSinceEpoch() - qint64(days) * 24 * 60 * 60;
    const struct timeval times[2] = {{time_t(then), 0}, {time_t(then), 0}};
    return ::lutimes(QFile::encodeName(path).constData(), times) == 0;
}

QByteArray read(const QString &path)
{
    QFile file;
    return bw_private_folder::open_path(file, path, QIODevice::ReadOnly) ? file.readAll() : QByteArray("(refused)");
}
}

class test_bw_private_folder : public QObject
{
    Q_OBJECT

private slots:
    void made_for_the_owner_only();
    void nothing_is_taken_through_a_link_data();
    void nothing_is_taken_through_a_link();
    void a_folder_open_to_others_data();
    void a_folder_open_to_others();
    void a_file_of_the_folder_is_the_users_own();
    void a_name_cannot_lead_out();
    void the_sweep_spares_what_is_held();
    void outside_the_data_folder_as_named();
};

// The data folder and every folder made in it, on the way or for a file, are the owner's only.
void test_bw_private_folder::made_for_the_owner_only()
{
    bw_test::fresh_home home;
    const QString data = home.data_folder();
    QVERIFY(!QFileInfo::exists(data));
    QVERIFY(bw_string::make_folder(data + QStringLiteral("build/b1")));
    for (const QString &folder : {data, data + QStringLiteral("build"), data + QStringLiteral("build/b1")})
        QCOMPARE(mode_of(folder), mode_t(0700));
    bw_private_folder b1;
    QVERIFY2(b1.open(data + QStringLiteral("build/b1")), qPrintable(b1.why()));
    QFile file;
    QVERIFY2(b1.open_file(file, QStringLiteral("out/buttons/b.png"), QIODevice::WriteOnly), qPrintable(b1.why()));
    QCOMPARE(file.write("png"), qint64(3));
    file.close();
    // A file that comes in pieces: each after the last.
    QVERIFY2(b1.open_file(file, QStringLiteral("out/buttons/b.png"), QIODevice::Append), qPrintable(b1.why()));
    QCOMPARE(file.write("+"), qint64(1));
    file.close();
    QCOMPARE(mode_of(data + QStringLiteral("build/b1/out/buttons")), mode_t(0700));
    QCOMPARE(mode_of(data + QStringLiteral("build/b1/out/buttons/b.png")), mode_t(0600));
    QCOMPARE(read(data + QStringLiteral("build/b1/out/buttons/b.png")), QByteArray("png+"));
    QVERIFY(bw_string::write_file_atomically(data + QStringLiteral("build/b1/kept"), "k"));
    QCOMPARE(mode_of(data + QStringLiteral("build/b1/kept")), mode_t(0600));
}

void test_bw_private_folder::nothing_is_taken_through_a_link_data()
{
    QTest::addColumn<QString>("linked");  // below the data folder: made a link to a folder of the same contents elsewhere
    QTest::newRow("the builds' folder") << "build";
    QTest::newRow("a build's folder") << "build/b1";
    QTest::newRow("its screens' folder") << "build/b1/in";
}

// A link put where a folder stood, in front of a folder of the same contents:
// nothing is read through it, nothing written, nothing made.
void test_bw_private_folder::nothing_is_taken_through_a_link()
{
    QFETCH(QString, linked);
    bw_test::fresh_home home;
    const QString data = home.data_folder();
    QVERIFY(bw_string::make_folder(data + QStringLiteral("build/b1/in")));
    QVERIFY(bw_string::write_private_file(data + QStringLiteral("build/b1/in/screen_0"), "own"));
    QTemporaryDir elsewhere;
    const QString planted = elsewhere.filePath(QStringLiteral("planted"));
    const QString moved = data + linked;
    QVERIFY(QDir().rename(moved, planted));
    QVERIFY(bw_test::write_file(planted + QStringLiteral("/") + QString(QStringLiteral("build/b1/in/screen_0")).mid(linked.size() + 1),
                                "planted"));
    QVERIFY(QFile::link(planted, moved));
    QCOMPARE(read(data + QStringLiteral("build/b1/in/screen_0")), QByteArray("(refused)"));
    bw_private_folder folder;
    QVERIFY(!folder.open(data + QStringLiteral("build/b1/in")));
    QVERIFY(folder.met_link());
    QVERIFY2(folder.why().startsWith(data + linked + QStringLiteral(": ")), qPrintable(folder.why()));
    QVERIFY(!folder.open(data + QStringLiteral("build/b1/in"), true));
    QVERIFY(!bw_string::make_folder(data + QStringLiteral("build/b1/in/more")));
    QVERIFY(!bw_string::write_private_file(data + QStringLiteral("build/b1/in/screen_1"), "written"));
    QFile file;
    QVERIFY(!bw_private_folder::open_path(file, data + QStringLiteral("build/b1/in/screen_2"), QIODevice::WriteOnly));
    const QStringList there = QDir(planted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(!QFileInfo::exists(planted + QStringLiteral("/") + QString(QStringLiteral("build/b1/in/screen_1")).mid(linked.size() + 1)),
             qPrintable(there.join(QLatin1Char(','))));
    QVERIFY(!QFileInfo::exists(planted + QStringLiteral("/") + QString(QStringLiteral("build/b1/in/more")).mid(linked.size() + 1)));
}

void test_bw_private_folder::a_folder_open_to_others_data()
{
    QTest::addColumn<QString>("loose");
    QTest::addColumn<int>("mode");
    QTest::newRow("the data folder, all may write") << "" << 0777;
    QTest::newRow("the builds' folder, the group may write") << "build" << 0770;
    QTest::newRow("a build's folder, others may write") << "build/b1" << 0703;
}

// Another user may have written in a folder left open to them: it is not
// read from; the user's own program, making there, shuts it first.
void test_bw_private_folder::a_folder_open_to_others()
{
    QFETCH(QString, loose);
    QFETCH(int, mode);
    bw_test::fresh_home home;
    const QString data = home.data_folder();
    QVERIFY(bw_string::make_folder(data + QStringLiteral("build/b1")));
    QVERIFY(bw_string::write_private_file(data + QStringLiteral("build/b1/screen_0"), "own"));
    QVERIFY(set_mode(data + loose, mode_t(mode)));
    QCOMPARE(read(data + QStringLiteral("build/b1/screen_0")), QByteArray("(refused)"));
    bw_private_folder folder;
    QVERIFY(!folder.open(data + QStringLiteral("build/b1")));
    QVERIFY2(folder.why().contains(QStringLiteral("other users may write")), qPrintable(folder.why()));
    QVERIFY(!folder.met_link());
    QCOMPARE(mode_of(data + loose), mode_t(mode));
    // Making there shuts it, and it may be read again.
    QVERIFY(bw_string::make_folder(data + QStringLiteral("build/b1")));
    QCOMPARE(mode_of(data + loose), mode_t(0700));
    QCOMPARE(read(data + QStringLiteral("build/b1/screen_0")), QByteArray("own"));
}

// A file in the folder is read only as a plain file of the user's own that
// nobody else may write; a link at its name is neither read nor written through.
void test_bw_private_folder::a_file_of_the_folder_is_the_users_own()
{
    bw_test::fresh_home home;
    const QString folder = home.data_folder() + QStringLiteral("build/b1/");
    QVERIFY(bw_string::make_folder(folder));
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    QVERIFY(bw_test::write_file(target, "elsewhere"));
    QVERIFY(QFile::link(target, folder + QStringLiteral("linked")));
    QVERIFY(bw_test::write_file(folder + QStringLiteral("open"), "open"));
    QVERIFY(set_mode(folder + QStringLiteral("open"), 0666));
    QVERIFY(bw_test::write_file(folder + QStringLiteral("plain"), "plain"));
    QCOMPARE(read(folder + QStringLiteral("linked")), QByteArray("(refused)"));
    QCOMPARE(read(folder + QStringLiteral("open")), QByteArray("(refused)"));
    QCOMPARE(read(folder + QStringLiteral("plain")), QByteArray("plain"));
    QFile file;
    QString why;
    QVERIFY(!bw_private_folder::open_path(file, folder + QStringLiteral("linked"), QIODevice::WriteOnly, &why));
    QVERIFY2(why.contains(QStringLiteral("link")), qPrintable(why));
    QVERIFY(!bw_string::write_private_file(folder + QStringLiteral("linked"), "written"));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("elsewhere"));
}

void test_bw_private_folder::a_name_cannot_lead_out()
{
    bw_test::fresh_home home;
    bw_private_folder folder;
    QVERIFY(folder.open(home.data_folder() + QStringLiteral("build/b1"), true));
    QVERIFY(bw_test::write_file(home.data_folder() + QStringLiteral("build/secret"), "secret"));
    for (const char *name : {"../secret", "/etc/passwd", "a//b", "./x", ""}) {
        QFile file;
        QVERIFY2(!folder.open_file(file, QLatin1String(name), QIODevice::ReadOnly), name);
    }
    QVERIFY(!folder.make_new(QStringLiteral("..")));
    QVERIFY(!folder.make_new(QStringLiteral("a/b")));
}

// Old folders go, through no link, but never one that is held in use; new
// ones stay, and so does what a link points at.
void test_bw_private_folder::the_sweep_spares_what_is_held()
{
    bw_test::fresh_home home;
    const QString root = home.data_folder() + QStringLiteral("build/");
    QTemporaryDir elsewhere;
    QVERIFY(bw_test::write_file(elsewhere.filePath(QStringLiteral("keep/file")), "kept"));
    for (const char *name : {"old", "held", "new"})
        QVERIFY(bw_string::make_folder(root + QLatin1String(name) + QStringLiteral("/out"))
                && bw_string::write_private_file(root + QLatin1String(name) + QStringLiteral("/out/index.html"), "page"));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("keep")), root + QStringLiteral("old/out/link")));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("keep")), root + QStringLiteral("old_link")));
    QVERIFY(bw_string::write_private_file(root + QStringLiteral("upload_old"), "upload"));
    for (const char *name : {"old", "held", "old_link", "upload_old"})
        QVERIFY(age(root + QLatin1String(name), 2));
    bw_private_folder held;
    QVERIFY(held.open(root + QStringLiteral("held")));
    QVERIFY(held.hold());
    bw_private_folder builds;
    QVERIFY(builds.open(root));
    builds.sweep(QDateTime::currentDateTime().addDays(-1));
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
             (QStringList{"held", "new"}));
    QCOMPARE(read(root + QStringLiteral("held/out/index.html")), QByteArray("page"));
    QCOMPARE(read(elsewhere.filePath(QStringLiteral("keep/file"))), QByteArray("kept"));
    // Let go, it goes at the next sweep.
    held.close();
    builds.sweep(QDateTime::currentDateTime().addDays(-1));
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList{"new"});
}

// A folder the user chose outside the data folder is theirs to name, links and all.
void test_bw_private_folder::outside_the_data_folder_as_named()
{
    bw_test::fresh_home home;
    QTemporaryDir chosen;
    QVERIFY(set_mode(chosen.path(), 0777));
    QTemporaryDir real;
    QVERIFY(QFile::link(real.path(), chosen.filePath(QStringLiteral("named"))));
    QVERIFY(!bw_private_folder::in_data_folder(chosen.path()));
    QVERIFY(bw_private_folder::in_data_folder(home.data_folder()));
    QVERIFY(bw_private_folder::in_data_folder(home.data_folder() + QStringLiteral("build/../x")));
    QVERIFY(!bw_private_folder::in_data_folder(home.data_folder() + QStringLiteral("../.BrenwickOther")));
    QVERIFY(bw_string::write_file_atomically(chosen.filePath(QStringLiteral("named/page.html")), "page"));
    QCOMPARE(read(real.filePath(QStringLiteral("page.html"))), QByteArray("page"));
}

BW_TEST_GUILESS_MAIN(test_bw_private_folder)
#include "test_bw_private_folder.moc"
