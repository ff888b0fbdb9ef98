#ifndef BW_TABLE_H
#define BW_TABLE_H

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringMatcher>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "core/crypto/bw_encrypt.h"
#include "core/log/bw_private_folder.h"
#include "core/text/bw_string.h"

// How amend_record writes a record's line. Readers tell the forms by content
// alone, whatever the table's own type.
enum e_encryption_type : int {
    et_plain = 0,
    et_base64 = 1,
    // "bw9e334bjn" and the cipher's text made once (lines a station sends, and
    // those written before, are "bw8e334bjn" and the cipher's text); a record
    // holding pictures "bw7e334bjn", its pictures kept apart (bw_table)
    et_encrypted = 2
};

// One table of records kept in numbered block files, with an id index
// ("dbhash") and a list of free rows ("dbunused"). A change is on disk when
// the operation returns as one entry appended to the table's journal
// ("dbjournal"); the block files are brought up to date from the changes
// held in memory in batches (at end_batch, after a second without changes,
// when the journal passes a size), the index files less often (on flush, on
// destruction, when the journal passes a larger size), after which the
// journal is emptied. Opening a table applies a journal that a crash left
// behind, up to a torn last entry.
//
// A ciphered table keeps each picture a record carries (a long value of
// Base64 that reads back the same) once, apart from the lines: in a file of
// its own beside the blocks, its bytes enciphered, named by the digest of
// them, so that records holding the same picture share its file, and a
// change to such a record's text writes the text alone. Its line ("bw7e334bjn"
// and the cipher's text of a list of the pictures and where each goes, then
// the record's text without them) reads back as the whole record. A
// picture no line names any longer goes when the table closes.
//
// Opening a table reads its index files and finds the lines of its last
// block by reading that file a piece at a time, none of it kept; no record
// is read but the starts of the last block's, to check the index against
// them. A journal a crash left is taken in a piece at a time, its changes
// written into the blocks a group at a time.
//
// A block file is brought up to date in place: the bytes from its first
// changed line on (or only the changed lines, when the block keeps its
// length) go first, with those of other blocks, into the redo file
// ("dbredo"), which is synced; then into the block files; then the redo file
// is marked done. Opening a table writes again what a redo file left whole
// by a crash holds, so that no block stays half written.
class bw_table : public QObject
{
    Q_OBJECT

public:
    static const char *const block_separator;  // "bwv66qk\n\n"
    static const char *const cipher_marker;    // "bw8e334bjn"
    static const char *const cipher_once_marker;  // "bw9e334bjn"
    static const char *const pictures_marker;     // "bw7e334bjn"
    // A value of Base64 shorter than this stays in its line.
    static const qsizetype shortest_picture = 4096;
    static const char *const picture_extension;   // ".bwpic"
    // Left by a writer of whole blocks: the pictures are checked at the close.
    static const char *const pictures_check_file;  // "dbpicturescheck"
    // A line of the older ciphered form (the station's too) begins with its
    // marker; a plain record may hold the marker's letters in its text.
    static bool ciphered_line(QByteArrayView line) { return line.startsWith(QByteArrayView(cipher_marker)); }
    static const char *const hash_file;        // "dbhash"
    static const char *const unused_file;      // "dbunused"
    static const char *const journal_file;     // "dbjournal"
    static const char *const redo_file;        // "dbredo"
    // A table's blocks are numbered from 0 to below this; a block file
    // numbered beyond is no part of it, and none is written.
    static const qint64 max_block_files = 1000000;
    // For tests: called before each write, sync or removal that brings the
    // files up to date, with its kind and the file's path; a test ends the
    // process there as a crash would.
    static void (*file_step_hook)(const char *step, const QString &path);

    qint64 max_records;

    bw_table(QObject *parent, QString folder, qint64 rows_per_block, QString id_prefix,
             e_encryption_type type);

