#ifndef BW_PRIVATE_FOLDER_H
#define BW_PRIVATE_FOLDER_H

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/text/bw_string.h"

// A folder of the user's data folder (HOME/.Brenwick/), opened so that no
// other user of the machine can put a folder or a file of theirs in its
// place. The data folder itself is opened once and held open for the life of
// the program: a link at its name (the folder moved to another disk and
// linked back) is followed that once, to a folder of the user's own. Every
// folder below it is opened by its name in the one above, starting from the
// folder held, never through a link, and every file relative to the folder
// held open, never through a link. So no name is looked up twice, and a
// folder renamed or swapped meanwhile changes nothing that is read or
// written. One rule holds for every folder and file below the data folder:
// it is the user's own, shut to everyone else; one of the user's own left
// open (an older program, a restore under another mask) is shut now and
// taken, another user's is refused, and so is a link, and such a refusal is
// told. A databases root the installation sets apart from the data folder
// is held on the same terms. A folder outside them is opened as named, and
// what lies below it through no link; one the user chose to write in (an
// export's) is held from the folder above it, through no link another user
// put there, and is the user's own or the system's, as is every folder
// below it.
class bw_private_folder
{
public:
    bw_private_folder() = default;
    ~bw_private_folder();
    bw_private_folder(const bw_private_folder &) = delete;
    bw_private_folder &operator=(const bw_private_folder &) = delete;

    // Opens the folder. With make, the folders missing on the way are made,
    // in the data folder readable by the owner only. False, with why()
    // saying why, when it cannot be or may not be opened.
    bool open(const QString &folder, bool make = false);
    // A folder the user chose to write in, opened by its name in the folder
    // above it: the user's own or the system's (another user's may be
    // changed by them meanwhile), reached through no link but one the user
    // made. With make, it is made where missing, with the modes the user's
    // folders get. Below the data folder, as open.
    bool open_chosen(const QString &folder, bool make);
    void close();
    bool is_open() const { return handle >= 0; }
    int descriptor() const { return handle; }
    const QString &why() const { return refusal; }
    // Whether what was refused was refused for a link on the way.
    bool met_link() const { return link_met; }
    // Whether what was refused was refused for a folder of another user's.
    bool met_not_own() const { return not_own; }
    // Whether the last open failed only because nothing stands at the name.
    bool was_missing() const { return missing; }
    // Whether the file last opened was one others could write to, before it
    // was shut to them: what it holds may not be the user's (a secret is
    // then not taken).
    bool was_writable_by_others() const { return writable_by_others; }

    // A file of the folder by a relative name ("out/buttons/b.png"), opened
    // on the folder's terms; writing makes the folders on the way, and a new
    // file readable and writable by its owner only. False, with why() set,
    // when the name leads out of the folder, a link stands on the way or the
    // file is not the user's own.
    bool open_file(QFile &file, const QString &relative, QIODevice::OpenMode mode);
    // The same as a descriptor of the system's flags (O_RDONLY, O_WRONLY,
    // O_CREAT...), never through a link at the name; -1 when refused.
    int open_descriptor(const QString &relative, int flags);
    // The one writer of whole files: the bytes go to a temporary file beside
    // the name, which is then renamed onto it, so a crash mid-write never
    // leaves a half-written file. The folders on the way are made where
    // missing; a link at the name or on the way is refused, never written
    // through nor replaced, and so is a file that may not be written. A new
    // file gets the modes the user's files get; one in the data folder, or
    // one written as private, is readable by its owner only; a file outside
    // it written over keeps its modes. With durable, it is on the disk
    // before this returns.
    bw_string::s_written write_file(const QString &relative, const std::function<bool(QIODevice &)> &write,
                                    bool owner_only, bool durable = false);
    // A new file of the bytes, readable by its owner only, made only where no
    // file stands at the name yet: one made meanwhile by another is kept.
    bool write_new(const QString &relative, const QByteArray &bytes);
    // Whether a file or a folder stands at the name; a link is not followed.
    bool exists(const QString &relative);
    // Removes the file at the name, or a link standing there; true when none
    // is there any more.
    bool remove(const QString &relative);
    // Removes the folder at the name with all it holds, through no link.
    bool remove_tree(const QString &relative);
    // Renames a file within the folder; false when it cannot.
    bool rename(const QString &from, const QString &to);
    // The names of the plain files (or the folders) directly in the folder at
    // the relative name ("" for this one); links are not listed.
    QStringList names(const QString &relative, bool folders);
    // Shuts every folder below this one to all but the owner, and every file
    // to all but its owner; links are left alone. For data written before
    // the folder was kept private.
    void shut_tree();

