#ifndef BW_PAGE_ANALYSIS_H
#define BW_PAGE_ANALYSIS_H

#include <QComboBox>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include "bw4editor/pages/bw_own_rights.h"
#include "bw4editor/pages/bw_report_browsers.h"
#include "bw4editor/widgets/bw_results.h"
#include "bw4editor/widgets/bw_splitter.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_string.h"

// A tab that shows one report as text.
struct s_simple_browser
{
    QPointer<QWidget> page;
    QPointer<QComboBox> report_menu;
    QPointer<QTextEdit> report_view;
};

// The reports page: the account's exams, surveys and lessons from the local
// content table, and the station's results, question-analysis, security and
// database reports for them, in four tabs.
class bw_page_analysis : public QTabWidget
{
    Q_OBJECT

public:
    // The tables whose records the page shows (its menus' contents); the
    // dock hands it their notices. The own record and the settings it reads
    // through the own rights.
    static inline const QStringList shown_tables{"content_records"};
    bw_string page_spec;
    QPointer<bw_splitter> results_splitter;
    s_results_browser results_browser;
    QPointer<bw_splitter> qa_splitter;
    s_qa_browser qa_browser;
    // The logged-on user as they stand now, shared by the dock's pages: the
    // menus offer their account's contents, the tabs what their type may read.
    QPointer<bw_own_rights> own_rights;
    // As the log-on gave them; the page draws from the own rights' copies,
    // which follow the station's changes of the own record and the settings.
    bw_string db_settings;
    e_user_type user_type;
    bw_string user_record;
    QPointer<bw_table> content_table;
    QPointer<QParallelAnimationGroup> animation_group;
    QPointer<bw_results> results_builder;
    s_simple_browser security_browser;
    s_simple_browser database_browser;
    bool requests_blocked;

    static constexpr int request_time_out = 20000;

    bw_page_analysis(QWidget *parent, QString spec);
    void clear();
    void show_results_splitters(bool show);
    void update_db_settings(QString settings, QString user, e_user_type type, bw_table *content_records);
    // The station changed tables: the content menus follow its content records.
    void update_data(QStringList data_types, QStringList data_list);
    // The own record or the settings changed: the menus and tabs follow them.
    void own_rights_changed();

signals:
    void call_to_connection_signal(QString msg, int timeout);
    void msg_display(QString msg);

public slots:
    void data_available_slot(QString type, QString data);

private slots:
    void results_report_select(int selection);
    void qa_report_select(int selection);
    void security_report_select(int selection);
    void database_report_select(int selection);
    void individual_results(QString selection, int type);

private:
    // Stands for the version number in a report's texts until it is known.
    static inline const QString version_placeholder = QStringLiteral("__version_number__");
    enum class e_report_right { question_analysis, security, database, individual_links };
    bool may(e_report_right right) const;
    // The one draw of the menus and tabs, from the content table and the
    // user as they stand; a choice the menus still offer stays, one they no
    // longer offer closes its report, and the user is told.
    void redraw_keeping_choices();
    // The logged-on user's record, type and the station's settings, as they stand now.
    bw_string own_record() const;
    e_user_type own_type() const;
    const bw_string &settings() const;
    QScrollArea *new_splitter_tab(QPointer<bw_splitter> &splitter, const QString &title_key);
    void build_simple_tab(s_simple_browser &browser, const QString &title_key);
    void show_tab(QWidget *tab, bool shown, const QString &title_key);
    QString selected_value(QComboBox *menu, int selection) const;
    QString html(const QString &body) const;
    void show_results_summary(const bw_string &reply);
    void show_question_analysis(const bw_string &reply);
};

#endif