    QString get_record_at(qint64 row);
    QString get_record(QString bwid);
    // The record as get_record_at and get_record give it, as its UTF-8 bytes,
    // into bytes, whose memory is kept from call to call: a reader of a few
    // fields of many records makes no text of each. Empty where they give an
    // empty text.
    void get_record_bytes_at(qint64 row, QByteArray &bytes);
    void get_record_bytes(const QString &bwid, QByteArray &bytes);
    qint64 find_row_number(QString bwid) const;
    bool delete_record(qint64 row, QString bwid);
    bool delete_record(qint64 row);
    bool delete_record(QString bwid);
    QString amend_record(QString record);

    // Changes between begin_batch and the matching end_batch reach the
    // journal together, in one write, at the end; then each changed block file
    // and the index files are written once. end_batch gives false when the
    // journal or a file could not be written; what the journal holds is
    // applied again at the next flush or opening.
    void begin_batch();
    bool end_batch();
    // Brings the block and index files up to date with the changes now, and
    // empties the journal. end_batch and a second without changes bring the
    // block files up to date, and so does a journal past 16 MB, a group of
    // blocks at each change; the index files follow there only once the
    // journal passes 64 MB, when the changes altered the ids or free rows, or
    // when the table closes.
    bool flush();

    ~bw_table() override;

    // For a writer of block files that knows every id in them and every free
    // row: the index file's form of one entry, and the index files of the
    // table in the folder written from such entries, one per id, gathered in
    // pieces (one a block, say) that are written one after the other.
    static void append_index_entry(QByteArray &entries, const QString &bwid, qint64 row);
    static bool save_index(const QString &folder, quint32 count, const QList<QByteArray> &entries,
                           const QList<qint64> &free_rows);
    // For a writer of whole block files into a closed table: its index files,
    // a journal and a redo file left by a crash describe the old blocks and go
    // first; the pictures kept apart are checked against the new lines when
    // the table next closes.
    static bool mark_blocks_replaced(const QString &folder);
    // A file of the folder written whole through a temporary file and a
    // rename; from one buffer, or from pieces that are never gathered in one.
    // With durable, it is on the disk before this returns.
    static bool replace_file(bw_private_folder &folder, const QString &name, const QByteArray &bytes);
    static bool replace_file(bw_private_folder &folder, const QString &name, const QList<QByteArrayView> &pieces,
                             bool durable = false);
    // Whether the table's folder could be opened as the user's own: a table
    // that could not holds nothing and takes no change.
    bool is_open() const { return folder.is_open(); }

private:
    // The cached block: its file's bytes and where each line lies in them.
    QByteArray block_bytes;
    QList<std::pair<qsizetype, qsizetype>> line_spans;
    bool block_as_in_file;  // block_bytes are the file's own, no carriage return dropped
    QByteArray write_buffer;  // a block's new bytes, kept from write to write
    // Where the lines of the blocks read or written lie in their files, so that
    // a record is read alone; a row read after the one before reads its block whole.
    QHash<qint64, QList<std::pair<qsizetype, qsizetype>>> known_spans;
    qint64 last_row_read;
    QByteArray line_read;  // a line read alone, its buffer kept
    // The table's folder, held open while the table lives: every file is
    // opened in it by its name, never through a link.
    bw_private_folder folder;
    QString table_name;  // the start of its files' names
    QString table_path;  // the folder and that start, as the log names the table
    QString block_extension;
    QString id_prefix;
    qint64 rows_per_block;
    qint64 current_block;
    qint64 known_blocks;  // block files that are part of the table: 0 to known_blocks - 1
    QList<qint64> unused_rows;
    QHash<QString, qint64> id_hash;
    e_encryption_type encryption_type;
    bw_encrypt cipher;
    bw_string log;
    bool index_current;  // the index files on disk match id_hash and unused_rows
    int batch_depth;
    bool batch_failed;    // the batch's entries could not be written to the journal

    QTimer idle_flush;
    QElapsedTimer last_change;  // since the last change outside a batch

    // Rows changed since the block files were last written, with their stored
    // lines (empty for a deleted record); they are read from here first.
    QHash<qint64, QByteArray> pending_lines;
    QFile journal;
    qint64 journal_size;         // bytes of whole entries in the journal file
    qint64 journal_applied;      // of which the block files hold the changes
    QByteArray journal_waiting;  // entries of the batch under way, not yet in the file
    bool journal_broken;         // a torn entry could not be cut off, or the journal read: no change is taken

