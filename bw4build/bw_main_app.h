#ifndef BW_MAIN_APP_H
#define BW_MAIN_APP_H

#include <QByteArray>
#include <QByteArrayMatcher>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_link.h"
#include "core/text/bw_bwml.h"
#include "core/text/bw_html_context.h"
#include "core/text/bw_string.h"

class bw_build_client;

// ---- Objects and answers: begin ----
// How an answer shows the mark it earned.
enum e_show_ps : int {
    sp_none = 0,
    sp_percent = 1,
    sp_score_right = 2,
    sp_score_left = 3,
    sp_score_below = 4,
    sp_score_above = 5
};

// The object kinds of a screen record's "otype".
enum e_bwob : int {
    bo_none = 0,
    bo_text = 1,
    bo_shape = 2,
    bo_picture = 3,
    bo_button = 4,
    bo_hotspot = 5,
    bo_true_false = 6,
    bo_menu = 7,
    bo_field = 8,
    bo_drag = 9,
    bo_feedback = 10,
    bo_start_button = 11
};

// The object being produced: its record, its published id and its box.
struct s_build_object
{
    bw_string record;
    QString id;
    int left = 100;
    int top = 100;
    int width = 100;
    int height = 100;
    int layer = 1;
};
// ---- Objects and answers: end ----

// One paragraph style, with the tags of every character style.
struct s_build_style_setting
{
    QString name;
    QString start_tag;
    QString end_tag;
    QList<QString> character_start_tags;
    QList<QString> character_end_tags;
    int list_type = 0;
};

// One feedback object of a screen, its links in published form.
struct s_feedback
{
    int fb_target = 0;
    int fb_condition = 1;
    int top = 0;
    int fb_mark_1 = 0;
    int fb_mark_2 = 0;
    QStringList display_links;
    QString text_link;
    QString control_link;
};

// What the object steps read about the content, fixed before the first screen.
struct s_build_options
{
    bool show_ticks = true;
    bool show_overall_score = true;
    bool show_feedback_rules = true;
    int mark_display = 2;  // an e_show_ps
};

// The working state of the screen being built; made anew for every screen.
struct s_build_screen
{
    bw_string record;
    QString list_id;  // the screen's id as the screen list gives it
    bool preparation = false;
    QString inner_html;

    QStringList published_selections;
    QStringList results_text_ids;
    QStringList results_slots;
    bool header_filled = false;
    QList<s_feedback> feedback_list;
    QList<QStringList> shape_list;
    QHash<QString, QString> text_hash;

    // One item per answer element in each.
    QStringList element_ids;
    QStringList element_types;
    QStringList element_user_answers;
    QStringList element_initial_values;
    QStringList element_quoted_ids;
    QStringList element_correct_answers;
    QStringList element_marks;
};

// The answer lists of the whole build: one entry per question screen, or per
// preparation screen for the "pre_" lists.
struct s_answer_lists
{
    QStringList element_types_list;
    QStringList screen_elements_list;
    QStringList screen_marks_list;
    QStringList screen_max_min_list;
    QStringList screen_feedback_criteria;
    QStringList screen_feedback_rules;
    QStringList screen_max_selections;
    QStringList screen_initial_values;
    QStringList screen_user_answers;
    QStringList screen_confidence;
    QStringList screen_correct_answers;
    QStringList screen_scores;
    QStringList screen_times;
    QStringList object_names_list;
    QStringList results_screens;
    QStringList pre_screen_types_list;
    QStringList pre_screen_elements_list;
    QStringList pre_screen_user_answers;
    QStringList pre_results_screens;
    QStringList first_screens;
    QStringList normal_screens;
    QStringList last_screens;
};

// The build program: takes one "start" from the editor over the local link,
// builds the exam's pages in memory and sends them back.
class bw_main_app : public QObject
{
    Q_OBJECT

public:
    // Texts of the protocol and of the template store.
    static const char *const template_store_file;  // "build.bwc"
    // The folder of the user's data folder that holds each build's own
    // folder, where the editor leaves the screens for the build to read.
    static const char *const input_root;  // "build/"
    static const int watchdog_ms = 60000;
    static const int max_named_templates = 400;
    static const int max_styles = 50;
    static const int default_screen_width = 400;
    static const int default_screen_height = 300;
    static const int default_control_button_height = 26;

