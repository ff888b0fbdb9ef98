#include "core/log/bw_private_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/bw_string.h"

namespace {
QString system_words()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The user's own, and nobody else may change it.
bool own(const struct stat &info)
{
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The names a folder holds, read once before any of them is changed.
QList<QByteArray> names_in(int folder)
{
    QList<QByteArray> names;
    const int listing = ::dup(folder);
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
    for (const QByteArray &name : names_in(folder)) {
        struct stat info;
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            const int below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0) {
                remove_below(below);
                ::close(below);
            }
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.constData(), 0);
        }
    }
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

bool bw_private_folder::refuse(const QString &words)
{
    refusal = words;
    return false;
}

bool bw_private_folder::in_data_folder(const QString &path)
{
    const QString data = QDir::cleanPath(bw_string::user_data_folder());
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return cleaned == data || cleaned.startsWith(data + QLatin1Char('/'));
}

// One folder by its name in the folder at: never a link, made owner-only
// where missing (make), and in the data folder the user's own, shut to others.
int bw_private_folder::step(int at, const QString &name, const QString &shown, bool make)
{
    const QByteArray encoded = QFile::encodeName(name);
    int folder = ::openat(at, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0 && errno == ENOENT && make) {
        if (::mkdirat(at, encoded.constData(), S_IRWXU) != 0 && errno != EEXIST) {
            refuse(shown + QStringLiteral(": ") + system_words());
            return -1;
        }
        folder = ::openat(at, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (folder < 0) {
        link_met = errno == ELOOP || errno == ENOTDIR;
        refuse(shown + QStringLiteral(": ")
               + (link_met ? QStringLiteral("a link or a file stands where a folder should") : system_words()));
        return -1;
    }
    if (!strict)
        return folder;
    struct stat info;
    if (::fstat(folder, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(folder);
        refuse(shown + QStringLiteral(": the folder belongs to another user"));
        return -1;
    }
    // A folder of the user's own that others may write to is shut to them
    // when it is to be used for making; it is refused for reading.
    if (!own(info) && (!make || ::fchmod(folder, S_IRWXU) != 0)) {
        ::close(folder);
        refuse(shown + QStringLiteral(": other users may write to the folder"));
        return -1;
    }
    return folder;
}

bool bw_private_folder::open(const QString &folder, bool make)
{
    close();
    refusal.clear();
    link_met = false;
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    strict = in_data_folder(path);
    if (!strict) {
        if (make && !QDir().mkpath(path))
            return refuse(path + QStringLiteral(": the folder could not be made"));
        handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return handle >= 0 || refuse(path + QStringLiteral(": ") + system_words());
    }
    // The user's home is taken as the system names it; from the data folder
    // down every step is checked.
    const QString data = QDir::cleanPath(bw_string::user_data_folder());
    const QFileInfo data_info(data);
    int at = ::open(QFile::encodeName(data_info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return refuse(data_info.path() + QStringLiteral(": ") + system_words());
    QStringList steps{data_info.fileName()};
    if (path != data)
        steps += path.mid(data.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString shown = data_info.path();
    for (const QString &name : std::as_const(steps)) {
        shown += QLatin1Char('/') + name;
        const int next = step(at, name, shown, make);
        ::close(at);
        if (next < 0)
            return false;
        at = next;
    }
    handle = at;
    return true;
}

bool bw_private_folder::open_file(QFile &file, const QString &relative, QIODevice::OpenMode mode)
{
    link_met = false;
    if (handle < 0)
        return refuse(QStringLiteral("the folder is not open"));
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (std::any_of(parts.cbegin(), parts.cend(), [](const QString &part) {
            return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
        }))
        return refuse(relative + QStringLiteral(": the name leads out of its folder"));
    const bool writing = (mode & (QIODevice::WriteOnly | QIODevice::Append)) != 0;
    int at = handle;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const int next = step(at, parts.at(i), parts.mid(0, i + 1).join(QLatin1Char('/')), writing);
        if (at != handle)
            ::close(at);
        if (next < 0)
            return false;
        at = next;
    }
    int flags = O_CLOEXEC | O_NOFOLLOW;
    if (!writing)
        flags |= O_RDONLY;
    else
        flags |= (mode.testFlag(QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | (mode.testFlag(QIODevice::ExistingOnly) ? 0 : O_CREAT);
    if (mode.testFlag(QIODevice::Append))
        flags |= O_APPEND;
    if (mode.testFlag(QIODevice::NewOnly))
        flags |= O_EXCL;
    const QByteArray name = QFile::encodeName(parts.last());
    const int opened = ::openat(at, name.constData(), flags, S_IRUSR | S_IWUSR);
    const int error = errno;
    if (at != handle)
        ::close(at);
    if (opened < 0) {
        errno = error;
        link_met = error == ELOOP;
        return refuse(relative + QStringLiteral(": ") + (error == ELOOP ? QStringLiteral("a link stands at the name") : system_words()));
    }
    struct stat info;
    // As a folder is: one of the user's own that others may write to is shut
    // to them when it is written, and refused for reading.
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)
        || (strict && !own(info)
            && (!writing || info.st_uid != ::geteuid()
                || ::fchmod(opened, info.st_mode & 07777 & ~mode_t(S_IWGRP | S_IWOTH)) != 0))) {
        ::close(opened);
        return refuse(relative + QStringLiteral(": not a file of the user's own"));
    }
    // Emptied only once it is known to be the user's own file.
    const bool truncate = writing && (mode.testFlag(QIODevice::Truncate)
                                      || !(mode & (QIODevice::ReadOnly | QIODevice::Append | QIODevice::NewOnly)));
    // What the name decided (made new, emptied) is done: the file takes the rest.
    const QIODevice::OpenMode kept = mode & ~(QIODevice::NewOnly | QIODevice::Truncate | QIODevice::ExistingOnly);
    if ((truncate && ::ftruncate(opened, 0) != 0) || !file.open(opened, kept, QFileDevice::AutoCloseHandle)) {
        const QString words = system_words();
        ::close(opened);
        return refuse(relative + QStringLiteral(": ") + words);
    }
    return true;
}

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

bool bw_private_folder::append(const QString &path, const QByteArray &bytes, bool make_file)
{
    const QFileInfo info(path);
    bw_private_folder folder;
    QFile file;
    const QIODevice::OpenMode mode = make_file ? QIODevice::Append : QIODevice::Append | QIODevice::ExistingOnly;
    return folder.open(info.path()) && folder.open_file(file, info.fileName(), mode)
           && file.write(bytes) == bytes.size();
}

bool bw_private_folder::make_new(const QString &name)
{
    if (handle < 0 || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return refuse(name + QStringLiteral(": no name of a folder"));
    if (::mkdirat(handle, QFile::encodeName(name).constData(), S_IRWXU) != 0)
        return refuse(name + QStringLiteral(": ") + system_words());
    return true;
}

bool bw_private_folder::hold()
{
    return handle >= 0 && ::flock(handle, LOCK_SH | LOCK_NB) == 0;
}

void bw_private_folder::sweep(const QDateTime &changed_before)
{
    if (handle < 0)
        return;
    const qint64 before = changed_before.toSecsSinceEpoch();
    for (const QByteArray &name : names_in(handle)) {
        struct stat info;
        if (::fstatat(handle, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid()
            || info.st_mtim.tv_sec >= before)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(handle, name.constData(), 0);
            continue;
        }
        const int folder = ::openat(handle, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        // Held by an editor that still serves or builds from it: it stays.
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) {
            remove_below(folder);
            ::unlinkat(handle, name.constData(), AT_REMOVEDIR);
        }
        ::close(folder);
    }
}
