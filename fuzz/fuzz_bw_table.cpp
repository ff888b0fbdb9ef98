// The table store: a folder of arbitrary block and index files is opened,
// then new records, amends, deletes and reopenings are checked against a
// plain model: every record the table acknowledged reads back as written.
// Input: a byte for the rows per block, a byte for the line form, then
// sections each starting with a name line "#bwfz <name>": a block number,
// "dbhash", "dbunused", "dbjournal", "dbredo" or "ops". Ops are one a line: "n<text>" a
// new record, "a<pick><text>" an amend of a known record, "x<id>" a record
// under that id, "d<pick>" a delete by id, "D<row>" a delete by row, "g<row>"
// a read by row, "r" a reopening, "f" a flush, "k" a copy of the folder as a
// killed program would leave it, opened beside the table.
// After the opening on the arbitrary files, and after each reopening, no
// two rows hold one id and every id the index knows is at its row.
#include "bw_fuzz.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

#include "core/store/bw_table.h"
#include "core/text/bw_string.h"

namespace {
const QByteArray section_mark = QByteArrayLiteral("#bwfz ");
const QString table_name = QStringLiteral("users");
const int max_operations = 64;

QByteArray section(const QByteArray &name, const QByteArray &content)
{
    return section_mark + name + '\n' + content + '\n';
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real table's files, made by the table itself: records u-0 to u-<count-1>,
// then the deletes and a change to u-0.
struct s_table_files
{
    QList<QByteArray> blocks;
    QByteArray hash;
    QByteArray unused;
    QByteArray journal;
    QByteArray redo;
};

// A redo file as a crash leaves it between its length's write and the
// blocks': its length page, then one block's bytes from its start.
QByteArray redo_of(qint64 block, const QByteArray &bytes)
{
    QByteArray body;
    for (const qint64 value : {block, qint64(0), qint64(bytes.size()), qint64(bytes.size())})
        for (int shift = 56; shift >= 0; shift -= 8)
            body.append(char(quint64(value) >> shift));
    body += bytes;
    QByteArray page(4096, '\0');
    for (int i = 0; i < 8; ++i)
        page[i] = char(quint64(body.size()) >> (56 - 8 * i));
    return page + body;
}

s_table_files table_files(int rows_per_block, e_encryption_type type, int count, const QStringList &deleted)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/') + table_name;
    {
        bw_table table(nullptr, folder, rows_per_block, QStringLiteral("u"), type);
        for (int i = 0; i < count; ++i)
            table.amend_record(QStringLiteral("<bwid>u-%1</bwid><name>user %1</name><status>1</status>").arg(i));
        for (const QString &bwid : deleted)
            table.delete_record(bwid);
        // A freed row reaches "dbunused" with the next change.
        table.amend_record(QStringLiteral("<bwid>u-0</bwid><name>user 0 again</name>"));
    }
    s_table_files files;
    const QString prefix = folder + QLatin1Char('/') + table_name;
    for (int block = 0; QFile::exists(prefix + QString::number(block) + QStringLiteral(".bwdb")); ++block)
        files.blocks.append(read_file(prefix + QString::number(block) + QStringLiteral(".bwdb")));
    files.hash = read_file(prefix + QLatin1String(bw_table::hash_file));
    files.unused = read_file(prefix + QLatin1String(bw_table::unused_file));
    return files;
}

// The files of a table as a killed program leaves them: a journal of changes
// beyond what the blocks and index files hold.
s_table_files killed_table_files(int rows_per_block, e_encryption_type type)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/') + table_name;
    const QString prefix = folder + QLatin1Char('/') + table_name;
    s_table_files files;
    bw_table table(nullptr, folder, rows_per_block, QStringLiteral("u"), type);
    for (int i = 0; i < 4; ++i)
        table.amend_record(QStringLiteral("<bwid>u-%1</bwid><name>user %1</name>").arg(i));
    table.flush();
    for (int i = 4; i < 7; ++i)
        table.amend_record(QStringLiteral("<bwid>u-%1</bwid><name>user %1</name>").arg(i));
    table.delete_record(QStringLiteral("u-1"));
    table.amend_record(QStringLiteral("<bwid>u-2</bwid><name>changed</name>"));
    table.amend_record(QStringLiteral("<bwid>u-7</bwid><name>in the free row</name>"));
    for (int block = 0; QFile::exists(prefix + QString::number(block) + QStringLiteral(".bwdb")); ++block)
        files.blocks.append(read_file(prefix + QString::number(block) + QStringLiteral(".bwdb")));
    files.hash = read_file(prefix + QLatin1String(bw_table::hash_file));
    files.unused = read_file(prefix + QLatin1String(bw_table::unused_file));
    files.journal = read_file(prefix + QLatin1String(bw_table::journal_file));
    return files;
}

