// The folders of the user's data folder as another user of the machine would
// meet them: a folder left open to others, a link put in place of a folder on
// the way or of a file, and the sweep of old folders beside one in use. A
// single user cannot make a folder of another's; the rest is played here.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <sys/stat.h>
#include <sys/time.h>

#include "bw_test.h"
#include "core/log/bw_private_folder.h"
#include "core/text/bw_string.h"

namespace {
using bw_test::mode_of;
using bw_test::set_mode;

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
    void the_data_folder_linked_is_followed_once_data();
    void the_data_folder_linked_is_followed_once();
    void a_refusal_is_told_once();
    void a_folder_swapped_for_a_link_during_writes_data();
    void a_folder_swapped_for_a_link_during_writes();
    void a_lock_is_the_systems_data();
    void a_lock_is_the_systems();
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
    // Made by an older program, or restored under another mask.
    QTest::newRow("the data folder, others may read") << "" << 0755;
    QTest::newRow("a build's folder, the group may read") << "build/b1" << 0750;
}

// A folder of the user's own left open to others is the user's all the same:
// read, it is shut to them first, read bits too, and what it holds is taken.
void test_bw_private_folder::a_folder_open_to_others()
{
    QFETCH(QString, loose);
    QFETCH(int, mode);
    bw_test::fresh_home home;
    const QString data = home.data_folder();
    QVERIFY(bw_string::make_folder(data + QStringLiteral("build/b1")));
    QVERIFY(bw_string::write_private_file(data + QStringLiteral("build/b1/screen_0"), "own"));
    QVERIFY(set_mode(data + loose, mode_t(mode)));
    QCOMPARE(read(data + QStringLiteral("build/b1/screen_0")), QByteArray("own"));
    QCOMPARE(mode_of(data + loose), mode_t(0700));
    QVERIFY2(bw_private_folder::told().isEmpty(), qPrintable(bw_private_folder::told().join(QLatin1Char('\n'))));
}

// A file in the folder is read only as a plain file of the user's own; one
// left open to others is shut to them as it is read. A link at its name is
// neither read nor written through.
void test_bw_private_folder::a_file_of_the_folder_is_the_users_own()
{
    bw_test::fresh_home home;
    const QString folder = home.data_folder() + QStringLiteral("build/b1/");
    QVERIFY(bw_string::make_folder(folder));
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    QVERIFY(bw_test::write_file(target, "elsewhere"));
    QVERIFY(QFile::link(target, folder + QStringLiteral("linked")));
    for (const auto &[name, mode] : {std::pair{"open", 0666}, std::pair{"readable", 0644}, std::pair{"plain", 0600}}) {
        QVERIFY(bw_test::write_file(folder + QLatin1String(name), name));
        QVERIFY(set_mode(folder + QLatin1String(name), mode_t(mode)));
        QCOMPARE(read(folder + QLatin1String(name)), QByteArray(name));
        QCOMPARE(mode_of(folder + QLatin1String(name)), mode_t(0600));
    }
    QCOMPARE(read(folder + QStringLiteral("linked")), QByteArray("(refused)"));
    // The editor's log, made by an older program readable by all: shut as it is written.
    home.create_editor_log();
    QVERIFY(set_mode(home.editor_log(), 0644));
    bw_string().log_event(ls_warning, QStringLiteral("an entry"), le_editor);
    QVERIFY(home.read_editor_log().contains(QStringLiteral("an entry")));
    QCOMPARE(mode_of(home.editor_log()), mode_t(0600));
    QFile file;
    QString why;
    QVERIFY(!bw_private_folder::open_path(file, folder + QStringLiteral("linked"), QIODevice::WriteOnly, &why));
    QVERIFY2(why.contains(QStringLiteral("link")), qPrintable(why));
    QVERIFY(!bw_string::write_private_file(folder + QStringLiteral("linked"), "written"));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("elsewhere"));
    // Told, with where it stands.
    QVERIFY2(bw_private_folder::told().join(QLatin1Char('\n')).contains(folder + QStringLiteral("linked")),
             qPrintable(bw_private_folder::told().join(QLatin1Char('\n'))));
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

void test_bw_private_folder::the_data_folder_linked_is_followed_once_data()
{
    QTest::addColumn<bool>("moved");  // the folder with what it holds moved, or a fresh folder linked
    QTest::newRow("a fresh folder elsewhere") << false;
    QTest::newRow("the folder moved to another disk and linked back") << true;
}

