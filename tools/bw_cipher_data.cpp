// Makes the cipher's data files once, from a fixed seed: the table
// "bw_enabled.bweset" and the key file with the two default keys and the
// mixing list. The results are committed in data/ and must never change,
// since every stored file depends on them; a test checks that this tool
// still makes the same values.
//
//   bw_cipher_data <output folder>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <random>

#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

namespace {
const std::uint32_t seed = 0x42573445;

QByteArray hex_line(std::mt19937 &random, int count)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QStringLiteral("%1").arg(random() & 0xff, 2, 16, QLatin1Char('0'));
    return numbers.join(QLatin1Char(' ')).toLatin1();
}

// Base64 with line breaks every 76 characters; the reader skips them.
QByteArray wrapped(const QByteArray &base64)
{
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + '\n';
    return out;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bw_cipher_data <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    std::mt19937 random(seed);

    QList<QByteArray> rows;
    for (int r = 0; r < 256; ++r)
        rows << hex_line(random, 256);
    const QByteArray table = wrapped(qCompress(rows.join('\n'), 9).toBase64());

    bw_string keys;
    keys.set(QStringLiteral("default_key_1"),
             QString::fromLatin1(hex_line(random, bw_encrypt::default_key_1_length)));
    keys.set(QStringLiteral("default_key_2"),
             QString::fromLatin1(hex_line(random, bw_encrypt::default_key_2_length)));
    keys.set(QStringLiteral("mixing_list"),
             QString::fromLatin1(hex_line(random, bw_encrypt::mixing_length)));

    if (!bw_string::write_file_atomically(folder + QLatin1Char('/')
                                              + QLatin1String(bw_encrypt::table_file_name),
                                          table)
        || !keys.save_file(folder + QLatin1Char('/') + QLatin1String(bw_encrypt::key_file_name))) {
        std::fprintf(stderr, "bw_cipher_data: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
