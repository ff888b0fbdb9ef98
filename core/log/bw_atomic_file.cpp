#include "core/log/bw_atomic_file.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
QString errno_words()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
}  // namespace

bw_atomic_file::~bw_atomic_file()
{
    drop();
}

bool bw_atomic_file::refused(bw_string::e_write_refusal refusal, const QString &words)
{
    drop();
    written.refusal = refusal;
    written.words = refusal == bw_string::wr_system && words.isEmpty() ? QStringLiteral("unknown error") : words;
    return false;
}

// A rename of our own rather than QSaveFile, which writes through a link to
// its target and writes in place where no temporary file can be made.
bool bw_atomic_file::open(const QString &path, bool owner_only)
{
    drop();
    written = bw_string::s_written();
    const QFileInfo target(path);
    // A folder of the user's own on the way is shut to others first (make).
    // Elsewhere the folder is the one the user chose: held from the folder
    // above it, never through a link, and not another user's.
    const bool opened = bw_private_folder::in_data_folder(path)
                            ? folder.open(target.path(), QFileInfo::exists(target.path()))
                            : folder.open_chosen(target.path(), false);
    if (!opened)
        return refused(folder.met_link()      ? bw_string::wr_link_in_way
                       : folder.met_not_own() ? bw_string::wr_not_own
                                              : bw_string::wr_system,
                       folder.why());
    const int at = folder.descriptor();
    name = QFile::encodeName(target.fileName());
    mode = 0666 & ~mode_t(bw_string::file_creation_mask());
    struct stat info;
    if (::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            return refused(bw_string::wr_link_in_way);
        if (!S_ISREG(info.st_mode))
            return refused(bw_string::wr_system, QStringLiteral("not a plain file"));
        if (::faccessat(at, name.constData(), W_OK, 0) != 0)
            return refused(bw_string::wr_system, errno_words());
        mode = info.st_mode & 07777;
    }
    // The per-user data folder holds the station's users and results.
    if (owner_only || bw_private_folder::in_data_folder(path))
        mode = S_IRUSR | S_IWUSR;
    int handle = -1;
    for (int attempt = 0; attempt < 16 && handle < 0; ++attempt) {
        temporary = ".bw_write_" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        handle = ::openat(at, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (handle < 0 && errno != EEXIST)
            break;
    }
    if (handle < 0) {
        temporary.clear();
        return refused(bw_string::wr_system, errno_words());
    }
    if (!file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return refused(bw_string::wr_system, file.errorString());
    }
    return true;
}

bool bw_atomic_file::commit(bool durable)
{
    if (!file.isOpen())
        return refused(bw_string::wr_system, written.words);
    if (!file.flush())
        return refused(bw_string::wr_system, file.errorString());
    if (::fchmod(file.handle(), mode_t(mode)) != 0 || (durable && ::fsync(file.handle()) != 0))
        return refused(bw_string::wr_system, errno_words());
    file.close();
    const int at = folder.descriptor();
    // A link planted at the name meanwhile is replaced by the rename, never followed.
    if (::renameat(at, temporary.constData(), at, name.constData()) != 0)
        return refused(bw_string::wr_system, errno_words());
    temporary.clear();
    // The new name is the folder's: it reaches the disk with the folder.
    const bool synced = !durable || ::fsync(at) == 0;
    const QString words = synced ? QString() : errno_words();
    folder.close();
    if (!synced) {
        written.refusal = bw_string::wr_system;
        written.words = words;
        return false;
    }
    return true;
}

bool bw_atomic_file::failed()
{
    return refused(bw_string::wr_system, file.errorString());
}

void bw_atomic_file::drop()
{
    if (file.isOpen())
        file.close();
    if (!temporary.isEmpty() && folder.is_open())
        ::unlinkat(folder.descriptor(), temporary.constData(), 0);
    temporary.clear();
    folder.close();
}