    // The blocks' new bytes gathered for the redo file, and the blocks they are for.
    // Bytes that begin at a page's start, so that they can be written past
    // the page cache; their memory kept from one use to the next.
    struct s_page_bytes
    {
        std::unique_ptr<char, decltype(&std::free)> data{nullptr, &std::free};
        qsizetype size = 0;
        qsizetype capacity = 0;
        bool append(QByteArrayView bytes);  // false without memory
        char *extend(qsizetype n);          // n bytes more, left as they are; null without memory
        bool room_for(qsizetype n);
        void release();                     // its memory let go; only while it holds nothing
    };
    s_page_bytes redo_body;
    QList<qint64> redo_blocks;
    QByteArray sink;  // the old bytes of changed lines, read past and never used
    // The journal entry a change is written as, its memory kept from change
    // to change like the redo body's.
    QByteArray journal_entry;
    int redo_fd;
    bool redo_clear;  // the redo file is missing or marked done, and so may take new bytes
    // A redo whose bytes could not all be written into the blocks: until they
    // are, the redo file holds them, its blocks read as unreadable, and no
    // other redo may take the file's place.
    QByteArray redo_owed;
    QSet<qint64> blocks_owed;

    QByteArray encrypt(const QString &record);
    QString decrypt(QByteArrayView line);
    // What decrypt gives, as UTF-8 bytes.
    void decrypt_bytes(QByteArrayView line, QByteArray &bytes);
    // The same without a pictures line's pictures: the list of them and the
    // record's text, as it was enciphered; the record itself for the other forms.
    void line_plain(QByteArrayView line, QByteArray &bytes);
    // The record's text as UTF-8 bytes, a pictures line's without its pictures.
    void line_text(QByteArrayView line, QByteArray &text);
    // Where a pictures line's deciphered bytes hold the record's text; -1 where they cannot.
    static qsizetype pictures_text_at(QByteArrayView plain);
    // The row's record's id, and whether the row is free, read from the start
    // of its line where that tells them; false where the line cannot be read.
    bool row_id(qint64 row, QString &bwid, bool &empty);
    // The places of a block's lines found by reading its file a piece at a
    // time, none of it kept (known_spans); false where it cannot be so read.
    bool scan_block(qint64 block);
    static const qsizetype head_bytes;  // the start of a line read to find its id

