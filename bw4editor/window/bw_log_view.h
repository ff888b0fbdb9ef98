#ifndef BW_LOG_VIEW_H
#define BW_LOG_VIEW_H

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/widgets/bw_widget.h"
#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

// Tags and texts of the log request, its reply and the day log files.
namespace bw_log_keys {
inline const QString log_files = QStringLiteral("log_files");  // the reply's kind
inline const QString log_tag = QStringLiteral("log_tag");
inline const QString log_file_data = QStringLiteral("log_file_data");
inline const QString file_separator = QStringLiteral("bw_lgfile_65_bw");
inline const QString fname = QStringLiteral("fname");
inline const QString fdata = QStringLiteral("fdata");
inline const QString request_start = QStringLiteral("<cmd>editor_log_request</cmd><log_tag>");
inline const QString request_names = QStringLiteral("</log_tag><bwlogs>");
inline const QString request_end = QStringLiteral("</bwlogs>");
inline const QString name_separator = QStringLiteral("bwlg55");
inline const QString entry_break = QStringLiteral("bwlogbrk");
inline const QString field_separator = QStringLiteral("bwlogsep");
inline const QString logs_folder = QStringLiteral("logs/");
inline const QString extension = QStringLiteral(".bwlog");
inline const QString day_format = QStringLiteral("yyyyMMdd");
inline const QString moment_format = QStringLiteral("yyyyMMddhhmmss");
inline const QString tool_tip_format = QStringLiteral("hh:mm ap, dddd, d MMMM, yyyy");
inline const QString no_log = QStringLiteral("none");
}

// One view of the logs page: a station log, a range of days and their entries.
// Days kept in the connection's database folder are read from there; the
// others are asked of the station and kept, enciphered, as they arrive.
class bw_log_view : public QWidget
{
    Q_OBJECT

public:
    // Columns of the log table; 0 and 1 stay hidden and empty.
    enum e_column : int { column_date = 2, column_severity = 3, column_text = 4, column_count = 5 };
    static constexpr int request_time_out = 20000;
    static constexpr int row_height = 30;

    QString folder;  // the connection's database folder, "" while none is wired
    // The wired connection's folder, asked at every find and reply: a
    // connection gets its folder only at its first log-on.
    std::function<QString()> folder_source;
    QString view_number;
    QString filter;
    bw_string spec;
    bw_encrypt cipher;
    bw_widget log_type_row;
    QString tag;
    QStringList severity_words;
    bw_widget start_date_row;
    bw_widget end_date_row;
    bw_widget find_row;
    bw_widget filter_row;
    bw_widget view_tick_row;
    QPointer<bw_table_widget> table;
    QStringList day_names;
    QStringList day_texts;
    // Runs while days are asked of the station: a station that only says it
    // received the request leaves the view waiting no longer than this.
    QPointer<QTimer> reply_timer;

    bw_log_view(QWidget *parent, QString spec, int view_number);

    void clear();
    void edit_call(QString letter);
    void display_log_files();
    void clear_log_display(int rows);
    void apply_text_filter();

signals:
    void call_to_connection_signal(QString msg, int timeout);
    void msg_display(QString msg);

public slots:
    void data_available_slot(QString type, QString data);
    void log_type_slot(int current);
    void find_slot();
    void view_change(bool ticked);
    void filter_changed(QString filter_str);
    // The station did not send the days asked for in time.
    void reply_time_out_slot();

private:
    // The day names asked of the station and not yet answered: only these
    // may be written into the folder.
    QSet<QString> asked;
    QString day_file(const QString &day_name) const;
    bool read_kept_day(const QString &day_name, QString &text);
    static bool is_day_name(const QString &day_name);
    void take_folder();
};

#endif