QByteArray table_seed(int rows_per_block, e_encryption_type type, const s_table_files &files,
                      const QByteArray &operations)
{
    QByteArray out;
    out += char(rows_per_block - 1);
    out += char(type);
    for (qsizetype block = 0; block < files.blocks.size(); ++block)
        out += section(QByteArray::number(block), files.blocks.at(block));
    out += section(bw_table::hash_file, files.hash);
    out += section(bw_table::unused_file, files.unused);
    if (!files.journal.isEmpty())
        out += section(bw_table::journal_file, files.journal);
    if (!files.redo.isEmpty())
        out += section(bw_table::redo_file, files.redo);
    out += section("ops", operations);
    return out;
}

QList<QByteArray> seeds()
{
    const QByteArray operations = "n<name>new</name>\nnsecond\na\x01<name>changed</name>\nxu-3\nd\x02\nD4\n"
                                  "g1\nr\nnthird bw8e334bjn\nxu-6\n";
    const QStringList deleted = {QStringLiteral("u-2"), QStringLiteral("u-5")};
    QList<QByteArray> out = {
        table_seed(3, et_encrypted, table_files(3, et_encrypted, 7, deleted), operations),
        table_seed(2, et_plain, table_files(2, et_plain, 7, deleted), operations),
        table_seed(5, et_base64, table_files(5, et_base64, 7, deleted), operations),
        table_seed(1, et_encrypted, table_files(1, et_encrypted, 7, deleted), "D0\nD1\nn<a>1</a>\nr\nn<b>2</b>\n"),
    };

    // Index files that disagree with the blocks, as a crash or another
    // writer can leave them.
    s_table_files lost_block = table_files(3, et_plain, 6, {});
    lost_block.blocks.removeLast();  // the index still names rows 3 to 5
    out.append(table_seed(3, et_plain, lost_block, "nfirst\nxu-3\n"));

    s_table_files short_block = table_files(3, et_plain, 3, {QStringLiteral("u-2")});
    const QByteArray separator(bw_table::block_separator);
    short_block.blocks[0].truncate(short_block.blocks[0].lastIndexOf(separator));  // free row 2 has no line
    out.append(table_seed(3, et_plain, short_block, "nfirst\nnsecond\n"));

    s_table_files damaged_count = table_files(3, et_encrypted, 2, {});
    damaged_count.unused = QByteArray("\x7f\xff\xff\xff", 4);  // a count of free rows and none of them
    out.append(table_seed(3, et_encrypted, damaged_count, "nfirst\n"));

    // Journals beside blocks that do not hold their changes yet, whole, torn
    // and applied over blocks that already hold them.
    for (const e_encryption_type type : {et_encrypted, et_plain}) {
        const s_table_files killed = killed_table_files(3, type);
        out.append(table_seed(3, type, killed, "nafter\nk\nd\x01\nk\nf\nr\n"));
        s_table_files torn = killed;
        torn.journal.chop(7);
        out.append(table_seed(3, type, torn, "k\nnafter\nr\n"));
    }
    s_table_files again = killed_table_files(2, et_base64);
    again.blocks = table_files(2, et_base64, 7, {}).blocks;
    out.append(table_seed(2, et_base64, again, "nnext\nk\n"));

    // A redo file left whole beside a block it rewrites, and one whose
    // length runs past its end.
    s_table_files redone = killed_table_files(3, et_plain);
    redone.redo = redo_of(1, table_files(3, et_plain, 7, {}).blocks.at(1));
    out.append(table_seed(3, et_plain, redone, "k\nnafter\nr\n"));
    redone.redo.chop(5);
    out.append(table_seed(3, et_plain, redone, "nafter\nk\n"));
    return out;
}