    bw_build_client *client;
    QTimer *watchdog;
    bw_encrypt cipher;
    QHash<QString, e_editor_comms> commands;
    QHash<QString, QString> screen_numbers;  // question screen id -> question number
    QByteArrayMatcher end_matcher;
    // The screens the editor left for this build: their ids, in the order
    // of their files "in/screen_<n>" of the build's own folder.
    QStringList screen_ids;
    QString input_folder;  // that folder, checked; empty when none is given or it is refused
    QString input_refusal;  // why it was refused
    QString refusal;       // why the build stopped short, in the author's words
    qint64 most_file_size = bw_link::most_file_size;  // the largest file read or sent; tests set their own
    bw_string content_record;
    bw_string database_settings;
    QString style_folder;
    bw_string style_settings;
    bw_string specification;
    bw_string template_store;
    int publish_type;
    bool building;  // set by the first build, never cleared
    QHash<QString, QString> templates;
    mutable QHash<QString, QString> filled_templates;  // named's results for this build's templates
    QList<QString> file_names;
    QList<QByteArray> file_contents;
    QList<s_build_style_setting> styles;
    QByteArray receive_buffer;
    QString ready_nonce;   // a start must answer this "build_ready"
    bool refused_logged = false;  // a frame that failed the link check is logged once
    QList<int> missing_styles_logged;  // paragraph styles the style set lacks, each logged once
    QRandomGenerator random;  // seeded once per process; the build draws from it

    // Made at the start of the build and only read afterwards.
    bw_string results_template;
    int screen_width;
    int screen_height;
    int control_button_height;
    QStringList screen_list;
    QString screen_reference_html;
    QString background_html;
    s_build_options options;
    s_answer_lists lists;

    explicit bw_main_app(quint16 port);

    void display_build_position(const QByteArray &percent, const QByteArray &key);
    void send_body(const QString &body);
    void send_body_utf8(const QByteArray &body);  // the same body as its UTF-8 bytes
    void build();

    // Start message and link
    void store_start(const bw_string &message);
    static QString checked_style_folder(const QString &folder);
    // The build's own folder of the user's data folder, named by a plain
    // name; empty, with why it was refused, when the name or the folder is
    // none a build may read.
    static QString checked_input_folder(const QString &name, QString *why = nullptr);
    // The screen's record with its pictures, as the editor left it for
    // screen n; false, with the refusal set, where it is too large.
    bool read_screen(int n, QString &entry);

    // Template store and results template
    bool load_template_store();
    static QString make_results_template(const bw_string &content, const bw_string &database,
                                         const bw_string &specification);
    // A piece of the results template whose placeholders are filled after
    // the build (by the preview, the calculator or the exported exam's
    // script), as those stages take it: each placeholder of theirs that
    // stands where a text may not (an attribute, an address, a style) is
    // taken out, a figure's where nothing may stand (a script) or where the
    // page's text around it makes an address or a style no figure may
    // complete (a script's address, another host's); one in element content
    // right after "<" is set apart; a choice list outside element content
    // moves to the piece's end, where it shows as text. The placeholders
    // named in `own` are the build's, filled after this by their places, and stay.
    static QString later_fills_in_place(const QString &piece, const QStringList &own = {});
    static QHash<QString, QString> read_named_templates(const bw_string &store);
    static void read_screen_size(const bw_string &content, const bw_string &database,
                                 const bw_string &specification, int &width, int &height);
    QString named(const QString &name) const;
    // The "publish" group of the interface texts, taken out of the long
    // record once for a run of lookups, and one of its texts; a text the
    // group lacks is asked of the whole record.
    bw_string publish_group() const;
    QString publish_text(const bw_string &group, const QString &name) const;

