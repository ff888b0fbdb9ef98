#ifndef BW_SCREEN_FILE_READER_H
#define BW_SCREEN_FILE_READER_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include "core/crypto/bw_crc32.h"
#include "core/crypto/bw_encrypt.h"

// A file of screens (an export, the paste file, or a file of the older
// editor) read a screen at a time, deciphered as it is read: each screen's
// record is read from the file as far as it reaches and no further, so that
// no more than a screen of the file is held. The screens are those the whole
// file, deciphered at once and cut at the separator, has always given. A
// file of this editor is first read through to its last line, which must
// say it is whole (bw_screen_file_writer): one cut short or changed gives
// no screen at all.
class bw_screen_file_reader
{
public:
    explicit bw_screen_file_reader(bw_encrypt &cipher);

    // older: a file of the older editor (its characters shifted, as Base64).
    bool open(const QString &path, bool older);
    // The next screen's record, as UTF-8, which may be empty or none at
    // all; false once the file has given every screen, or is found not
    // whole. A turn spent checking the file gives an empty record, and
    // leaves is_checking() true.
    bool next(QByteArray &record);
    bool is_checking() const { return checking; }
    // Whether the file was found cut short or changed since it was written:
    // none of it is to be taken.
    bool not_whole() const { return broken; }
    const QString &path() const { return file_path; }
    // How far the reading is, and how far it goes, in bytes of the file:
    // the check and the screens, half each.
    qint64 read() const { return older_format ? file.pos() : (checked + (checking ? 0 : file.pos())) / 2; }
    qint64 size() const { return file_size; }

private:
    bw_encrypt &cipher;
    bool older_format = false;
    QFile file;
    QString file_path;
    qint64 file_size = 0;
    // The enciphered text, before the last line; how much of it is checked.
    qint64 body_size = 0;
    qint64 checked = 0;
    bool checking = false;
    bool broken = false;
    QByteArray last_line;  // as the file holds it
    qint64 listed = 0;     // the screens it says the file holds
    qint64 given = 0;
    bw_crc32 sum;
    bool refuse();
    bool check_more();
    bool file_done = false;  // the file is read to its end (or to a zero)
    bool given_last = false;
    // The plain text read and not yet given: UTF-8 of this program's format,
    // whose first `taken` bytes are given already; the older format's
    // characters, shifted back.
    QByteArray plain;
    qsizetype taken = 0;
    QString older_text;
    qsizetype older_taken = 0;
    bw_encrypt::s_decrypt_state state;
    quint32 older_bits = 0;
    int older_count = 0;
    QByteArray older_bytes;  // UTF-8 read and not yet a whole character
    // The older text's last character so far: the file's last one is a
    // mark, not part of the text.
    QChar older_held;
    bool older_holds = false;

    // More of the file read into the plain text; false at its end.
    bool read_more();
    void take_older(qsizetype bytes);
    bool next_older(QByteArray &record);
};

#endif
