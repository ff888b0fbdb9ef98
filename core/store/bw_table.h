#ifndef BW_TABLE_H
#define BW_TABLE_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringMatcher>

#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

// How amend_record writes a record's line. Readers tell the three forms by
// content alone, whatever the table's own type.
enum e_encryption_type : int {
    et_plain = 0,
    et_base64 = 1,
    et_encrypted = 2  // "bw8e334bjn" followed by the cipher's text
};

// One table of records kept in numbered block files, with an id index
// ("dbhash") and a list of free rows ("dbunused"). Every change is on disk
// when the operation that made it returns.
class bw_table : public QObject
{
    Q_OBJECT

public:
    static const char *const block_separator;  // "bwv66qk\n\n"
    static const char *const cipher_marker;    // "bw8e334bjn"
    static const char *const hash_file;        // "dbhash"
    static const char *const unused_file;      // "dbunused"

    qint64 max_records;

    bw_table(QObject *parent, QString folder, qint64 rows_per_block, QString id_prefix,
             e_encryption_type type);

    QString get_record_at(qint64 row);
    QString get_record(QString bwid);
    qint64 find_row_number(QString bwid) const;
    bool delete_record(qint64 row, QString bwid);
    bool delete_record(qint64 row);
    bool delete_record(QString bwid);
    QString amend_record(QString record);

private:
    QStringMatcher bwid_matcher;
    QStringMatcher marker_matcher;
    QStringList block_lines;
    QString table_path;
    QString block_extension;
    QString id_prefix;
    qint64 rows_per_block;
    qint64 current_block;
    QList<qint64> unused_rows;
    QHash<QString, qint64> id_hash;
    e_encryption_type encryption_type;
    bw_encrypt cipher;
    bw_string log;
    QByteArray index_image;  // "dbhash" as it is written from id_hash
    bool index_image_valid;
    bool index_written;      // "dbhash" on disk matches id_hash

    QString encrypt(const QString &record);
    QString decrypt(const QString &line);
    void read_block(qint64 block);
    bool write_block();
    bool save_hash();
    void index_insert(const QString &bwid, qint64 row);
    void index_remove(const QString &bwid);
    QString block_file(qint64 block) const;
    void log_critical(const QString &message);
};

#endif