// The data folder is a link to a folder of the user's own: followed, once,
// and held from then on. What is made there lands in the folder it led to,
// also after the link is pointed at another folder.
void test_bw_private_folder::the_data_folder_linked_is_followed_once()
{
    QFETCH(bool, moved);
    bw_test::fresh_home home;
    const QString data = home.data_folder();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("Brenwick"));
    if (moved) {
        QVERIFY(bw_string::make_folder(data));
        QVERIFY(bw_string::write_private_file(data + QStringLiteral("configuration.bwc"), "kept"));
        QVERIFY(QDir().rename(data, target));
    } else {
        QVERIFY(QDir().mkpath(target));
    }
    QVERIFY(set_mode(target, 0755));
    QVERIFY(QFile::link(target, data.chopped(1)));
    QVERIFY(bw_private_folder::take_data_folder());
    QCOMPARE(mode_of(target), mode_t(0700));
    QCOMPARE(read(data + QStringLiteral("configuration.bwc")), moved ? QByteArray("kept") : QByteArray("(refused)"));
    QVERIFY(bw_string::make_folder(data + QStringLiteral("personal_db/users")));
    QVERIFY(bw_string::write_private_file(data + QStringLiteral("personal_db/users/users0.bwdb"), "row"));
    QCOMPARE(read(target + QStringLiteral("/personal_db/users/users0.bwdb")), QByteArray("row"));

    // Pointed elsewhere since: the folder taken stays the one written.
    QTemporaryDir other;
    QVERIFY(QFile::remove(data.chopped(1)));
    QVERIFY(QFile::link(other.path(), data.chopped(1)));
    QVERIFY(bw_string::write_private_file(data + QStringLiteral("configuration.bwc"), "again"));
    QCOMPARE(read(target + QStringLiteral("/configuration.bwc")), QByteArray("again"));
    QCOMPARE(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(bw_private_folder::told().isEmpty());
}

// A refusal is told to the log and to the teller, once for each thing refused.
void test_bw_private_folder::a_refusal_is_told_once()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    QStringList heard;
    bw_private_folder::set_teller([&heard](const QString &refusal) { heard << refusal; });
    const auto unset = qScopeGuard([] { bw_private_folder::set_teller(nullptr); });
    QTemporaryDir elsewhere;
    QVERIFY(bw_string::make_folder(home.data_folder() + QStringLiteral("build")));
    QVERIFY(QFile::link(elsewhere.path(), home.data_folder() + QStringLiteral("build/b1")));
    for (int i = 0; i < 2; ++i)
        QVERIFY(!bw_string::write_private_file(home.data_folder() + QStringLiteral("build/b1/page.html"), "page"));
    QCOMPARE(heard.size(), 1);
    QVERIFY2(heard.first().startsWith(home.data_folder() + QStringLiteral("build/b1: ")), qPrintable(heard.first()));
    QCOMPARE(bw_private_folder::told(), heard);
    QVERIFY(home.read_editor_log().contains(heard.first()));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // The data folder itself, a link that leads nowhere: refused, and told.
    QVERIFY(QDir(home.data_folder()).removeRecursively());
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("gone")), home.data_folder().chopped(1)));
    QString why;
    QVERIFY(!bw_private_folder::take_data_folder(&why));
    QVERIFY2(why.contains(QStringLiteral("link")), qPrintable(why));
    QVERIFY(!bw_string::make_folder(home.data_folder() + QStringLiteral("personal_db")));
    QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("gone"))));
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard.last(), why);
}

void test_bw_private_folder::a_folder_swapped_for_a_link_during_writes_data()
{
    QTest::addColumn<bool>("in_data");  // a build's folder below the data folder, or an export's a user chose
    QTest::addColumn<QString>("swapped");  // below the folder held; "" for the folder held itself
    QTest::newRow("an export's folder below") << false << "buttons";
    QTest::newRow("an export's folder itself") << false << "";
    QTest::newRow("a build's folder below") << true << "buttons";
    QTest::newRow("a build's folder itself") << true << "";
}