// What a record may hold and still be stored as is: no carriage return, no
// zero, no line separator and no cipher marker.
QString storable(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QChar(0));
    // Until none is left: taking one out may join the letters round it into another.
    for (bool taken = true; taken;) {
        taken = false;
        for (const QLatin1String mark : {QLatin1String(bw_table::block_separator), QLatin1String(bw_table::cipher_marker),
                                         QLatin1String(bw_table::cipher_once_marker),
                                         QLatin1String(bw_table::pictures_marker)})
            while (text.contains(mark)) {
                text.remove(mark);
                taken = true;
            }
    }
    return text;
}

class s_run
{
public:
    s_run(const QString &folder, qint64 rows_per_block, e_encryption_type type)
        : folder(folder), rows_per_block(rows_per_block), type(type)
    {
        open();
    }

    void open()
    {
        table.reset();
        table.reset(new bw_table(nullptr, folder, rows_per_block, QStringLiteral("u"), type));
    }

    void amend(const QString &record)
    {
        const QString bwid = table->amend_record(record);
        if (bwid.isEmpty())
            return;
        const QString given = bw_string(record).get_string(QStringLiteral("bwid"));
        model[bwid] = given.isEmpty() ? QStringLiteral("\n<bwid>") + bwid + QStringLiteral("</bwid>\n") + record : record;
    }

    void remove_row(qint64 row)
    {
        QStringList there;
        for (auto it = model.cbegin(); it != model.cend(); ++it)
            if (table->find_row_number(it.key()) == row)
                there.append(it.key());
        if (table->delete_record(row))
            for (const QString &bwid : there)
                model.remove(bwid);
    }

    QString pick(quint8 choice) const
    {
        return model.isEmpty() ? QString() : model.keys().at(choice % model.size());
    }

    // The index never sends two ids to one row.
    void check_rows(const char *after) const
    {
        QHash<qint64, QString> indexed_at;
        for (qint64 row = 0; row < table->max_records; ++row) {
            const QString bwid = bw_string(table->get_record_at(row)).get_string(QStringLiteral("bwid"));
            const qint64 indexed = bwid.isEmpty() ? -1 : table->find_row_number(bwid);
            if (indexed < 0 || indexed_at.value(indexed) == bwid)
                continue;
            if (indexed_at.contains(indexed))
                bw_fuzz::fault(after, QStringLiteral("ids %1 and %2 are both indexed at row %3")
                                          .arg(indexed_at.value(indexed), bwid).arg(indexed));
            indexed_at.insert(indexed, bwid);
        }
    }

    // The folder copied as it stands, journal and all, opened as a program
    // started after a kill would open it.
    void check_killed_copy() const
    {
        QTemporaryDir copy_dir;
        const QString copy = copy_dir.path() + QLatin1Char('/') + table_name;
        QDir().mkpath(copy);
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QFile::copy(folder + QLatin1Char('/') + name, copy + QLatin1Char('/') + name);
        bw_table reopened(nullptr, copy, rows_per_block, QStringLiteral("u"), type);
        for (auto it = model.cbegin(); it != model.cend(); ++it) {
            const QString read = reopened.get_record(it.key());
            if (read != it.value())
                bw_fuzz::fault("a record did not read back from the files a killed program left",
                               QStringLiteral("record %1 reads back as\n%2\nnot\n%3").arg(it.key(), read, it.value()));
        }
    }

