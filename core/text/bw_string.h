#ifndef BW_STRING_H
#define BW_STRING_H

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// The well-known folders of find_folder.
enum e_folder_type : int {
    ft_home_hidden = 0,  // "$HOME/." : the per-user data folder is this plus "Brenwick/"
    ft_var_opt = 1,
    ft_desktop = 2,  // the desktop; without one the documents folder, else the home folder
    ft_temporary = 3,
    ft_var_opt_2 = 4
};

// Any other value is written like ls_plain.
enum e_log_severity : int {
    ls_plain = 0,
    ls_warning = 1,
    ls_critical = 2,
    ls_fatal = 3
};

// 0 is the editor's own log; 1 to 15 are the daily log kinds, any other value
// writes to the "default" daily files.
enum e_log_event_type : int {
    le_editor = 0,
    le_controller = 1,
    le_email = 2,
    le_finance = 3,
    le_user = 4,
    le_packager = 5,
    le_sync = 6,
    le_analysis = 7,
    le_shared_classes = 8,
    le_monitor = 9,
    le_pdf = 10,
    le_first_messages = 11,
    le_external_messages = 12,
    le_webserver = 13,
    le_utility = 14,
    le_other = 15
};

// One text of tagged values: every record, setting, message and configuration
// of both programs. No attributes, no escaping, first match wins; dotted keys
// descend into nested elements.
class bw_string
{
public:
    QString text;
    QString log_folder;  // the log call's cache: editor log file, or daily-log folder
    QString log_suffix;  // " (program)" once a daily log has been written

    bw_string();
    bw_string(const QString &initial);

    // Reading
    QString get_string(const QString &key) const;
    // The values of several keys without dots, each as get_string gives it,
    // found in one pass over the text rather than one search for each key:
    // the fields of thousands of records at a time.
    void get_strings(const QString *keys, QString *values, qsizetype count) const;
    // The same values as views into the text, valid while it is unchanged:
    // a reader copies only the ones it keeps.
    void get_views(const QString *keys, QStringView *values, qsizetype count) const;
    // The same of a text not held in a bw_string.
    static void get_views(QStringView text, const QString *keys, QStringView *values, qsizetype count);
    // The same of a text's UTF-8 bytes, with keys of plain characters: the
    // values as views into the bytes, each the UTF-8 of what the text's view
    // would be. A reader of a few fields makes no text of the rest.
    static void get_views(QByteArrayView text, const QByteArrayView *keys, QByteArrayView *values, qsizetype count);
    long long get_int(const QString &key, long long default_value) const;
    // A value's text as get_int reads it.
    static long long to_int(QStringView value, long long default_value);
    long long get_int(const QString &key) const;
    double get_double(const QString &key, double default_value) const;
    double get_double(const QString &key) const;
    QByteArray get_bytes(const QString &key) const;
    QString get_from_list(long long &position, const QString &tag) const;
    QString get_string_part_tag(long long &position, QString &prefix) const;
    QString get_from_list(const QString &tag);
    QString get_string_part_tag(QString &prefix) const;
    // A text about a number of things: the key's "one" element for one, its
    // "many" element otherwise (a key without them is taken whole), with
    // "__count__" replaced by the number.
    QString get_count_string(const QString &key, long long count) const;

    // Changing
    long long remove(const QString &tag);
    void set(const QString &key, const QString &value);
    void set(const QString &key, double value);
    void set(const QString &key, long long value);
    void set(const QString &key, int value);
    void replace(const QString &before, const QString &after);
    void filter();
    void add_bytes(const QByteArray &bytes);
    void set_bytes(const QByteArray &bytes);
    bool is_empty() const;

    QString generate_unique_id(const QString &prefix) const;

    // Whole files, UTF-8
    bool load_file(const QString &path, bool replace_text);
    bool load_file(const QString &path);
    bool save_file(const QString &path) const;

    // Folders, numbers and the log
    QString find_folder(e_folder_type type) const;
    QString insert_decimal_place(long long hundredths) const;
    QString insert_decimal_place(QString number) const;
    QString insert_commas(QString number) const;
    void insert_commas();
    void log_event(e_log_severity severity, const QString &message, e_log_event_type type);
    // A message as the editor log holds it: each line of it after the first
    // indented, so that no text a message carries (a station's, a file's)
    // reads as an entry of its own. One break at its end is kept.
    static QString editor_log_text(const QString &message);

    // Message cutter and form reader
    QStringList process_message_queue(QByteArray &buffer, const QString &end_marker,
                                      const QString &message_tag) const;
    QString process_form(QString request) const;

    // Bytes read as UTF-8 up to the first zero byte, as every reader of
    // files, sockets and deciphered data takes them.
    static QString from_utf8_to_zero(const QByteArray &bytes);

