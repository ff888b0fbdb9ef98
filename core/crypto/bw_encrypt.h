#ifndef BW_ENCRYPT_H
#define BW_ENCRYPT_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>

#include "core/text/bw_string.h"

// The program's own cipher: a running-key cipher over a 256 x 256 table,
// applied to the Base64 text of the data and written as Base64 once more.
// Every user holds its own object and initializes it once; the tables are
// made once a process, and shared by every object that finds the same files.
class bw_encrypt
{
public:
    // Files beside the program: the table, and the default keys with the
    // mixing list.
    static const char *const table_file_name;   // "bw_enabled.bweset"
    static const char *const key_file_name;     // "bw_cipher_keys.bweset"
    static const int default_key_1_length = 558;
    static const int default_key_2_length = 599;
    static const int mixing_length = 399;
    static const int min_key_length = 50;
    static const int max_key_length = 1999;
    static const int max_key_text_pieces = 2000;

    QList<unsigned char> default_key_1;
    std::array<QList<unsigned char>, 256> table;
    bool not_initialized;
    QList<unsigned char> default_key_2;

    bw_encrypt();

    void initialize();
    QByteArray encrypt(const QByteArray &data, QList<unsigned char> key_1,
                       QList<unsigned char> key_2);
    QByteArray decrypt(const QByteArray &enciphered, QList<unsigned char> key_1,
                       QList<unsigned char> key_2);
    QByteArray encrypt_array(const QByteArray &data);
    QByteArray encrypt_string(const QString &data);
    QByteArray decrypt_to_array(const QByteArray &enciphered);
    QString decrypt_to_string(const QByteArray &enciphered);
    // What decrypt_to_array gives, into out, whose memory is kept from call
    // to call: for readers of many records one after the other.
    void decrypt_into(QByteArrayView enciphered, QByteArray &out);
    // The start of what decrypt_to_array gives for the whole text, about the
    // bytes asked for, deciphered from the start of the text alone; whole
    // says whether that was all of the text. Empty, and not whole, where the
    // start holds anything but the cipher's own characters: only the whole
    // text can then be read.
    QByteArray decrypt_start(QStringView enciphered, qsizetype bytes, bool &whole);
    // The same for the enciphered text's bytes; whole then counts bytes.
    QByteArray decrypt_start(QByteArrayView enciphered, qsizetype bytes, bool &whole);
    // What encrypt_array gives for a text too long to hold at once, a part at
    // a time: each call enciphers the next part, and at counts the text's
    // bytes so far. Every part but the last is a multiple of part_unit bytes.
    static const qsizetype part_unit = 9;
    QByteArray encrypt_part(QByteArrayView part, qsizetype &at);
    // The same for parts of any length, appended to out: the state holds
    // back what a part leaves short of a whole unit for the next, and the
    // last part (last) gives the rest.
    struct s_encrypt_state
    {
        QByteArray held;  // fewer than part_unit bytes
        qsizetype at = 0;
    };
    void encrypt_part(QByteArrayView part, s_encrypt_state &state, QByteArray &out, bool last);
    // What decrypt_to_array gives for a text too long to hold at once, a
    // part at a time: each call deciphers the next part of the text, of any
    // length, and appends what it gives to out; the state carries what a part
    // leaves unfinished into the next. The parts of a text give what the
    // whole gives.
    struct s_decrypt_state
    {
        quint32 outer_bits = 0;  // of the outer Base64, not yet a byte
        int outer_count = 0;
        quint32 inner_bits = 0;  // of the inner Base64
        int inner_count = 0;
        qsizetype position = 0;  // of the next byte of the inner text
    };
    void decrypt_part(QByteArrayView part, s_decrypt_state &state, QByteArray &out);
    // QByteArray::toBase64 of the data, appended to out.
    static void append_base64(QByteArray &out, QByteArrayView data);
    // The Base64 of n bytes, as toBase64 writes it: its length.
    static qsizetype base64_length(qsizetype n) { return (n + 2) / 3 * 4; }
    // QByteArray::fromBase64 of a text too long to hold at once, a part at a
    // time, appended to out: the state carries the bits a part leaves over.
    static void from_base64_part(QByteArrayView part, quint32 &bits, int &count, QByteArray &out);
    // What encrypt_array gives for the data, appended to out: for writers of
    // many records into one buffer.
    void append_encrypted(QByteArray &out, QByteArrayView data);
    // What encrypt gives for the data with the keys, appended to out a piece
    // at a time: beside the data and out only one piece's text is held. Out
    // grows once, to what its capacity lacks.
    void append_encrypted(QByteArray &out, QByteArrayView data, QList<unsigned char> key_1,
                          QList<unsigned char> key_2);
    // The length of what encrypt gives for data of n bytes.
    static qsizetype encrypted_size(qsizetype n);
    // The data's own bytes shifted by the default keys, as encrypt shifts the
    // Base64 text of the data, written as Base64 once, appended to out: a
    // third shorter than encrypt's text, and made without a copy of the
    // data's size. decipher_once gives the data back.
    void append_enciphered_once(QByteArray &out, QByteArrayView data);
    QByteArray decipher_once(QByteArrayView text);
    // The same, in the buffer given (a reader of many records keeps one).
    void decipher_once_into(QByteArrayView text, QByteArray &out);
    // out becomes what QByteArray::fromBase64 gives for the text (characters
    // outside Base64 passed over); the text may lie in out itself.
    static void from_base64(QByteArrayView text, QByteArray &out);
    // The n bytes written as QByteArray::toBase64 writes them, into the
    // bw_base64::size(n) characters at out.
    static void write_base64(const char *in, qsizetype n, char *out);
    // The bytes shifted in place by the default keys from the first on, as
    // append_enciphered_once shifts the data before its Base64 (sign 1), or
    // back (sign -1): for data kept apart, where no Base64 is needed.
    void shift_once(char *bytes, qsizetype n, int sign);
    QList<unsigned char> convert_key(const QByteArray &key_text);

private:
    // The first bytes of the default keys' running key, for the records that
    // are enciphered by the hundred thousand in a download.
    static constexpr qsizetype default_stream_length = 8192;
    QByteArray default_stream;
    QByteArray scratch;  // append_encrypted's inner text, kept from call to call
    bw_string log;
    void shift(unsigned char *bytes, qsizetype n, const QList<unsigned char> &key_1,
               const QList<unsigned char> &key_2, int sign) const;
    QByteArray decipher_start(QByteArrayView start);
    bool read_key_file(const QByteArray &file, QList<unsigned char> &mixing);
    void stop_for_missing_file();
    void check_key(QList<unsigned char> &key, const QList<unsigned char> &default_key,
                   bool replace_empty_silently);
};

#endif
