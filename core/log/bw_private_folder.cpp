/*
 * Reaches folders and files one name at a time from an open descriptor, so that a link put in the
 * way is met and judged instead of silently followed. open or open_chosen must come first: it sets
 * the handle and decides whether the strict rule of the data folder or the looser one of a chosen
 * folder holds. walk and step then go down a relative name, and take checks owner and mode where
 * the rule is strict. The two root folders and the list of refusals told are shared by the whole
 * process. A failure leaves its words in refusal and its kind in flags such as link_met, which
 * later calls overwrite.
 */
#include "core/log/bw_private_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Called by write_file once the name has passed its check and before the walk, so whatever it
// changes on the disk is still met by the checks that follow.
std::function<void(const QString &)> bw_private_folder::before_write;

namespace {
// O_NOFOLLOW guards only the last name of a path, which is why folders are opened name by name.
// Together with O_DIRECTORY a link may fail as ENOTDIR or as ELOOP, so callers look at the name
// again to tell a link from a file.
const int folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
const mode_t open_to_others = S_IRWXG | S_IRWXO;

QString system_words(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Takes errno as it stands, so a caller with another system call still to make keeps the number or
// the words first.
QString system_words()
{
    return system_words(errno);
}

// A folder held as the data folder is, taken once: its path as named, and its descriptor.
struct s_held_root
{
    QString path;
    // -1 while the root is not open; root_descriptor opens it at the next use.
    int fd = -1;
};

s_held_root &held_data()
{
    static s_held_root held;
    return held;
}

// The databases root where the installation sets it apart from the data
// folder; no path when it lies in the data folder.
s_held_root &held_databases()
{
    static s_held_root held;
    return held;
}

// The slash is part of the comparison so that /home/u/data2 does not count as lying in
// /home/u/data. An empty root holds nothing, which is how a databases root that was not set apart
// drops out.
bool lies_in(const QString &cleaned, const QString &root)
{
    return !root.isEmpty() && (cleaned == root || cleaned.startsWith(root + QLatin1Char('/')));
}

// What refuse_told shares across all folders: told keeps the refusals in order, known keeps the
// same words from being told twice, and busy keeps the telling from entering itself.
struct s_telling
{
    QStringList told;
    QSet<QString> known;
    std::function<void(const QString &)> teller;
    bool busy = false;
};

s_telling &telling()
{
    static s_telling state;
    return state;
}

// The names a folder holds, read once before any of them is changed.
QList<QByteArray> names_of(int folder)
{
    // A folder that cannot be listed gives the same empty list as an empty one, so callers that
    // change its contents then leave them as they are.
    QList<QByteArray> names;
    // closedir closes the descriptor it was given, so the listing works on a duplicate and the
    // caller's stays open. The duplicate shares its read position with the original, hence the
    // rewind before reading.
    const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return names;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
}

// Everything below the folder, through no link: a link is removed, never followed.
void remove_below(int folder)
{
    for (const QByteArray &name : names_of(folder)) {
        struct stat info;
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // Should a link take the folder's place after the look above, this open fails and
            // nothing behind the link is entered.
            const int below = ::openat(folder, name.constData(), folder_flags);
            if (below >= 0) {
                // The contents go first, since AT_REMOVEDIR takes only an empty folder. Failures
                // are not reported from here; remove_tree learns of them when its own removal of
                // the top folder fails.
                remove_below(below);
                ::close(below);
            }
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.constData(), 0);
        }
    }
}

// Every folder and file below the folder, of the user's own, shut to others.
void shut_below(int folder)
{
    for (const QByteArray &name : names_of(folder)) {
        struct stat info;
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid())
            continue;
        if (S_ISDIR(info.st_mode)) {
            const int below = ::openat(folder, name.constData(), folder_flags);
            if (below >= 0) {
                ::fchmod(below, S_IRWXU);
                // The folder is shut before it is gone into, so others can no longer reach the
                // files below by path while these are still being worked through.
                shut_below(below);
                ::close(below);
            }
        } else if (S_ISREG(info.st_mode) && (info.st_mode & open_to_others) != 0) {
            // O_NONBLOCK keeps the open from waiting should a pipe have taken the file's place
            // since the look. The mode set is the one seen then, cut to the owner's bits: 0644
            // becomes 0600 and 0755 becomes 0700.
            const int file = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            if (file >= 0) {
                ::fchmod(file, info.st_mode & S_IRWXU);
                ::close(file);
            }
        }
    }
}

// 64 random bits in base 36 add at most 13 letters and digits. Two equal names are unlikely but
// not ruled out, so the files are made with O_EXCL.
QByteArray temporary_name(const char *start)
{
    return start + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}
}

bw_private_folder::~bw_private_folder()
{
    close();
}

void bw_private_folder::close()
{
    if (handle >= 0)
        ::close(handle);
    handle = -1;
}

// Gives false every time, so that a check can end in one expression: return ok || refuse(words).
// The words replace those of an earlier refusal.
bool bw_private_folder::refuse(const QString &words)
{
    refusal = words;
    return false;
}