    // Pictures kept apart.
    struct s_picture_place
    {
        qint64 at = 0;    // where its Base64 goes in the record's text
        qint64 size = 0;  // its bytes
        QByteArray name;  // the digest of its enciphered bytes, as hexadecimal digits
    };
    // The pictures a pictures line's deciphered bytes list, and where the
    // record's text begins in them; false where they are not such a list.
    static bool picture_places(QByteArrayView plain, QList<s_picture_place> &places, qsizetype &text_at);
    // The record's UTF-8 bytes as a pictures line, each picture written once
    // into its file; false, with nothing made, where it holds no picture to
    // take out or a picture could not be written.
    bool take_pictures_out(const QByteArray &text, QByteArray &line);
    // A pictures line's deciphered bytes as the record's, its pictures put back.
    void put_pictures_back(QByteArrayView plain, QByteArray &bytes);
    // A picture's file by its name in the table's folder, and its path as the
    // log names it.
    QString picture_name(QByteArrayView name) const;
    QString picture_path(QByteArrayView name) const;
    // The names of the pictures kept apart in the table's folder.
    static QList<QByteArray> kept_pictures(bw_private_folder &folder, const QString &table_name);
    bool write_picture(const QByteArray &name, QByteArrayView enciphered);
    // The pictures this table has read or written, by a quick hash of their
    // enciphered bytes: a record carrying one again (a screen pasted or
    // duplicated) finds its name by comparing the bytes with its file, not
    // by the digest of them, which costs several times the rest of the write.
    QHash<size_t, QByteArray> known_pictures;
    // The name the picture's enciphered bytes had when this table last met
    // them, where its file still holds those very bytes; empty otherwise.
    QByteArray known_picture_name(QByteArrayView enciphered);
    // Whether the picture file of the name holds exactly these bytes.
    bool picture_file_holds(const QByteArray &name, QByteArrayView enciphered);
    // The names a pictures line lists; none for a line of another form.
    QList<QByteArray> line_pictures(QByteArrayView line);
    // The pictures the row's line names that the new line (none for a
    // deletion) does not, noted for the check at the close.
    void note_dropped_pictures(qint64 row, QByteArrayView new_line);
    // A large block of lines an older editor wrote, pictures and all, has
    // the pictures taken out of every line as its first change is written:
    // the lines after a change are written again with it, hundreds of
    // megabytes at every change. Its lines so written join the changes.
    void migrate_block_lines(qint64 block, QList<std::pair<qsizetype, QByteArray>> &changed);
    // Every picture file no line names any longer removed: of those noted,
    // or of all where unsure.
    void remove_unnamed_pictures();
    bool holds_pictures = false;     // files of pictures kept apart are there
    bool pictures_unsure = false;    // a crash or a writer of whole blocks may have left some unnamed
    // The check file stands while this table writes new pictures: a crash
    // before their lines are in the journal leaves the check to the next close.
    bool pictures_marked = false;
    QSet<QByteArray> pictures_dropped;
    QByteArray picture_bytes;        // a picture read, its buffer kept up to kept_bytes_limit
    // The stored line of the row as the records are read; false where it has none.
    bool line_of_row(qint64 row, QByteArrayView &line);
    bool line_is_empty(QByteArrayView line);
    void read_block(qint64 block);
    bool read_line(qint64 block, qint64 k, QByteArray &line);
    // A block of more bytes than this is not kept between reads: its lines
    // are read alone from then on (a screen of pictures is megabytes, and a
    // block holds a hundred of them). Nor is a buffer kept that grew past it.
    static const qsizetype kept_bytes_limit;
    bool large_block(qint64 block) const;
    // The buffers past their kept size let go of; the writing ones (the redo
    // body and the journal entry's) only when asked: a read leaves them, and
    // so does a group of a burst of changes.
    void let_go_of_large_buffers(bool writing_ones_too);
    qsizetype line_count() const;
    QByteArrayView line_at(qsizetype k) const;
    void drop_block();
    // The cached block with the lines given (sorted by place; one just past
    // its last line is appended) gathered for the redo file, and cached as it
    // will be written; commit_blocks writes what was gathered.
    bool stage_block(const QList<std::pair<qsizetype, QByteArray>> &changed);
    // The same for a block whose lines' places are known, reading from its
    // file only the unchanged lines after the first changed one, straight
    // into the redo body; false, with nothing gathered, when the file is not
    // as its places say.
    bool stage_known_block(qint64 block, const QList<std::pair<qsizetype, QByteArray>> &changed);
    bool commit_blocks();
    bool write_block(const QList<std::pair<qsizetype, QByteArray>> &changed);
    void open_redo_file(bool create);
    bool write_redo_file();
    bool settle_redo(QByteArrayView body);
    bool settle_redo();
    void replay_redo();
    void retire_redo();
    void remove_redo_file();
    bool block_owed(qint64 block);
    bool save_hash();
    void changed();
    bool journal_change(char op, qint64 row, const QString &bwid, const QByteArray &line);
    bool write_journal(const QByteArray &entries);
    bool write_waiting_entries();
    void replay_journal();
    // With one_group, only the first group of blocks (by row) is written, and
    // the rest wait for the next call: no call holds the program for long.
    bool apply_changes(bool with_index, bool one_group = false);
    bool stored_line(qint64 row, QByteArray &line);
    void know_large_block(qint64 block);
    bool load_index();
    bool index_agrees_with_blocks(qint64 blocks);
    void rebuild_index(qint64 blocks);
    void remove_temporary_files();
    QString block_file(qint64 block) const;
    QString block_name(qint64 block) const;
    // A file of the table's folder by its name there.
    int open_in_folder(const QString &name, int flags) { return folder.open_descriptor(name, flags); }
    bool set_aside_blocks_from(qint64 block);
    static QString path_of(const QString &folder);
    void log_critical(const QString &message);
};

#endif
