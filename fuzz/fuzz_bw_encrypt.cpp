// The cipher: deciphering arbitrary text, and enciphering then deciphering
// arbitrary data under arbitrary keys. Input: a byte choosing what to do, two
// key lines (hexadecimal numbers as the key texts are), then the data.
#include "bw_fuzz.h"

#include "bw_test.h"
#include "core/crypto/bw_encrypt.h"

namespace {
QByteArray key_text(int length, int step)
{
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text += (i ? " " : "") + QByteArray::number((i * step) % 256, 16);
    return text;
}

QList<QByteArray> seeds()
{
    bw_encrypt &cipher = bw_test::built_cipher();
    const QByteArray key_1 = key_text(60, 7), key_2 = key_text(77, 13);
    const QByteArray data = QByteArrayLiteral("<bwid>u-1</bwid><name>Gr\xc3\xbc\xc3\x9f\x65</name>");
    return {
        QByteArray(1, 0) + "\n\n" + cipher.encrypt_array(data),
        QByteArray(1, 1) + key_1 + '\n' + key_2 + '\n' + data,
        QByteArray(1, 1) + "1 2 3\n\n" + data,
        QByteArray(1, 2) + key_1 + '\n' + key_2 + '\n'
            + cipher.encrypt(data, cipher.convert_key(key_1), cipher.convert_key(key_2)),
        QByteArray(1, 3) + "\n\n" + data,
    };
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return bw_fuzz::initialize(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bw_encrypt &cipher = bw_test::built_cipher();
    bw_fuzz::reader in(data, size);
    const quint8 choice = in.byte() % 4;
    const QList<unsigned char> key_1 = cipher.convert_key(in.line());
    const QList<unsigned char> key_2 = cipher.convert_key(in.line());
    const QByteArray text = in.rest();

    switch (choice) {
    case 0:
        cipher.decrypt_to_array(text);
        cipher.decrypt_to_string(text);
        break;
    case 1:
        if (cipher.decrypt(cipher.encrypt(text, key_1, key_2), key_1, key_2) != text)
            bw_fuzz::fault("enciphering and deciphering under the same keys changed the data",
                           QString::fromLatin1(text.toHex()));
        break;
    case 2:
        cipher.decrypt(text, key_1, key_2);
        break;
    default: {
        // Text without zero characters, as every record and message is.
        QString plain = QString::fromUtf8(text);
        plain.remove(QChar(0));
        if (cipher.decrypt_to_string(cipher.encrypt_string(plain)) != plain)
            bw_fuzz::fault("a text enciphered and deciphered came back changed", plain);
        break;
    }
    }
    return 0;
}