    // Styles
    static QStringList style_folder_files(const QString &folder);
    // A file of the style folder, shown to the author by that name: false,
    // with the refusal set, where it is too large; found false where it is
    // not a file of the folder the build may read.
    bool read_style_file(const QString &name, const QString &shown, QByteArray &bytes, bool &found);
    bool copy_style_files();  // false, with the refusal set, as read_style_file
    static QList<s_build_style_setting> read_styles(const bw_string &style);

    // Screen pages
    void add_file(const QString &name, const QByteArray &content);
    void add_fixed_pages();
    void prepare_screens();
    bool screen_loop();
    static s_build_options read_options(const bw_string &content);
    static QPoint screen_reference_position(int position, int x, int y, int width, int height);
    static QRect background_geometry(int position, int image_width, int image_height, int width,
                                     int height);
    static QPoint overall_score_position(int position, int panel_width, int panel_height,
                                         int width, int height);
    QString make_screen_reference() const;
    QString make_background() const;
    QString overall_score_panel() const;
    static int screen_progress(int screens, int index);

    // Answer lists
    void end_question_screen(s_build_screen &screen, const QString &number);
    void end_preparation_screen(s_build_screen &screen);
    static QString score_limits_entry(const bw_string &record);
    static QString feedback_criterion(const s_feedback &feedback);
    static QString feedback_rule(const s_feedback &feedback, const QString &plain_text);
    QString results_text(const s_build_screen &screen, bool question) const;

    // The result: every file goes to the editor in pieces as soon as it is
    // made, so the build holds no more than the screen it builds.
    bool packed() const;
    bool send_files();
    bool send_file(const QString &name, const QByteArray &content, const QString &part = QString());
    bool send_style_files();
    // Why a file is not sent: too large for the editor to take.
    QString too_large(const QString &name, qint64 size);
    static QString strip_content_record(const bw_string &content);

    // ---- Objects and answers: begin ----
    static const int max_objects = 500;
    static const int least_image_bytes = 20;
    static const int max_logged_tag = 100;
    static const char *const object_id_prefix;  // "bw_object"

    // Object walks and media objects
    static bool is_object_id(const QString &id);
    static QString published_form(QString object_id);
    static QString published_id(const QString &object_id);  // empty when not an object id
    static QStringList published_selections(const QString &text);
    static QString image_suffix(const QByteArray &bytes);
    static QString script_string(QString text);
    static QString markup_text(const QString &text);
    static QString script_number(const QString &text);
    static long long hundredths(double value);
    QList<s_bwml_style> bwml_styles() const;
    QString text_html(const QString &bwml);
    void prepare_objects(s_build_screen &screen) const;
    void object_walks(s_build_screen &screen);
    static QList<QPair<QString, QString>> objects_of(const bw_string &screen_record);
    static s_build_object object_of(const QString &id, const QString &record);
    static s_feedback read_feedback(const bw_string &record);
    static QString visibility(const s_build_screen &screen, const QString &id);
    void text_object(s_build_screen &screen, const s_build_object &object);
    void shape_object(s_build_screen &screen, const s_build_object &object) const;
    void picture_object(s_build_screen &screen, const s_build_object &object);
    void start_button_object(s_build_screen &screen, const s_build_object &object) const;
    // The kinds of value a style setting holds.
    enum e_style_value : int {
        sv_colour = 0,        // hex digits, "1F2933" (a page puts "#" before them)
        sv_number = 1,        // a whole number, a size
        sv_font = 2,          // a font family's name
        sv_file_name = 3,     // the start of the name of a file of the style's folder
        sv_suffix = 4,        // a file name's ending, with or without its dot
        sv_declarations = 5   // CSS declarations of a control's look: only what a look may set
    };
    // A value of the style settings put into a page, as a value of its kind
    // or not at all: a colour as a colour, a size as a number, an image as a
    // file of the style's folder. Every value of a style written into a page
    // passes here, those of a shape's or a hotspot's own style record too.
    QString style_value(const QString &key, e_style_value kind) const;
    static QString style_value(const bw_string &style, const QString &key, e_style_value kind);
    QString shape_html(const QString &id, const QString &visibility, const bw_string &shape_style,
                       const QRect &outer, const QSize &inner, int layer) const;

