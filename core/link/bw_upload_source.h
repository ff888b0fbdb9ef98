#ifndef BW_UPLOAD_SOURCE_H
#define BW_UPLOAD_SOURCE_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// A text too long to hold at once, to be sent to the station as an upload in
// parts: a head, the UTF-8 text of a file, and a tail. Part i holds the
// characters from i * L to (i + 1) * L of the whole, L its length in
// characters (UTF-16 units) divided by the count, and the last part the
// rest, as an upload held in memory is cut; a character is never cut in two.
// Only the part asked for is read from the file, which the source owns and
// removes when it goes.
//
// The exam editor hands a source to the connection by a key that only this
// process knows (deposit, take): the message it sends names the key, and
// the connection takes the upload's parts from the source.
class bw_upload_source
{
public:
    // The element of a message that names a deposited source.
    static const char *const key_tag;  // "bw_upload_source"

    ~bw_upload_source();
    // Reads the file once to find where each part begins; false when it
    // cannot be read.
    bool open(const QString &head, const QString &path, const QString &tail, int parts);
    qint64 length() const { return total; }
    int parts() const { return count; }
    // Part i; empty when it cannot be read.
    QString part(int i) const;
    // The UTF-8 bytes of part i appended to out, read from the file straight
    // into it; out grows once, to what its capacity lacks (part_bytes says
    // how much). False, and out as it was, when the part cannot be read.
    bool append_part(QByteArray &out, int i) const;
    qsizetype part_bytes(int i) const;

    // Keeps the source under a new key, which the message names.
    static QString deposit(std::shared_ptr<bw_upload_source> source);
    // The source of the key, given up by the keeper; none for an unknown key.
    static std::shared_ptr<bw_upload_source> take(const QString &key);

private:
    QString head;
    QString tail;
    QString path;
    int count = 0;
    qint64 total = 0;
    qint64 file_units = 0;
    QList<qint64> bytes_at;  // where each part begins in the file, and its end
};

#endif