// Twenty files written below a folder held open, as an export writes its
// pages; after the fifth, another user moves a folder away and puts a link
// to the victim's folder in its place. Nothing lands in the victim's folder:
// the folder held stays the one written, and below it no link is followed.
void test_bw_private_folder::a_folder_swapped_for_a_link_during_writes()
{
    QFETCH(bool, in_data);
    QFETCH(QString, swapped);
    bw_test::fresh_home home;
    QTemporaryDir chosen;
    QTemporaryDir victim;
    const QString root = in_data ? home.data_folder() + QStringLiteral("build/b1") : chosen.filePath(QStringLiteral("export"));
    bw_private_folder folder;
    QVERIFY2(folder.open(root, true), qPrintable(folder.why()));
    const QString at = root + (swapped.isEmpty() ? QString() : QLatin1Char('/') + swapped);
    const QString moved = chosen.filePath(QStringLiteral("moved"));
    int written = 0;
    bw_private_folder::before_write = [&](const QString &) {
        if (written++ != 5)
            return;
        QVERIFY(QDir().mkpath(at));
        QVERIFY(QDir().rename(at, moved));
        QVERIFY(QFile::link(victim.path(), at));
    };
    const auto unset = qScopeGuard([] { bw_private_folder::before_write = nullptr; });
    QStringList refused;
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("buttons/b%1.png").arg(i);
        const QByteArray bytes = "png";
        const bw_string::s_written result =
            folder.write_file(name, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); }, false);
        if (!result.ok())
            refused << name;
    }
    QCOMPARE(QDir(victim.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    if (swapped.isEmpty()) {
        // The folder held was moved whole: every file is in it.
        QCOMPARE(refused, QStringList());
        QCOMPARE(QDir(moved + QStringLiteral("/buttons")).entryList(QDir::Files).size(), 20);
    } else {
        // Those after the swap are refused: a link stands on their way.
        QCOMPARE(refused.size(), 15);
        QCOMPARE(QDir(moved).entryList(QDir::Files).size(), 5);
    }
}

void test_bw_private_folder::a_lock_is_the_systems_data()
{
    QTest::addColumn<QByteArray>("left");  // what the lock file holds, left by an editor killed
    QTest::addColumn<int>("mode");
    QTest::newRow("empty, killed between making it and writing it") << QByteArray() << 0644;
    QTest::newRow("a process's number, since gone") << QByteArray("999999\nbw4editor\nhost\n") << 0600;
}

// A lock file left behind holds nothing: its holder is gone, and the lock is
// taken at once. One held by a living holder is waited for no longer than
// the limit, and taken once let go. The file is the owner's only.
void test_bw_private_folder::a_lock_is_the_systems()
{
    QFETCH(QByteArray, left);
    QFETCH(int, mode);
    bw_test::fresh_home home;
    const QString folder_path = home.data_folder() + QStringLiteral("db-1/");
    QVERIFY(bw_string::make_folder(folder_path));
    QVERIFY(bw_test::write_file(folder_path + QStringLiteral("kept_lock_ab"), left));
    QVERIFY(set_mode(folder_path + QStringLiteral("kept_lock_ab"), mode_t(mode)));
    bw_private_folder folder;
    QVERIFY(folder.open(folder_path));
    bw_file_lock first;
    QString why;
    QVERIFY2(first.take(folder, QStringLiteral("kept_lock_ab"), 0, &why), qPrintable(why));
    QCOMPARE(mode_of(folder_path + QStringLiteral("kept_lock_ab")), mode_t(0600));
    bw_file_lock second;
    QVERIFY(!second.take(folder, QStringLiteral("kept_lock_ab"), 20, &why));
    QVERIFY2(why.contains(QStringLiteral("held")), qPrintable(why));
    first.release();
    QVERIFY2(second.take(folder, QStringLiteral("kept_lock_ab"), 0, &why), qPrintable(why));
    // Never through a link at its name.
    QTemporaryDir elsewhere;
    QVERIFY(bw_test::write_file(elsewhere.filePath(QStringLiteral("victim")), "victim"));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("victim")), folder_path + QStringLiteral("kept_lock_cd")));
    bw_file_lock linked;
    QVERIFY(!linked.take(folder, QStringLiteral("kept_lock_cd"), 0));
    QCOMPARE(read(elsewhere.filePath(QStringLiteral("victim"))), QByteArray("victim"));
}

BW_TEST_GUILESS_MAIN(test_bw_private_folder)
#include "test_bw_private_folder.moc"