// As refuse, but the words also go to the log, the list and the teller. The full words, path
// included, are the key: the same refusal at the same path is told once, one at another path is
// told anew.
bool bw_private_folder::refuse_told(const QString &words)
{
    refusal = words;
    s_telling &state = telling();
    // The log is written below the data folder too: what its writing meets
    // is told, but not while it is being told.
    if (state.busy || state.known.contains(words))
        return false;
    // A refusal met while this is set is not marked as known, so it can still be told when it
    // comes up again later.
    state.busy = true;
    state.known.insert(words);
    state.told << words;
    bw_string().log_event(ls_warning, QStringLiteral("Refused in the data folder: ") + words, le_editor);
    if (state.teller)
        state.teller(words);
    state.busy = false;
    return false;
}

QStringList bw_private_folder::told()
{
    return telling().told;
}

// Refusals met before the teller is set are not passed to it afterwards; they are found through
// told().
void bw_private_folder::set_teller(const std::function<void(const QString &)> &teller)
{
    telling().teller = teller;
}

// Judged by the cleaned text of the path alone, links not resolved, so it also works for a path
// that does not exist yet. With databases in /srv/db and data in /srv/db/u, the path /srv/db/u/x
// belongs to the data folder, the longer of the two.
QString bw_private_folder::root_of(const QString &path)
{
    const QString data = QDir::cleanPath(bw_string::user_data_folder());
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString &databases = held_databases().path;
    // The nearer of the two, should one hold the other.
    if (lies_in(cleaned, databases) && (!lies_in(cleaned, data) || databases.size() > data.size()))
        return databases;
    return lies_in(cleaned, data) ? data : QString();
}

bool bw_private_folder::in_data_folder(const QString &path)
{
    return !root_of(path).isEmpty();
}

// The one rule below the data folder, for a folder and a file alike: the
// user's own, shut to everyone else, read bits too. One of the user's own
// left open is shut now; another user's is refused.
bool bw_private_folder::take(int fd, const QString &shown, bool folder)
{
    // The descriptor is examined, not the name, so what is judged is the very thing used
    // afterwards, whatever happens at the name meanwhile.
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return refuse(shown + QStringLiteral(": ") + system_words());
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return refuse_told(shown + (folder ? QStringLiteral(": not a folder") : QStringLiteral(": not a plain file")));
    if (info.st_uid != ::geteuid())
        return refuse_told(shown + (folder ? QStringLiteral(": the folder belongs to another user")
                                           : QStringLiteral(": the file belongs to another user")));
    // Noted before the mode is cut down, since the bits are gone afterwards: it tells that others
    // could have written here until now.
    writable_by_others = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // A folder gets 0700 outright, while a file keeps only its owner's bits, so 0664 becomes 0600.
    // Where nothing is open to others the mode is not touched.
    if ((info.st_mode & open_to_others) != 0 && ::fchmod(fd, folder ? S_IRWXU : info.st_mode & S_IRWXU) != 0)
        return refuse_told(shown + QStringLiteral(": open to other users, and it could not be shut to them: ")
                           + system_words());
    return true;
}

// One folder by its name in the folder at: never a link, made where missing
// (make), and in the data folder the user's own, shut to others.
int bw_private_folder::step(int at, const QString &name, const QString &shown, bool make)
{
    // The descriptor returned is the caller's to close, and at stays open in either case. On
    // failure the result is -1, with the words in refusal.
    const QByteArray encoded = QFile::encodeName(name);
    int folder = ::openat(at, encoded.constData(), folder_flags);
    if (folder < 0 && errno == ENOENT && make) {
        // In the data folder the new folder is 0700 from the start and never open to others for a
        // moment; elsewhere the process's mask decides. EEXIST means that someone else made it
        // since the open failed: it is opened and checked like any other.
        if (::mkdirat(at, encoded.constData(), strict ? S_IRWXU : 0777) != 0 && errno != EEXIST) {
            not_folder = true;
            refuse(shown + QStringLiteral(": ") + system_words());
            return -1;
        }
        folder = ::openat(at, encoded.constData(), folder_flags);
    }
    if (folder < 0) {
        // Kept because the look at the name below may change errno.
        const int error = errno;
        struct stat info;
        link_met = ::fstatat(at, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        not_folder = !link_met && error == ENOTDIR;
        if (link_met && strict)
            refuse_told(shown + QStringLiteral(": a link stands where a folder should"));
        else if (link_met || not_folder)
            refuse(shown + QStringLiteral(": a link or a file stands where a folder should"));
        else
            refuse(shown + QStringLiteral(": ") + system_words(error));
        // Tells a folder that is not there from one that was refused: remove counts the first as
        // success, and read_path answers it with rd_missing.
        missing = error == ENOENT;
        return -1;
    }
    if (strict && !take(folder, shown, true)) {
        ::close(folder);
        return -1;
    }
    // At most one of the two owner rules applies: open leaves chosen false, and open_chosen leaves
    // strict false.
    if (chosen && !chosen_owner(folder, shown)) {
        ::close(folder);
        return -1;
    }
    return folder;
}

// A folder the user chose, and each below it, is the user's own or the
// system's: another user's may be changed by them while it is written.
bool bw_private_folder::chosen_owner(int fd, const QString &shown)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return refuse(shown + QStringLiteral(": ") + system_words());
    // User 0 passes besides the user, so that a system folder such as /tmp can be chosen.
    // write_file answers wr_not_own when it finds the flag set.
    not_own = info.st_uid != ::geteuid() && info.st_uid != 0;
    return !not_own || refuse(shown + QStringLiteral(": the folder belongs to another user"));
}

