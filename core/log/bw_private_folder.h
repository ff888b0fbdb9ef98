#ifndef BW_PRIVATE_FOLDER_H
#define BW_PRIVATE_FOLDER_H

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

// A folder of the user's data folder (HOME/.Brenwick/), opened so that no
// other user of the machine can put a folder or a file of theirs in its
// place. Each folder from the data folder down is opened by its name in the
// one above, never through a link, and is taken only when it is the user's
// own and nobody else may write to it; a file in it is opened relative to the
// folder held open, never through a link, and taken on the same terms. So no
// name is looked up twice, and a folder renamed or swapped meanwhile changes
// nothing that is read or written. A folder outside the data folder (one the
// user chose) is opened as named, and what lies below it through no link.
class bw_private_folder
{
public:
    bw_private_folder() = default;
    ~bw_private_folder();
    bw_private_folder(const bw_private_folder &) = delete;
    bw_private_folder &operator=(const bw_private_folder &) = delete;

    // Opens the folder. With make, the folders missing on the way are made,
    // readable by the owner only, and one of the user's own that others may
    // write to is closed to them first; without, such a folder is refused.
    // False, with why() saying why, when it cannot be or may not be opened.
    bool open(const QString &folder, bool make = false);
    void close();
    bool is_open() const { return handle >= 0; }
    int descriptor() const { return handle; }
    const QString &why() const { return refusal; }
    // Whether what was refused was refused for a link on the way.
    bool met_link() const { return link_met; }

    // A file of the folder by a relative name ("out/buttons/b.png"), opened
    // on the folder's terms; writing makes the folders on the way, and a new
    // file readable and writable by its owner only. False, with why() set,
    // when the name leads out of the folder, a link stands on the way or the
    // file is not the user's own.
    bool open_file(QFile &file, const QString &relative, QIODevice::OpenMode mode);
    // The same for a file named by its whole path.
    static bool open_path(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *why = nullptr);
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

    // Whether the path is the data folder or lies below it.
    static bool in_data_folder(const QString &path);

private:
    int handle = -1;
    bool strict = false;  // inside the data folder: every step checked
    bool link_met = false;
    QString refusal;
    bool refuse(const QString &words);
    int step(int at, const QString &name, const QString &shown, bool make);
};

#endif
