#ifndef BW_ATOMIC_FILE_H
#define BW_ATOMIC_FILE_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include "core/log/bw_private_folder.h"
#include "core/text/bw_string.h"

// A file written whole beside its name and renamed onto it once complete:
// the one road of every file written whole (bw_string's writers pass here),
// and of a file written a piece at a time over many turns of the event loop.
// Until commit, the file at the name is as it was; dropped, or gone
// uncommitted, the new one leaves nothing behind. A symbolic link at the name
// is refused, never written through nor replaced, and so is a file that may
// not be written. A new file gets the modes the user's files get; one in the
// per-user data folder, or one written as private, is readable by its owner
// only; a file written over keeps its modes. The folder is held open from
// open to commit: in the per-user data folder it is reached through no link
// and is the user's own (bw_private_folder), so no other user can put a
// folder in its place meanwhile; elsewhere it is the folder the user chose,
// held from the one above it, never through a link, and never another
// user's.
class bw_atomic_file
{
public:
    bw_atomic_file() = default;
    ~bw_atomic_file();
    bw_atomic_file(const bw_atomic_file &) = delete;
    bw_atomic_file &operator=(const bw_atomic_file &) = delete;

    // The temporary file made beside the path, to be written through
    // device(); false, with result() saying why, when it cannot be.
    bool open(const QString &path, bool owner_only);
    bool is_open() const { return file.isOpen(); }
    QIODevice &device() { return file; }
    // The file renamed onto its name, and with durable on the disk first (the
    // name with its folder); false, with result() saying why and nothing
    // left behind, when it cannot be.
    bool commit(bool durable = false);
    // The writing through device() failed: as drop, with result() saying why.
    bool failed();
    // The temporary file removed, the file at the name left as it was.
    void drop();
    const bw_string::s_written &result() const { return written; }

private:
    bw_private_folder folder;
    QByteArray name;
    QByteArray temporary;
    unsigned int mode = 0;
    QFile file;
    bw_string::s_written written;

    bool refused(bw_string::e_write_refusal refusal, const QString &words = QString());
};

#endif