// Gives the descriptor of one of the two roots, opened at its first use and then kept. It belongs
// to the shared holder, so callers must not close it. data has to be a path that root_of gave,
// since whatever is not the data folder is taken for the databases root.
int bw_private_folder::root_descriptor(const QString &data, bool make)
{
    const bool data_folder = data == QDir::cleanPath(bw_string::user_data_folder());
    s_held_root &held = data_folder ? held_data() : held_databases();
    // What was told was told of another user's home (a test's): it goes with it.
    if (data_folder && held.path != data) {
        telling().told.clear();
        telling().known.clear();
        if (held.fd >= 0)
            ::close(held.fd);
        held = {data, -1};
    }
    if (held.fd >= 0) {
        // A removed folder can still be open but has no links left, so a count of 0 is the sign to
        // let it go and open the name afresh.
        struct stat info;
        // Held until the folder is removed; the one rule holds for it at
        // every use, as for every folder below it.
        if (::fstat(held.fd, &info) == 0 && info.st_nlink > 0)
            return take(held.fd, data, true) ? held.fd : -1;
        ::close(held.fd);
        held.fd = -1;
    }
    const QFileInfo data_info(data);
    // The user's home is taken as the system names it, and so is the folder
    // an installation sets its databases in, made where it is missing.
    if (make && !data_folder)
        QDir().mkpath(data_info.path());
    const int home = ::open(QFile::encodeName(data_info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home < 0) {
        refuse(data_info.path() + QStringLiteral(": ") + system_words());
        return -1;
    }
    const QByteArray name = QFile::encodeName(data_info.fileName());
    int fd = ::openat(home, name.constData(), folder_flags);
    if (fd < 0 && errno == ENOENT && make && (::mkdirat(home, name.constData(), S_IRWXU) == 0 || errno == EEXIST))
        fd = ::openat(home, name.constData(), folder_flags);
    // Copied before the look at the name can change errno. After an open that worked the value
    // means nothing, and it is read only where fd is below 0.
    int error = errno;
    bool linked = false;
    struct stat at_name;
    if (fd < 0 && (error == ELOOP || error == ENOTDIR) && ::fstatat(home, name.constData(), &at_name, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(at_name.st_mode)) {
        // Moved to another disk and linked back, or kept by a manager of
        // dot-files: the link is followed this once, and the folder it leads
        // to is held from now on.
        linked = true;
        fd = ::openat(home, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        error = errno;
    }
    ::close(home);
    const QString shown = linked ? data + QStringLiteral(" (a link)") : data;
    if (fd < 0) {
        if (linked)
            refuse_told(shown + QStringLiteral(": the link leads to no folder"));
        else if (error == ENOTDIR)
            refuse_told(shown + QStringLiteral(": a file stands where the folder should"));
        else
            refuse(shown + QStringLiteral(": ") + system_words(error));
        // A link that leads nowhere fails with ENOENT as well, but something does stand at the
        // name, so it does not count as missing.
        missing = !linked && error == ENOENT;
        return -1;
    }
    if (!take(fd, shown, true)) {
        ::close(fd);
        return -1;
    }
    // Held only once take has passed it: a folder that was refused is opened and judged again at
    // the next use.
    held.path = data;
    held.fd = fd;
    return fd;
}

// An empty root, or one within the data folder, needs no holder of its own and counts as success.
// Otherwise the path stays set even when the opening fails, so later uses keep to the strict rule
// there and try again.
bool bw_private_folder::take_databases_root(const QString &root, QString *why)
{
    s_held_root &held = held_databases();
    if (held.fd >= 0)
        ::close(held.fd);
    // Cleared before in_data_folder is asked, or a root named a second time would be found to lie
    // in its own former self and be dropped.
    held = {};
    if (why)
        why->clear();
    const QString cleaned = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    if (root.isEmpty() || in_data_folder(cleaned))
        return true;
    // Taken now, as the data folder is at the start: a link at its name is
    // followed this once.
    held.path = cleaned;
    bw_private_folder taken;
    // With the path set above, open recognises it as a root and root_descriptor keeps it. The
    // descriptor in taken is only a duplicate, closed on return without harm to the held one.
    const bool opened = taken.open(cleaned, true);
    if (why)
        *why = taken.why();
    return opened;
}

bool bw_private_folder::take_data_folder(QString *why)
{
    // Taken afresh: a link at its name is followed now, whatever was held.
    s_held_root &held = held_data();
    if (held.fd >= 0)
        ::close(held.fd);
    // The path is left as it is, so that root_descriptor does not take this for a change of home
    // and forget the refusals told.
    held.fd = -1;
    bw_private_folder data;
    const bool taken = data.open(bw_string::user_data_folder(), true);
    if (why)
        *why = data.why();
    return taken;
}

// Closes what was open and clears the words and flags of an earlier use, so one object can be
// opened again and again. strict starts as false; open sets it after asking root_of.
QString bw_private_folder::start_open(const QString &folder, bool chosen_folder)
{
    close();
    refusal.clear();
    link_met = false;
    not_folder = false;
    missing = false;
    not_own = false;
    strict = false;
    chosen = chosen_folder;
    shown_path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return shown_path;
}

// In the data folder or the databases root each name below the root goes through step, with its
// checks. Anywhere else this is an ordinary open that follows links and asks for no owner.
bool bw_private_folder::open(const QString &folder, bool make)
{
    const QString path = start_open(folder, false);
    const QString data = root_of(path);
    strict = !data.isEmpty();
    if (!strict) {
        if (make && !QDir().mkpath(path)) {
            not_folder = true;
            return refuse(path + QStringLiteral(": the folder could not be made"));
        }
        handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        missing = handle < 0 && errno == ENOENT;
        return handle >= 0 || refuse(path + QStringLiteral(": ") + system_words());
    }
    const int top = root_descriptor(data, make);
    if (top < 0)
        return false;
    // For the root /home/u/d and the path /home/u/d/a/b, what follows the root and its slash is
    // a/b, so the steps are a and b. The root itself has no steps.
    const QStringList steps = path == data ? QStringList()
                                           : path.mid(data.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int at = top;
    QString shown = data;
    for (const QString &name : steps) {
        shown += QLatin1Char('/') + name;
        const int next = step(at, name, shown, make);
        // A folder on the way is done with once the next has been tried from it. top is the shared
        // root and has to stay open.
        if (at != top)
            ::close(at);
        if (next < 0)
            return false;
        at = next;
    }
    // Asked for the root itself, the object gets a duplicate, because close() would otherwise shut
    // the descriptor that the whole process shares.
    handle = at == top ? ::fcntl(top, F_DUPFD_CLOEXEC, 0) : at;
    return handle >= 0 || refuse(path + QStringLiteral(": ") + system_words());
}

// A path in the data folder or the databases root keeps the strict rule even when the user chose
// it. For others, links are followed down to the folder above, and the last name is then judged by
// itself.
bool bw_private_folder::open_chosen(const QString &folder, bool make)
{
    if (in_data_folder(folder))
        return open(folder, make);
    const QString path = start_open(folder, true);
    const QFileInfo info(path);
    // Empty when the cleaned path is / itself. There is no folder above it then, so / is opened
    // directly and above and fd are one descriptor.
    const QByteArray name = QFile::encodeName(info.fileName());
    // The place it is made in is the user's to name, links and all.
    if (make && !name.isEmpty() && !QDir().mkpath(info.path())) {
        not_folder = true;
        return refuse(info.path() + QStringLiteral(": the folder could not be made"));
    }
    const int above = ::open(QFile::encodeName(name.isEmpty() ? path : info.path()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (above < 0) {
        missing = errno == ENOENT;
        return refuse(info.path() + QStringLiteral(": ") + system_words());
    }
    int fd = name.isEmpty() ? above : ::openat(above, name.constData(), folder_flags);
    if (fd < 0 && errno == ENOENT && make && (::mkdirat(above, name.constData(), 0777) == 0 || errno == EEXIST))
        fd = ::openat(above, name.constData(), folder_flags);
    int error = errno;
    struct stat at_name;
    if (fd < 0 && ::fstatat(above, name.constData(), &at_name, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(at_name.st_mode)) {
        // A link the user made is followed, to a folder that must be theirs;
        // one another user put there, in a folder others may write in, is not.
        link_met = at_name.st_uid != ::geteuid();
        if (!link_met) {
            fd = ::openat(above, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            error = errno;
        }
    }
    // For / the two are the same, and closing above would close the folder about to be used.
    if (fd != above)
        ::close(above);
    if (fd < 0) {
        missing = !link_met && error == ENOENT;
        not_folder = !link_met && error == ENOTDIR;
        return refuse(path + QStringLiteral(": ")
                      + (link_met ? QStringLiteral("a link of another user stands where the folder should")
                                  : system_words(error)));
    }
    // Checked on the descriptor, after a link of the user's own has been followed, so it is the
    // owner of the folder at its end that counts.
    if (!chosen_owner(fd, path)) {
        ::close(fd);
        return false;
    }
    handle = fd;
    return true;
}

// A leading, trailing or doubled slash leaves an empty part when split, so /a, a/ and a//b are
// turned away along with a/../b. The empty name splits into one empty part and fails too.
bool bw_private_folder::plain_relative(const QStringList &parts)
{
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

// Goes down to the folder that holds the last part and leaves that part to the caller: for a/b/c
// it steps into a, then b, and returns b. For a single name it returns handle itself, so callers
// close the result only where it differs from handle.
int bw_private_folder::walk(const QStringList &parts, bool make)
{
    link_met = false;
    not_folder = false;
    missing = false;
    not_own = false;
    int at = handle;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const int next = step(at, parts.at(i), shown_path + QLatin1Char('/') + parts.mid(0, i + 1).join(QLatin1Char('/')), make);
        if (at != handle)
            ::close(at);
        if (next < 0)
            return -1;
        at = next;
    }
    return at;
}

// Opens a plain file below the folder and returns a descriptor that is the caller's to close, or
// -1 with the words in refusal. In strict mode the file must be the user's own and is shut to
// others on the way.
int bw_private_folder::open_descriptor(const QString &relative, int flags)
{
    link_met = false;
    not_folder = false;
    missing = false;
    writable_by_others = false;
    if (handle < 0) {
        refuse(QStringLiteral("the folder is not open"));
        return -1;
    }
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (!plain_relative(parts)) {
        refuse(relative + QStringLiteral(": the name leads out of its folder"));
        return -1;
    }
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    // Folders missing on the way are made for a writing open only; a read leaves the disk without
    // new ones.
    const int at = walk(parts, writing);
    if (at < 0)
        return -1;
    const QByteArray name = QFile::encodeName(parts.last());
    const QString shown = shown_path + QLatin1Char('/') + relative;
    // Never emptied before it is known to be the user's own file, and never
    // waited on: a pipe planted at the name would hold the open.
    const int opened =
        ::openat(at, name.constData(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, S_IRUSR | S_IWUSR);
    // Saved at once, since the look at the name and the close below may change it. The choice of
    // words depends on the open's own error.
    const int error = errno;
    missing = opened < 0 && error == ENOENT;
    struct stat info;
    link_met = opened < 0 && error == ELOOP && ::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
               && S_ISLNK(info.st_mode);
    if (at != handle)
        ::close(at);
    if (opened < 0) {
        errno = error;
        if (link_met && strict)
            refuse_told(shown + QStringLiteral(": a link stands at the name"));
        else
            refuse(relative + QStringLiteral(": ")
                   + (link_met ? QStringLiteral("a link stands at the name") : system_words(error)));
        return -1;
    }
    // The open can succeed on a pipe or a device, so this check of the type is what turns them
    // away; in strict mode take makes it together with the owner's.
    if (strict ? !take(opened, shown, false) : (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(opened);
        if (!strict)
            refuse(relative + QStringLiteral(": not a plain file"));
        return -1;
    }
    // O_NONBLOCK was meant for the open alone and comes off, so that the file reads and writes in
    // the ordinary way. The emptying held back from the open is done here, and only for a writing
    // open.
    if (::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK) != 0
        || ((flags & O_TRUNC) != 0 && writing && ::ftruncate(opened, 0) != 0)) {
        refuse(relative + QStringLiteral(": ") + system_words());
        ::close(opened);
        return -1;
    }
    return opened;
}

bool bw_private_folder::open_file(QFile &file, const QString &relative, QIODevice::OpenMode mode)
{
    // Append counts as writing even when WriteOnly is not given with it.
    const bool writing = (mode & (QIODevice::WriteOnly | QIODevice::Append)) != 0;
    int flags = O_RDONLY;
    if (writing)
        flags = (mode.testFlag(QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | (mode.testFlag(QIODevice::ExistingOnly) ? 0 : O_CREAT);
    if (mode.testFlag(QIODevice::Append))
        flags |= O_APPEND;
    if (mode.testFlag(QIODevice::NewOnly))
        flags |= O_EXCL;
    // WriteOnly by itself empties the file, as QFile does. With ReadOnly, Append or NewOnly beside
    // it the contents stay unless Truncate is asked for: ReadWrite gives O_RDWR and O_CREAT, while
    // WriteOnly gives O_WRONLY, O_CREAT and O_TRUNC.
    if (writing && (mode.testFlag(QIODevice::Truncate) || !(mode & (QIODevice::ReadOnly | QIODevice::Append | QIODevice::NewOnly))))
        flags |= O_TRUNC;
    const int opened = open_descriptor(relative, flags);
    if (opened < 0)
        return false;
    // What the name decided (made new, emptied) is done: the file takes the rest.
    const QIODevice::OpenMode kept = mode & ~(QIODevice::NewOnly | QIODevice::Truncate | QIODevice::ExistingOnly);
    // Once opened, the QFile closes the descriptor itself. Where it fails it has not taken it
    // over, so it is closed here, after the words were read.
    if (!file.open(opened, kept, QFileDevice::AutoCloseHandle)) {
        const QString words = system_words();
        ::close(opened);
        return refuse(relative + QStringLiteral(": ") + words);
    }
    return true;
}

// A rename of our own rather than QSaveFile, which writes through a link to
// its target and writes in place where no temporary file can be made.
bw_string::s_written bw_private_folder::write_file(const QString &relative, const std::function<bool(QIODevice &)> &write,
                                                   bool owner_only, bool durable)
{
    // Up to the rename the file at the name is not touched, so a failure before it leaves the old
    // contents in place. With durable, a failure to sync the folder is reported after the new file
    // already stands at the name.
    bw_string::s_written result;
    const auto system = [&result](const QString &words) {
        result.refusal = bw_string::wr_system;
        result.words = words.isEmpty() ? QStringLiteral("unknown error") : words;
        return result;
    };
    const auto link_in_way = [&result] {
        result.refusal = bw_string::wr_link_in_way;
        return result;
    };
    link_met = false;
    not_folder = false;
    // A folder that failed to open still holds the words of that failure, which tell more than
    // that it is not open.
    if (handle < 0)
        return system(refusal.isEmpty() ? QStringLiteral("the folder is not open") : refusal);
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (!plain_relative(parts)) {
        result.refusal = bw_string::wr_name_outside;
        return result;
    }
    if (before_write)
        before_write(relative);
    const int at = walk(parts, true);
    // step leaves the kind of failure in the flags. They are read here, before anything else
    // resets them, and turned into the refusal that the caller can tell apart.
    if (at < 0) {
        if (link_met)
            return link_in_way();
        if (not_own) {
            result.refusal = bw_string::wr_not_own;
            return result;
        }
        if (not_folder) {
            result.refusal = bw_string::wr_folder_not_made;
            return result;
        }
        return system(refusal);
    }
    // Closes the folder reached by the walk on each of the returns that follow. Where the walk
    // went nowhere it is handle itself, which stays open.
    struct s_close
    {
        int fd;
        int kept;
        ~s_close()
        {
            if (fd != kept)
                ::close(fd);
        }
    } closing{at, handle};
    const QByteArray name = QFile::encodeName(parts.last());
    const QString shown = shown_path + QLatin1Char('/') + relative;
    // For a new file the mask decides, so 0666 with a mask of 022 gives 0644. A file already there
    // passes on its own mode further down.
    mode_t mode = 0666 & ~mode_t(bw_string::file_creation_mask());
    struct stat info;
    if (::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) {
            link_met = true;
            if (strict)
                refuse_told(shown + QStringLiteral(": a link stands at the name"));
            return link_in_way();
        }
        if (!S_ISREG(info.st_mode))
            return system(QStringLiteral("not a plain file"));
        if (strict && info.st_uid != ::geteuid()) {
            refuse_told(shown + QStringLiteral(": the file belongs to another user"));
            return system(refusal);
        }
        // A rename needs leave to write in the folder only and would replace a read-only file
        // without complaint, so the file's own permission is asked for here.
        if (::faccessat(at, name.constData(), W_OK, 0) != 0)
            return system(system_words());
        mode = info.st_mode & 07777;
    }
    // The data folder holds the station's users and results.
    if (owner_only || strict)
        mode = S_IRUSR | S_IWUSR;
    QByteArray temporary;
    int written = -1;
    // Only a name already taken is worth another try with new random bits; after another error the
    // loop ends at once.
    for (int attempt = 0; attempt < 16 && written < 0; ++attempt) {
        temporary = temporary_name(".bw_write_");
        written = ::openat(at, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (written < 0 && errno != EEXIST)
            break;
    }
    if (written < 0)
        return system(system_words());
    QFile file;
    if (!file.open(written, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(written);
        ::unlinkat(at, temporary.constData(), 0);
        return system(file.errorString());
    }
    // From here on a temporary file exists, so a failure must remove it as well as report its
    // words.
    const auto dropped = [&](const QString &words) {
        file.close();
        ::unlinkat(at, temporary.constData(), 0);
        return system(words);
    };
    if (!write(file) || !file.flush())
        return dropped(file.errorString());
    // The file was made 0600, so nobody else could open it half written. It gets its final mode
    // only when all its bytes are out, and fchmod is not cut down by the process's mask.
    if (::fchmod(file.handle(), mode) != 0)
        return dropped(system_words());
    // Synced before the rename, so that after a crash the name cannot lead to a file whose
    // contents never reached the disk.
    if (durable && ::fsync(file.handle()) != 0)
        return dropped(system_words());
    file.close();
    // A link planted at the name meanwhile is replaced by the rename, never followed.
    if (::renameat(at, temporary.constData(), at, name.constData()) != 0) {
        const QString words = system_words();
        ::unlinkat(at, temporary.constData(), 0);
        return system(words);
    }
    // The new name is the folder's: it reaches the disk with the folder.
    if (durable && ::fsync(at) != 0)
        return system(system_words());
    return result;
}

// The bytes are written under a temporary name first, and linkat then gives the file its real one.
// linkat fails where something already stands, a link included, so the name appears with its whole
// contents or not at all.
bool bw_private_folder::write_new(const QString &relative, const QByteArray &bytes)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (handle < 0 || !plain_relative(parts))
        return refuse(relative + QStringLiteral(": no name of a file"));
    const int at = walk(parts, true);
    if (at < 0)
        return false;
    const QByteArray name = QFile::encodeName(parts.last());
    const QByteArray temporary = temporary_name(".bw_new_");
    const int fd = ::openat(at, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    bool made = false;
    if (fd >= 0) {
        QFile file;
        made = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) && file.write(bytes) == bytes.size()
               && file.flush();
        // A QFile that failed to open has not taken over the descriptor. Otherwise its destructor
        // closes it at the end of this block, before the file is linked.
        if (!file.isOpen())
            ::close(fd);
    }
    // Linked under its name only where none stands there: never replaced.
    made = made && ::linkat(at, temporary.constData(), at, name.constData(), 0) == 0;
    // Read before the unlink and the close below, which may change errno.
    const QString words = system_words();
    // A file that was linked has two names now. The temporary one goes whether or not the link was
    // made.
    if (fd >= 0)
        ::unlinkat(at, temporary.constData(), 0);
    if (at != handle)
        ::close(at);
    return made || refuse(relative + QStringLiteral(": ") + words);
}

// A link counts as absent and a folder as present. False is also the answer when a folder on the
// way is refused, so it does not prove that the name is free.
bool bw_private_folder::exists(const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (handle < 0 || !plain_relative(parts))
        return false;
    const int at = walk(parts, false);
    if (at < 0)
        return false;
    struct stat info;
    const bool there = ::fstatat(at, QFile::encodeName(parts.last()).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
                       && !S_ISLNK(info.st_mode);
    if (at != handle)
        ::close(at);
    return there;
}

// The result tells whether the name is gone afterwards, not whether this call removed it: a file
// already missing gives true, and so does a missing folder on the way. A link is removed itself,
// not what it leads to.
bool bw_private_folder::remove(const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (handle < 0 || !plain_relative(parts))
        return refuse(relative + QStringLiteral(": no name of a file"));
    const int at = walk(parts, false);
    if (at < 0)
        return missing;
    const bool gone = ::unlinkat(at, QFile::encodeName(parts.last()).constData(), 0) == 0 || errno == ENOENT;
    const QString words = system_words();
    if (at != handle)
        ::close(at);
    return gone || refuse(relative + QStringLiteral(": ") + words);
}

// True when nothing stands at the name afterwards, also when nothing stood there before. Unlike
// remove, it gives false when a folder on the way is missing.
bool bw_private_folder::remove_tree(const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (handle < 0 || !plain_relative(parts))
        return refuse(relative + QStringLiteral(": no name of a folder"));
    const int at = walk(parts, false);
    if (at < 0)
        return false;
    const QByteArray name = QFile::encodeName(parts.last());
    struct stat info;
    bool gone = true;
    if (::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(info.st_mode)) {
            const int folder = ::openat(at, name.constData(), folder_flags);
            if (folder >= 0) {
                remove_below(folder);
                ::close(folder);
            }
            // Fails when the folder could not be opened or fully emptied, which is how leftovers
            // below it show in the result.
            gone = ::unlinkat(at, name.constData(), AT_REMOVEDIR) == 0;
        } else {
            gone = ::unlinkat(at, name.constData(), 0) == 0;
        }
    }
    if (at != handle)
        ::close(at);
    return gone;
}

// Folders missing on the way to the new name are made, those on the way to the old one are not. As
// with any rename, a file already at the new name is replaced.
bool bw_private_folder::rename(const QString &from, const QString &to)
{
    const QStringList from_parts = from.split(QLatin1Char('/'));
    const QStringList to_parts = to.split(QLatin1Char('/'));
    if (handle < 0 || !plain_relative(from_parts) || !plain_relative(to_parts))
        return refuse(from + QStringLiteral(": no name of a file"));
    const int from_at = walk(from_parts, false);
    if (from_at < 0)
        return false;
    const int to_at = walk(to_parts, true);
    bool renamed = to_at >= 0
                   && ::renameat(from_at, QFile::encodeName(from_parts.last()).constData(), to_at,
                                 QFile::encodeName(to_parts.last()).constData())
                          == 0;
    // Either walk may have returned handle itself, which must outlive this call.
    if (from_at != handle)
        ::close(from_at);
    if (to_at >= 0 && to_at != handle)
        ::close(to_at);
    return renamed;
}

// Lists plain files, or with folders set the folders, that lie directly in the place named; the
// empty name means the opened folder itself. Links and other kinds appear in neither list. An
// empty result may also mean that the folder could not be opened.
QStringList bw_private_folder::names(const QString &relative, bool folders)
{
    QStringList found;
    if (handle < 0)
        return found;
    int folder = handle;
    if (!relative.isEmpty()) {
        const QStringList parts = relative.split(QLatin1Char('/'));
        if (!plain_relative(parts))
            return found;
        const int at = walk(parts, false);
        if (at < 0)
            return found;
        // walk stops at the folder above the last part, so one more step is needed to enter the
        // one to be listed.
        folder = step(at, parts.last(), shown_path + QLatin1Char('/') + relative, false);
        if (at != handle)
            ::close(at);
        if (folder < 0)
            return found;
    }
    for (const QByteArray &name : names_of(folder)) {
        struct stat info;
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && (folders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)))
            found << QFile::decodeName(name);
    }
    if (folder != handle)
        ::close(folder);
    return found;
}

// Changes what lies below the opened folder, not the folder itself, which a strict open has
// already shut.
void bw_private_folder::shut_tree()
{
    if (handle >= 0)
        shut_below(handle);
}

// The folder is closed on return, but the file has a descriptor of its own and stays usable.
// Missing folders are made only when the mode writes.
bool bw_private_folder::open_path(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *why)
{
    const QFileInfo info(path);
    bw_private_folder folder;
    const bool opened = folder.open(info.path(), (mode & (QIODevice::WriteOnly | QIODevice::Append)) != 0)
                        && folder.open_file(file, info.fileName(), mode);
    if (why)
        *why = folder.why();
    return opened;
}

bw_string::s_written bw_private_folder::write_path(const QString &path, const std::function<bool(QIODevice &)> &write,
                                                   bool owner_only, bool durable)
{
    const QFileInfo target(path);
    bw_private_folder folder;
    if (!folder.open(target.path())) {
        bw_string::s_written result;
        // write_file is not reached here, so the failed opening is put into the same form of
        // result that it would give.
        result.refusal = folder.met_link() ? bw_string::wr_link_in_way : bw_string::wr_system;
        result.words = folder.why();
        return result;
    }
    return folder.write_file(target.fileName(), write, owner_only, durable);
}

bool bw_private_folder::exists_path(const QString &path)
{
    const QFileInfo info(path);
    bw_private_folder folder;
    return folder.open(info.path()) && folder.exists(info.fileName());
}

bool bw_private_folder::remove_path(const QString &path)
{
    const QFileInfo info(path);
    bw_private_folder folder;
    // Where its folder is missing, so is the file.
    return folder.open(info.path()) ? folder.remove(info.fileName()) : folder.missing;
}

bool bw_private_folder::remove_tree_path(const QString &path)
{
    // Cleaned first because of a trailing slash: /a/b/ would give the folder /a/b and an empty
    // name, where /a and b are wanted.
    const QFileInfo info(QDir::cleanPath(path));
    bw_private_folder folder;
    return folder.open(info.path()) && folder.remove_tree(info.fileName());
}

QStringList bw_private_folder::names_in(const QString &folder, bool folders)
{
    bw_private_folder opened;
    return opened.open(folder) ? opened.names(QString(), folders) : QStringList();
}

// rd_missing covers a missing file as well as a missing folder on the way; other failures give
// rd_refused. The bytes count only with rd_read.
bw_private_folder::e_read bw_private_folder::read_path(const QString &path, QByteArray &bytes, QString *why)
{
    bytes.clear();
    QFile file;
    const QFileInfo info(path);
    bw_private_folder folder;
    if (!folder.open(info.path()) || !folder.open_file(file, info.fileName(), QIODevice::ReadOnly)) {
        if (why)
            *why = folder.why();
        return folder.missing ? rd_missing : rd_refused;
    }
    bytes = file.readAll();
    // readAll returns what it got even when a read fails midway, so without this question a broken
    // read would pass for a shorter file.
    if (file.error() != QFileDevice::NoError) {
        if (why)
            *why = path + QStringLiteral(": ") + file.errorString();
        return rd_refused;
    }
    return rd_read;
}

// Without make_file a missing file is not made and the result is false. The file is opened with
// O_APPEND, so each write lands at its current end even when another process adds to it too.
bool bw_private_folder::append(const QString &path, const QByteArray &bytes, bool make_file)
{
    const QFileInfo info(path);
    bw_private_folder folder;
    QFile file;
    const QIODevice::OpenMode mode = make_file ? QIODevice::Append : QIODevice::Append | QIODevice::ExistingOnly;
    return folder.open(info.path()) && folder.open_file(file, info.fileName(), mode)
           && file.write(bytes) == bytes.size();
}

// mkdirat fails where something already stands at the name, so true means that this call made the
// folder, 0700 and empty. Only a single name is taken, since no walk is done here.
bool bw_private_folder::make_new(const QString &name)
{
    if (handle < 0 || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return refuse(name + QStringLiteral(": no name of a folder"));
    if (::mkdirat(handle, QFile::encodeName(name).constData(), S_IRWXU) != 0)
        return refuse(name + QStringLiteral(": ") + system_words());
    return true;
}

// Takes a shared lock on the opened folder without waiting. sweep asks for an exclusive one and so
// passes over a folder held like this. The lock lasts as long as the handle is open.
bool bw_private_folder::hold()
{
    return handle >= 0 && ::flock(handle, LOCK_SH | LOCK_NB) == 0;
}

// Clears out the user's own entries directly in the folder that were last changed before the given
// time. Whole seconds are compared, so an entry changed within the same second stays. A folder's
// time moves when names in it come or go, not when a file in it is rewritten, so the lock is what
// keeps one in use.
void bw_private_folder::sweep(const QDateTime &changed_before)
{
    if (handle < 0)
        return;
    const qint64 before = changed_before.toSecsSinceEpoch();
    for (const QByteArray &name : names_of(handle)) {
        struct stat info;
        if (::fstatat(handle, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid()
            || info.st_mtim.tv_sec >= before)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(handle, name.constData(), 0);
            continue;
        }
        const int folder = ::openat(handle, name.constData(), folder_flags);
        if (folder < 0)
            continue;
        // Held by an editor that still serves or builds from it: it stays.
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) {
            // Emptied while the exclusive lock is held, so that hold cannot succeed on a folder
            // half removed. The close below lets the lock go.
            remove_below(folder);
            ::unlinkat(handle, name.constData(), AT_REMOVEDIR);
        }
        ::close(folder);
    }
}

bw_file_lock::~bw_file_lock()
{
    release();
}

void bw_file_lock::release()
{
    // Closed, the lock goes with it; the file stays, so that a second holder
    // never locks a file a third has already made again.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Locks a file in the folder, made if missing, for this object alone, and first lets go of a lock
// it held before. It tries about every 2 ms until limit_ms have passed; a limit of 0 gives a
// single try.
bool bw_file_lock::take(bw_private_folder &folder, const QString &name, int limit_ms, QString *why)
{
    release();
    // open_descriptor adds O_CLOEXEC, so a program started while the lock is held does not keep it
    // alive after release.
    const int opened = folder.open_descriptor(name, O_RDWR | O_CREAT);
    if (opened < 0) {
        if (why)
            *why = folder.why();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another holder and EINTR a signal: both are worth another try until
        // the time is up. Other errors end the wait at once.
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= limit_ms) {
            if (why)
                *why = name + QStringLiteral(": held by another editor");
            ::close(opened);
            return false;
        }
        const struct timespec pause = {0, 2 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    // Stored only once the lock is held, so an fd of 0 or more means a held lock, and release has
    // nothing else to undo.
    fd = opened;
    return true;
}
