#ifndef BW_PAGE_USERS_RESULTS_H
#define BW_PAGE_USERS_RESULTS_H

#include <QByteArray>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include "bw4editor/widgets/bw_label.h"
#include "core/text/bw_string.h"

// Which results of each content the results column lists.
enum e_result_type : int { rt_all = 0, rt_best = 1, rt_latest = 2 };

// One result of the shown user, as the station's "individual_results" reply
// gives it. The fields bear the reply's tags.
struct s_result_details
{
    QString bwid;  // the user whose result this is
    QString ruid;
    QString text;
    QString cid;
    qint32 percent_int = 0;  // hundredths of a percent
    QString percent_str;
    qint16 pass_level = 0;
    qint32 percent_int_manual = -1;  // -1: not amended
    QString percent_str_manual;
    qint16 pass_level_manual = -1;
    qint64 start_time = 0;  // digits yyyyMMddhhmmss
    qint64 end_time = 0;
    QString total;
    QString max;
    QString min;
    QString custom_result_note;
    qint32 listed = 0;  // 2 once a results group has handled it
    QString categories;
    QString verifier;
    QString verifier_form_of_id;
    QString verifier_explanation;
    QString completer;
    QString amender;
    QString amender_explanation;
    qint64 amended_date = 0;
    QString canceller;
    QString duration;
    QString cancel_explanation;
    QString screen_confidence;
    QString force_finish;
    QString pause_info;
    QString ip_address;
    qint32 finish_type = 0;  // 3: finished by force
    bool timed_out = false;
    qint64 cancel_date = 0;
    bool cancelled = false;
    QByteArray bw_compressed;
    bw_string record;
    qint32 content_version = 0;  // the first version is 0
};

// One pause line of a result card.
struct s_paused_display
{
    QPointer<QLabel> paused_title;
    QPointer<QLabel> paused;
    QPointer<QLabel> resumed_title;
    QPointer<QLabel> resumed;
};

// One category line of a result card.
struct s_category_display
{
    QPointer<QLabel> category_title;
    QPointer<QLabel> name;
    QPointer<QLabel> score_title;
    QPointer<QLabel> score;
    QPointer<QProgressBar> bar;
    QPointer<QLabel> percent;
};

// One result card of the results column. The card widget owns every widget;
// the record only watches them.
struct s_result_display
{
    QString ruid;  // empty for a no-result card
    QPointer<QWidget> card;
    QPointer<QGridLayout> grid;
    QPointer<bw_label> head;
    QPointer<QLabel> date_label;
    QPointer<QLabel> percent_label;
    QPointer<QLabel> pass_level_label;
    QPointer<QProgressBar> bar;
    QPointer<QLabel> marks_title, score_title, score, max_title, max, min_title, min;
    QPointer<QLabel> dates_title, started_title, started, ended_title, ended, duration_title, duration,
        version_title, version;
    QList<s_paused_display> pauses;
    QPointer<QLabel> force_finished_title, force_finished_user_title, force_finished_user,
        force_finished_at_title, force_finished_at;
    QPointer<QLabel> categories_title;
    QList<s_category_display> categories;
    QPointer<QLabel> confidence_title, confidence_ratings_title, confidence_ratings, confidence_unrated_title,
        confidence_unrated;
    QPointer<QLabel> verification_title, verifier_title, verifier, verifier_form_of_id_title, verifier_form_of_id,
        verifier_explanation_title, verifier_explanation;
    QPointer<QLabel> completer_title, filled_in_title, filled_in;
    QPointer<QLabel> amended_title, amender_title, amender, amended_changed_title, amended_changed,
        amended_date_title, amended_date, amended_explanation_title, amended_explanation;
    QPointer<bw_label> cancel_title;
    QPointer<QLabel> cancel_explanation_title;
    QPointer<QLineEdit> cancel_explanation;
    QPointer<bw_label> cancel_link;
    QPointer<QLabel> cancel_explanation_text;
    QPointer<QLabel> cancelled_title, cancelled_by_title, cancelled_by, cancelled_date_title, cancelled_date,
        cancelled_explanation_title, cancelled_explanation;
    QPointer<bw_label> resurrect_title;
    QPointer<bw_label> resurrect_link;
    QPointer<QLabel> resurrect_explanation_text;
    QPointer<bw_label> amend_title;
    QPointer<QLabel> amend_pass_level_title;
    QPointer<QComboBox> amend_pass_level;
    QPointer<QLabel> amend_percent_title;
    QPointer<QDoubleSpinBox> amend_percent;
    QPointer<QLabel> amend_explanation_title;
    QPointer<QLineEdit> amend_explanation;
    QPointer<bw_label> amend_link;
    QList<QPointer<QWidget>> pending_amendment_rows;
    QPointer<QLabel> notes_title, notes;
    QList<QPointer<QLabel>> spacers;
    QList<QPointer<QWidget>> detail_rows;
    QList<QPointer<QWidget>> cancel_panel;
    QList<QPointer<QWidget>> resurrect_panel;
    QList<QPointer<QWidget>> amend_panel;
    QPointer<QFrame> closing_line;
    int result_position = -1;  // index in the result records; -1 for a no-result card
};

#endif
