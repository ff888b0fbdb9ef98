#ifndef BW_EXAM_CALC_H
#define BW_EXAM_CALC_H

#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The kind of one answer element, as the published marking lists number it.
enum class e_screen_object : int {
    undefined = 0,
    button = 1,
    hotspot = 2,
    true_false = 3,
    field_text = 4,
    field_flexible_text = 5,
    field_no_spaces = 6,
    field_flexible_no_spaces = 7,
    field_real_number = 8,
    field_integer = 9,
    drag = 10,
    menu = 11
};

// One screen's or one answer element's marking figures, in hundredths.
struct s_max_min
{
    int max_score = 0;
    int min_score = 0;
    int score_max_type = 0;
    int max_limit = 0;
    int min_limit = 0;
    int score = 0;
    QString name;
};

// One summary of an attempt's result: the whole exam, or one category.
struct s_result_summary
{
    QString cat_name;
    QString cat_id;
    QString cat_text;
    QList<qint64> s_list;
    qint64 max = 0;
    qint64 min = 0;
    qint64 score = 0;
    qint64 percent = 0;
};

// The record of one attempt, filled as it runs and scored at its end.
struct s_individual_result
{
    QString verifier_id;
    QString verifier_username;
    QString verifier_first_name;
    QString verifier_last_name;
    QString verification_explanation;
    QString verification_form_of_id;
    int verification_needed = 0;
    int external_approval = 0;
    bool external_result_send = false;
    QByteArray external_response;
    bw_string content_record;
    bw_string result;
    bw_string final_result;
    bw_string screens_info;
    bw_string pause_info;
    QString results_text_preparation;
    QString results_text_passed;
    QString results_text_failed;
    QString screen_number_list;
    QString user_display_name;
    QString ip_address;
    QString ruid;
    QString failed_screen_list;
    QString try_again_screen_number_list;
    bw_string try_again_original_final_result;
    bw_string try_again_original_result;
    QString try_again_original_results_text_preparation;
    QString try_again_original_results_text_failed;
    QString try_again_original_results_text_passed;
    QString try_again_original_failed_screen_list;
    int internal_exam_status = 0;
    QString tab_attempt;  // the browser tab whose answers a preview's attempt took; empty until one is
    qint64 start_time = 0;
    qint64 end_time = 0;
    QString completer;
    bool proxy_selected = false;
    QString proxy_bwid;
    QString proxy_first_name;
    QString proxy_last_name;
    QString proxy_username;
    QString proxy_account;
    int finish_type = 0;
    int agent = 0;
    int platform = 0;
};

// Scores one attempt against the published marking lists and offers its
// database record, log line and tagged-text reading. Lives for one request.
class bw_exam_calc : public QObject
{
    Q_OBJECT

public:
    explicit bw_exam_calc(QObject *parent);

    // The random numbers of the screen selection, 0 to 2147483647; tests
    // put their own in.
    std::function<qint32()> random_value;

    void select_screens(s_individual_result &attempt);
    QString calc_result(bool timed_out, s_individual_result &attempt, s_user_details user);
    void translate_text(QString &text, s_individual_result &attempt);
    QString prepare_for_database(s_individual_result &attempt);
    void populate_result(s_individual_result &attempt, QString tagged);
    QString prepare_for_logging(s_individual_result &attempt, QString first_name,
                                QString last_name, QString username, QString account,
                                QString date_format);

    // The time of day as the attempt record holds it: the digits of yyyyMMddhhmmss.
    static qint64 now_as_number();
    // Such a number in a date format; empty when its digits are no date.
    static QString number_as_date(qint64 number, const QString &format);

private:
    // What the input phase reads, handed to the screen walk.
    struct s_inputs
    {
        QStringList screen_scores;
        QStringList positions;
        QStringList screen_times;
        QStringList failed;
        long long classify = 1;
        QList<s_result_summary> summaries;
        QList<QList<int>> element_types;
        QList<QList<QList<int>>> element_marks;
        QList<QList<QStringList>> correct_answers;  // a field's accepted answers, as the exam's script has them
        QList<s_max_min> screen_figures;
        QStringList results_text;
        QStringList feedback_criteria;
        QStringList object_names;
        QStringList answers;
        QStringList confidence;
        QString feedback_template;
        QString confidence_template;
        long long show_confidence = 0;
    };

    // What element scoring gives the screen phase.
    struct s_screen_marks
    {
        QList<s_max_min> elements;
        int score = 0;
    };

    bw_string logger;

    // One drawing group of the screen selection.
    struct s_category
    {
        QString name;
        QStringList screens;
        int force = 0;
    };

    int draw(int count);
    QStringList drawn_screens(const bw_string &info);
    QStringList shuffled(QStringList pool);

    bool read_inputs(s_individual_result &attempt, s_inputs &in);
    void fill_preparation_texts(s_individual_result &attempt);
    bool walk_screens(s_individual_result &attempt, s_inputs &in);
    bool score_elements(int n, const s_inputs &in, bw_string &screen_text, s_screen_marks &marks);
    bool feedback_text(int n, const s_inputs &in, const s_screen_marks &marks, QString &text);
    void finish(bool timed_out, s_individual_result &attempt, s_inputs &in,
                const s_user_details &user, QString &user_id);
    void fail(const QString &message);
};

#endif