    // The same roads for a file or folder named by its whole path.
    static bool open_path(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *why = nullptr);
    static bw_string::s_written write_path(const QString &path, const std::function<bool(QIODevice &)> &write,
                                           bool owner_only, bool durable = false);
    static bool exists_path(const QString &path);
    static bool remove_path(const QString &path);
    static bool remove_tree_path(const QString &path);
    static QStringList names_in(const QString &folder, bool folders);
    // Whether the file at the path is there to be read, missing, or refused
    // (with why); a file read is read whole.
    enum e_read : int { rd_read = 0, rd_missing, rd_refused };
    static e_read read_path(const QString &path, QByteArray &bytes, QString *why = nullptr);
    // Adds the bytes at the end of a file named by its whole path, on the
    // same terms, in a folder that is there already: none is made, and the
    // file only with make_file. False when nothing was written.
    static bool append(const QString &path, const QByteArray &bytes, bool make_file);
    // A new folder directly in this one, readable by its owner only; false
    // when the name is taken already.
    bool make_new(const QString &name);

    // Holds the folder as in use while it stays open: a sweep passes it by.
    bool hold();
    // Removes what the user has directly in this folder that was last
    // changed before the moment: a folder with all it holds, unless someone
    // holds it in use; nothing is followed through a link.
    void sweep(const QDateTime &changed_before);

    // Whether the path is the data folder or the databases root set apart,
    // or lies below one: held on the data folder's terms.
    static bool in_data_folder(const QString &path);
    // The databases root of an installation that sets it apart, taken now
    // and held on the data folder's terms from then on; none is held apart
    // where it lies in the data folder. False, with why set, when refused.
    static bool take_databases_root(const QString &root, QString *why = nullptr);
    // Takes the data folder now, making it where it is missing: the start
    // does so first, so that a link at its name is followed before anything
    // else is read. False, with why set, when it is refused.
    static bool take_data_folder(QString *why = nullptr);

    // What was refused below the data folder and why, one line each, as told
    // so far in this run: a link, a file or folder of another user. Each is
    // told once, to the log and to the teller, which the window sets to show
    // it to the user.
    static QStringList told();
    static void set_teller(const std::function<void(const QString &)> &teller);

    // For tests: called before each whole file is written below a folder,
    // with the file's relative name there, as another user may act then.
    static std::function<void(const QString &relative)> before_write;

private:
    int handle = -1;
    bool strict = false;  // inside the data folder: every step checked
    bool chosen = false;  // a folder the user chose: every step the user's own or the system's
    bool not_own = false;  // a folder refused as another user's
    bool link_met = false;
    bool not_folder = false;  // a file stands, or none could be made, where a folder should
    bool missing = false;     // nothing stands at the name refused
    bool writable_by_others = false;
    QString refusal;
    QString shown_path;  // the folder as named, for the words of a refusal
    bool refuse(const QString &words);
    // Refused for what another user may have done: told, besides.
    bool refuse_told(const QString &words);
    bool take(int fd, const QString &shown, bool folder);
    int step(int at, const QString &name, const QString &shown, bool make);
    // The folder holding the relative name's last part, walked to from this
    // one; this one's own descriptor, or a new one the caller closes.
    int walk(const QStringList &parts, bool make);
    // Closed, its refusal and marks cleared, for a folder to be opened: its path, cleaned.
    QString start_open(const QString &folder, bool chosen_folder);
    int root_descriptor(const QString &root, bool make);
    bool chosen_owner(int fd, const QString &shown);
    // The data folder or the databases root the path lies in; empty when none.
    static QString root_of(const QString &path);
    static bool plain_relative(const QStringList &parts);
};

// A lock on a file of a folder, held while the object lives. It is the
// system's lock of the open file, which the system lets go with its holder
// however that holder ends: a lock file left behind, empty or not, holds
// nothing once its writer is gone. It is waited for no longer than the limit.
class bw_file_lock
{
public:
    bw_file_lock() = default;
    ~bw_file_lock();
    bw_file_lock(const bw_file_lock &) = delete;
    bw_file_lock &operator=(const bw_file_lock &) = delete;

    // False, with why set, when the file may not be made or read there, or
    // another holds the lock past the limit.
    bool take(bw_private_folder &folder, const QString &name, int limit_ms, QString *why = nullptr);
    void release();
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

#endif