    void check(const char *after) const
    {
        for (auto it = model.cbegin(); it != model.cend(); ++it) {
            const QString read = table->get_record(it.key());
            if (read != it.value())
                bw_fuzz::fault(after, QStringLiteral("record %1 reads back as\n%2\nnot\n%3").arg(it.key(), read, it.value()));
        }
    }

    QString folder;
    qint64 rows_per_block;
    e_encryption_type type;
    std::unique_ptr<bw_table> table;
    QMap<QString, QString> model;
};
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return bw_fuzz::initialize(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bw_fuzz::reader in(data, size);
    const qint64 rows_per_block = 1 + in.byte() % 8;
    const e_encryption_type type = e_encryption_type(in.byte() % 3);
    const QByteArray rest = in.rest();

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/') + table_name;
    QDir().mkpath(folder);
    const QString prefix = folder + QLatin1Char('/') + table_name;
    QByteArray operations;
    for (qsizetype at = rest.indexOf(section_mark); at >= 0;) {
        const qsizetype next = rest.indexOf(section_mark, at + 1);
        const qsizetype start = at + section_mark.size();
        const QByteArray part = rest.mid(start, next < 0 ? -1 : next - start);
        at = next;
        const qsizetype name_end = part.indexOf('\n');
        if (name_end < 0)
            continue;
        const QByteArray name = part.left(name_end);
        const QByteArray content = part.mid(name_end + 1).chopped(part.endsWith('\n') ? 1 : 0);
        bool is_block = false;
        const int block = name.toInt(&is_block);
        if (name == "ops")
            operations = content;
        else if (is_block && block >= 0 && block < 8)
            bw_string::write_file_atomically(prefix + QString::number(block) + QStringLiteral(".bwdb"), content);
        else if (name == bw_table::hash_file || name == bw_table::unused_file || name == bw_table::journal_file
                 || name == bw_table::redo_file)
            bw_string::write_file_atomically(prefix + QString::fromLatin1(name), content);
    }

    s_run run(folder, rows_per_block, type);
    run.check_rows("opening on the files");
    int new_records = 0;
    const QList<QByteArray> lines = operations.split('\n');
    for (qsizetype i = 0; i < lines.size() && i < max_operations; ++i) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty())
            continue;
        const QString argument = QString::fromUtf8(line.mid(1));
        switch (line.at(0)) {
        case 'n':
            run.amend(QStringLiteral("<bwid>fz-%1</bwid>").arg(new_records++) + storable(argument));
            run.check("a new record did not read back");
            break;
        case 'a': {
            const QString bwid = run.pick(quint8(line.size() > 1 ? line.at(1) : 0));
            if (!bwid.isEmpty())
                run.amend(QStringLiteral("<bwid>") + bwid + QStringLiteral("</bwid>")
                          + storable(QString::fromUtf8(line.mid(2))));
            run.check("an amended record did not read back");
            break;
        }
        case 'x':
            run.amend(QStringLiteral("<bwid>") + storable(argument) + QStringLiteral("</bwid><x>1</x>"));
            run.check("a record under a given id did not read back");
            break;
        case 'd': {
            const QString bwid = run.pick(quint8(line.size() > 1 ? line.at(1) : 0));
            if (!bwid.isEmpty() && run.table->delete_record(bwid)) {
                run.model.remove(bwid);
                if (!run.table->get_record(bwid).isEmpty())
                    bw_fuzz::fault("a deleted record still reads back", bwid);
            }
            run.check("deleting one record lost another");
            break;
        }
        case 'D':
            run.remove_row(argument.toLongLong());
            run.check("deleting a row lost another record");
            break;
        case 'g':
            run.table->get_record_at(argument.toLongLong());
            break;
        case 'r':
            run.open();
            run.check("a record did not read back after the table was opened again");
            run.check_rows("opening again");
            break;
        case 'f':
            run.table->flush();
            run.check("a record did not read back after a flush");
            break;
        case 'k':
            run.check_killed_copy();
            break;
        default:
            break;
        }
    }
    return 0;
}