    // Ticks, crosses and score panels
    QString ticks_and_crosses(const QString &id, int left, int top, int width, int height) const;
    QString add_percent_or_score(e_show_ps mode, int left, int top, int width, int height,
                                 QString id) const;
    void add_answer_marks(s_build_screen &screen, const QString &id, int left, int top, int width,
                          int height) const;
    QString score_panel(int left, int top, int width, int height, const QString &id) const;

    // Answer objects
    static QString element_position(const s_build_screen &screen);
    static QString linked_text(const s_build_screen &screen, const bw_string &record);
    // A results line of the template: numbered for the element at the
    // position (none when empty), the later stages' placeholders in place,
    // then the build's own values put in, each as its place takes it.
    static QString results_line(QString line, const QString &position,
                                const QList<std::pair<QString, bw_html_context::s_value>> &values);
    static void add_elements(s_build_screen &screen, const QStringList &items);
    void place_results_line(s_build_screen &screen, const QString &id, const QString &line,
                            const QString &warning);
    void add_custom_images(const s_build_object &object, int first, int last, int number, QString &suffix);
    void button_images(QString &html, s_build_object &object, const QString &size_key, int first, int last);
    void selection_line(s_build_screen &screen, const s_build_object &object, const QString &entry,
                        const QString &kind);
    void button_object(s_build_screen &screen, s_build_object object);
    void hotspot_object(s_build_screen &screen, s_build_object object);
    void true_false_object(s_build_screen &screen, s_build_object object);
    static QString true_false_answer(long long on_true, long long on_false, long long on_none);
    static QString opacity_text(double value);
    void menu_object(s_build_screen &screen, const s_build_object &object);
    void field_object(s_build_screen &screen, const s_build_object &object);
    void drag_object(s_build_screen &screen, s_build_object object);
    static void read_answers(const QString &marks_array, long long threshold, QStringList &answers,
                             QStringList &marks, int &best);
    static QString trimmed_best_answer(QString answer, int field_type);
    // ---- Objects and answers: end ----
    // ---- Frame, control pages, script globals, page texts, compaction,
    // ---- pass rules in the script and the published content record.
    // The build's "now" and its draws of 0 to 2147483647; tests set their own.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::function<qint32()> draw = [this] { return qint32(random.generate() & 0x7fffffffu); };

    // The two control pages and what their bar hands to the later stages.
    struct s_control_pages
    {
        QString exam;
        QString preview;
        QStringList button_list;
        int back_width = 0;     // BW
        int exam_forward = 0;   // F1
        int preview_forward = 0;  // F2
    };

    static QString bracketed(const QStringList &items);
    QString exam_title() const;
    QString formatted_now() const;
    void add_frame_pages();
    static QString style_sheet(QString css);
    s_control_pages make_control_pages() const;
    QString calculate_score_offset_position() const;
    QStringList script_options(const s_control_pages &pages, bool exam) const;
    void fill_script_globals(s_control_pages &pages) const;
    // The results page an export shows in its screen's frame once finished:
    // the exam's own results template as the preview's server fills it, with
    // what only the attempt knows left for the exam's script to put in, and
    // what an export does not know (a user, categories, a second try) out.
    QString export_results_page() const;
    void fill_page_texts(s_control_pages &pages) const;
    void compact_control_pages(s_control_pages &pages);
    void fill_export_rules(QString &page) const;
    static QString pass_rule_chain(const bw_string &content);
    static QString category_list(const bw_string &content, const QHash<QString, QString> &numbers,
                                 QStringList &normal);
    static QString published_version(const bw_string &content);
    QString published_record();
    void finish_control_and_record();
    // ---- end of the control pages block

public slots:
    void msg_received(QByteArray msg);
    void shut_down();

private:
    bool build_running;  // only while the build runs: the watchdog waits meanwhile
    bool shutting_down;  // nothing more is built or sent, not even a build's result
    bw_string log;
    void end_build(const QString &body);
    void fail_build();  // ends the build, telling the editor the refusal
};

#endif
