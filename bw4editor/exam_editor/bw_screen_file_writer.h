#ifndef BW_SCREEN_FILE_WRITER_H
#define BW_SCREEN_FILE_WRITER_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/crypto/bw_crc32.h"
#include "core/crypto/bw_encrypt.h"
#include "core/log/bw_atomic_file.h"

// A file of screens (an export, the paste file) written a screen at a time,
// each enciphered as it comes: the file holds what the screens' records,
// joined by the separator and enciphered whole, have always given, and
// never more than a screen of it is held. A line written last says the file
// is whole: how many screens it holds and the CRC-32 of every byte before
// it, so that a reader takes nothing of a file cut short or changed. Nothing
// is at the name until the last screen is in and the file is committed;
// dropped, or gone uncommitted, it leaves the file that was there as it was.
class bw_screen_file_writer
{
public:
    // Between two screens' records in the file's plain text.
    static constexpr char separator[] = "bwscreen75687jj";
    // The last line of a whole file: the mark, the count of screens in ten
    // digits and the sum in 8, each after a space.
    static constexpr char whole_mark[] = "bwscreens-whole";
    static constexpr qsizetype trailer_size = 1 + sizeof(whole_mark) - 1 + 1 + 10 + 1 + 8 + 1;
    static QByteArray trailer(qint64 screens, const QByteArray &sum);

    explicit bw_screen_file_writer(bw_encrypt &cipher);

    // False, with result() saying why, when the file cannot be made.
    bool open(const QString &path, bool owner_only);
    // The next screen's record, as UTF-8; false when it cannot be written.
    bool add(QByteArrayView record);
    int screens() const { return count; }
    // The file at its name, whole; false when it cannot be.
    bool commit();
    void drop();
    const bw_string::s_written &result() const { return file.result(); }

private:
    bw_encrypt &cipher;
    bw_atomic_file file;
    bw_encrypt::s_encrypt_state state;
    QByteArray enciphered;  // a screen's, its memory kept from screen to screen
    int count = 0;
    bw_crc32 sum;  // of every byte written

    bool put(QByteArrayView plain, bool last);
};

#endif
