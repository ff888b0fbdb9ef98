// Enciphers and deciphers whole files with the default keys, as the programs
// read their enciphered data files. It reads the cipher's files beside itself.
//
//   bw_cipher encipher <output> <input> [<input> ...]   inputs joined in order
//   bw_cipher decipher <output> <input>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>

#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

namespace {
bool read_whole(const char *path, QByteArray &bytes)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes += file.readAll();
    return true;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool encipher = argc >= 4 && std::strcmp(argv[1], "encipher") == 0;
    const bool decipher = argc == 4 && std::strcmp(argv[1], "decipher") == 0;
    if (!encipher && !decipher) {
        std::fprintf(stderr, "usage: bw_cipher encipher <output> <input>...\n"
                             "       bw_cipher decipher <output> <input>\n");
        return 2;
    }
    QByteArray input;
    for (int i = 3; i < argc; ++i) {
        if (!read_whole(argv[i], input)) {
            std::fprintf(stderr, "bw_cipher: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    bw_encrypt cipher;
    cipher.initialize();
    if (cipher.not_initialized) {
        std::fprintf(stderr, "bw_cipher: the cipher's table beside this program is damaged\n");
        return 1;
    }
    const QByteArray output =
        encipher ? cipher.encrypt_array(input) : cipher.decrypt_to_array(input);
    if (!bw_string::write_file_atomically(QString::fromLocal8Bit(argv[2]), output)) {
        std::fprintf(stderr, "bw_cipher: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
