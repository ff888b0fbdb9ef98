/*
 * Runs the built bw_cipher_data and bw_cipher as separate processes and judges them by their exit
 * codes and the files they write. One test makes the cipher's data again in a temporary folder and
 * compares it with the files beside the built programs. The other sends two small files through
 * encipher and decipher, then checks that bad arguments fail. Both tools must be built before
 * these tests run.
 */
#include <QFile>
#include <QProcess>
#include "bw_test_main.h"

#include "bw_test.h"
#include "core/crypto/bw_encrypt.h"

namespace {
QByteArray read_all(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

int run_tool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(bw_test::built_program_folder() + QLatin1Char('/') + tool, arguments);
    process.waitForFinished(60000);
    // A crash becomes -1, so it cannot be taken for an exit with 0.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
}

class test_bw_cipher_tools : public QObject
{
    Q_OBJECT

private slots:
    void data_files_are_those_of_the_seed();
    void encipher_and_decipher_files();
};

// The committed table and keys must never change: the generator, run again
// from its seed, must give the same values.
void test_bw_cipher_tools::data_files_are_those_of_the_seed()
{
    QTemporaryDir out;
    QCOMPARE(run_tool(QStringLiteral("bw_cipher_data"), {out.path()}), 0);
    const QString built = bw_test::built_program_folder() + QLatin1Char('/');
    const QString made = out.path() + QLatin1Char('/');
    const QString keys = QLatin1String(bw_encrypt::key_file_name);
    const QString table = QLatin1String(bw_encrypt::table_file_name);
    QCOMPARE(read_all(made + keys), read_all(built + keys));
    // Compared uncompressed: another zlib may pack the same table otherwise.
    const QByteArray made_table = qUncompress(QByteArray::fromBase64(read_all(made + table)));
    // The generator joins 256 rows with line breaks and puts none after the last, hence 255.
    QCOMPARE(made_table.count('\n'), 255);
    QCOMPARE(made_table, qUncompress(QByteArray::fromBase64(read_all(built + table))));
}

void test_bw_cipher_tools::encipher_and_decipher_files()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.txt"));
    const QString joined = dir.filePath(QStringLiteral("joined.bwc")), back = dir.filePath(QStringLiteral("back.txt"));
    {
        // This scope closes both files, so their bytes are written out before the tool reads them.
        QFile fa(a), fb(b);
        QVERIFY(fa.open(QIODevice::WriteOnly) && fb.open(QIODevice::WriteOnly));
        fa.write("<first>\xc3\xa9</first>\n");
        fb.write("<second>2</second>\n");
    }
    QCOMPARE(run_tool(QStringLiteral("bw_cipher"), {QStringLiteral("encipher"), joined, a, b}), 0);
    // Inputs are joined in argument order with nothing between them; the UTF-8 bytes c3 a9 come
    // back as one character.
    QCOMPARE(bw_test::decipher(read_all(joined)),
             QStringLiteral("<first>\u00e9</first>\n<second>2</second>\n"));
    QCOMPARE(run_tool(QStringLiteral("bw_cipher"), {QStringLiteral("decipher"), back, joined}), 0);
    QCOMPARE(read_all(back), QByteArray("<first>\xc3\xa9</first>\n<second>2</second>\n"));

    // An unreadable input ends the tool with 1, before it writes any output; an unknown command
    // ends it with 2.
    QVERIFY(run_tool(QStringLiteral("bw_cipher"), {QStringLiteral("encipher"), joined, dir.filePath(QStringLiteral("missing"))}) != 0);
    QVERIFY(run_tool(QStringLiteral("bw_cipher"), {QStringLiteral("bogus")}) != 0);
}

BW_TEST_GUILESS_MAIN(test_bw_cipher_tools)
#include "test_bw_cipher_tools.moc"