    // Tagged text has no escaping: a typed or imported text holding "<" or
    // ">" never goes into a message or a stored record.
    static bool holds_angle_bracket(const QString &text);
    // A text that holds markup of its own by design (a template): whether
    // every closing tag in it closes an element opened before it in the text,
    // and no tag of it is named as an element it is kept in (or as one of
    // those numbered, "content0"), so that no reader finds the end of an
    // outer element inside it.
    static bool closes_only_its_own(const QString &text, const QStringList &kept_in);
    // "<tag>value</tag>", the value as it is.
    static QString element(const QString &tag, const QString &value);
    // The text with its first letter in upper case, as names are kept.
    static QString upper_first(QString value);
    // A name shown where room is short: at most most characters, cut after
    // its last whole word that fits, or within a word too long for that,
    // with "…" where it was cut.
    static QString shortened(const QString &text, int most);
    // The text with each placeholder replaced by its value, in one pass: a
    // value put in is never searched again, so a name or a path holding
    // another placeholder's words stays as it is. At a place where two
    // placeholders start, the first in the list wins.
    static QString filled(const QString &text, const QList<QPair<QString, QString>> &values);

    // The running program's own file, whether the system started it or the
    // dynamic loader was started with it (as debuggers and some launchers
    // do), when the system names the loader. Asked first before the program
    // changes its working folder.
    static QString program_file();
    // The folder of the running program, where the installation's data files
    // lie. Tests point it at a folder of their own.
    static QString program_folder();
    static void set_program_folder(const QString &folder);

    // Why write_file_below wrote nothing: its own reason, or the system's words.
    enum e_write_refusal : int {
        wr_none = 0,
        wr_link_in_way = 1,     // a symbolic link stands at the name or at a folder on the way
        wr_folder_not_made = 2,
        wr_name_outside = 3,    // the name leads out of the folder it was to go below
        wr_system = 4,          // words says why
        wr_not_own = 5          // a folder on the way is another user's
    };
    struct s_written
    {
        e_write_refusal refusal = wr_none;
        QString words;  // the system's words for a wr_system refusal
        bool ok() const { return refusal == wr_none; }
    };
    // The one writer of whole files: the bytes go to a temporary file beside
    // the name, which is then renamed onto it, so a crash mid-write never
    // leaves a half-written file. A symbolic link at the name is refused,
    // never written through nor replaced, and so is a file that may not be
    // written. A new file gets the modes the user's files get; one in the
    // per-user data folder, or one written as private, is readable by its
    // owner only; a file written over keeps its modes. In the per-user data
    // folder no folder on the way may be a link or another user's, nor open
    // to others (bw_private_folder). False when it cannot.
    static bool write_file_atomically(const QString &path, const QByteArray &bytes);
    // The same, for a file that must be readable by its owner only.
    static bool write_private_file(const QString &path, const QByteArray &bytes);
    // The same, on the disk before it returns: what it says holds after a
    // crash of the whole machine, not only of the program.
    static bool write_private_file_durably(const QString &path, const QByteArray &bytes);
    // The same, for a file too long to hold at once: write puts its bytes in
    // the temporary file, and a false from it leaves the old file as it was.
    static bool write_private_file(const QString &path, const std::function<bool(QIODevice &)> &write);
    // The same, for a file named by a relative name ("a/b.png") below a
    // folder that others may write to: the name may not lead out of it, the
    // folders on the way are made where missing, and none of them may be a
    // link, nor the file's own name.
    static s_written write_file_below(const QString &root, const QString &relative, const QByteArray &bytes);
    // The process's file creation mask, read once: a program's main asks it
    // before any thread runs, since reading it means setting it for a moment.
    static unsigned int file_creation_mask();

    // HOME/.Brenwick/, and making a folder reachable by its owner only.
    static QString user_data_folder();
    static bool make_private_folder(const QString &folder);
    // Makes the folder and those above it that are missing; inside the
    // per-user data folder (the folder itself included) each one made is
    // readable by the owner only, and every one on the way must be the
    // user's own, reached through no link (bw_private_folder).
    static bool make_folder(const QString &folder);
    // Makes every folder below this one readable by the owner only, and
    // every file readable and writable by the owner only; links are left
    // alone. For data written before the folder was kept private.
    static void make_private_tree(const QString &folder);

    // Tests of the shipped interface texts: while a start is watched, every
    // get_string that finds nothing (or an empty value) in a text beginning
    // with it is remembered. An empty start stops watching and forgets.
    static void watch_lookups(const QString &text_start);
    static QStringList unanswered_lookups();
    // Whether key holds value: a check before a write, not a text shown, so
    // a key not there yet is not remembered as unanswered.
    bool holds(const QString &key, const QString &value) const { return lookup(key) == value; }
    // A value an installation may leave out (an address of its own): its
    // absence is no missing text.
    QString get_optional(const QString &key) const { return lookup(key); }

private:
    QString lookup(const QString &key) const;
    static QString watched_start;
    static QSet<QString> unanswered_keys;

    bool find_full_tag(long long from, QString &prefix) const;
    bool find_element(const QString &tag, long long from, long long &open_start,
                      long long &value_start, long long &close_start) const;
};

#endif
