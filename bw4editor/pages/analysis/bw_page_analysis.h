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
    bw_string page_spec;
    QPointer<bw_splitter> results_splitter;
    s_results_browser results_browser;
    QPointer<bw_splitter> qa_splitter;
    s_qa_browser qa_browser;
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
    QScrollArea *new_splitter_tab(QPointer<bw_splitter> &splitter, const QString &title_key);
    void build_simple_tab(s_simple_browser &browser, const QString &title_key);
    void show_tab(QWidget *tab, bool shown, const QString &title_key);
    QString selected_value(QComboBox *menu, int selection) const;
    QString html(const QString &body) const;
    void show_results_summary(const bw_string &reply);
    void show_question_analysis(const bw_string &reply);
};

#endif
