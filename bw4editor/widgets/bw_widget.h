#ifndef BW_WIDGET_H
#define BW_WIDGET_H

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimeEdit>

#include <functional>
#include <utility>

#include "bw4editor/widgets/bw_name_list.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/text/bw_string.h"

// Every date field of every page passes here, so all show a day in one form
// whatever their specification or the station's settings say, and all take
// a date typed as a person types it: Home marks the year and End the day,
// each typed over at once (Qt's own Home leaves the cursor before the year,
// where nothing typed is taken).
//
// What is typed shows as typed and is read when the typing ends (the field
// left, Return, a key that moves, a click, or bw_date_field_end): as a whole
// day in the field's form, else, where one part was chosen or the cursor
// stood in one, as that part's digits over the day shown; an empty field
// takes no day. A text that reads as neither is refused: the field shows its
// day again, a note under it says why (the text of
// bw_date_field_set_refusal_note, "__typed__" the text and "__example__"
// today in the field's form) until it is typed in, left or changed, and the
// text waits for bw_date_field_refused. An empty field's calendar opens at
// this month.
void bw_date_field(QDateEdit *edit);
void bw_date_field_set_refusal_note(const QString &note);
// Ends the typing as leaving the field does; the text refused, or empty.
QString bw_date_field_end(QDateEdit *edit);
// The text the field refused at the end of its typing, taken once; empty when none.
QString bw_date_field_refused(QDateEdit *edit);

// The control of a form row.
enum e_bww : int {
    bww_none = 0,
    bww_label = 1,
    bww_group_box = 2,
    bww_line_edit = 3,
    bww_text_edit = 4,
    bww_combo_box = 5,
    bww_spin_box = 6,
    bww_date_edit = 7,
    bww_time_edit = 8,
    bww_check_box = 9,
    bww_radio_button = 10,
    bww_check_list = 11,
    bww_pass_category_table = 12,
    bww_entry_list = 13,
    bww_push_button = 14,
    bww_history_table = 15,
    bww_tab_widget = 16
};

// Keys of a form control spec, and the elements of the records a row shows.
namespace bw_widget_keys {
inline const QString initial_visible = QStringLiteral("initial_visible");
inline const QString initial_disabled = QStringLiteral("initial_disabled");
inline const QString display_level = QStringLiteral("display_level");
inline const QString tagged = QStringLiteral("tagged");
inline const QString label = QStringLiteral("label");
inline const QString tool_tip = QStringLiteral("tool_tip");
inline const QString text_label = QStringLiteral("text_label");
inline const QString bold = QStringLiteral("bold");
inline const QString group_box_label = QStringLiteral("group_box_label");
inline const QString checkable = QStringLiteral("checkable");
inline const QString flat = QStringLiteral("flat");
inline const QString line_edit_max = QStringLiteral("line_edit_max");
inline const QString mask = QStringLiteral("mask");
inline const QString max = QStringLiteral("max");
inline const QString min = QStringLiteral("min");
inline const QString suffix = QStringLiteral("suffix");
inline const QString initial = QStringLiteral("initial");
inline const QString display_format = QStringLiteral("display_format");
inline const QString show_pop_up = QStringLiteral("show_pop_up");
inline const QString format = QStringLiteral("format");
inline const QString check_box_label = QStringLiteral("check_box_label");
inline const QString radio_label = QStringLiteral("radio_label");
inline const QString opt = QStringLiteral("opt");
inline const QString opt_value = QStringLiteral("value");
inline const QString opt_name = QStringLiteral("name");
inline const QString opt_tooltip = QStringLiteral("tooltip");
inline const QString opt_row_label = QStringLiteral("row_label");
inline const QString list_label = QStringLiteral("list_label");
// Header of a check list's hidden id column.
inline const QString check_list_id_header = QStringLiteral("value");
inline const QString header_labels = QStringLiteral("header_labels");
inline const QString header_separator = QStringLiteral("<qt>");
// Tool tips of the pass-category table's columns 0 to 8, the same on every row.
inline const QString row_label_tooltip = QStringLiteral("row_label_tooltip");
inline const QString colour_tooltip = QStringLiteral("colour_tooltip");
inline const QString name_tooltip = QStringLiteral("name_tooltip");
inline const QString retake_tooltip = QStringLiteral("retake_tooltip");
inline const QString time_tooltip = QStringLiteral("time_tooltip");
inline const QString period_tooltip = QStringLiteral("period_tooltip");
inline const QString override_tooltip = QStringLiteral("override_tooltip");
inline const QString passwords_tooltip = QStringLiteral("passwords_tooltip");
inline const QString explanation_tooltip = QStringLiteral("explanation_tooltip");
inline const QString pass_category_widths = QStringLiteral("content_pass_category_table_widths");
inline const QString number_of_rows = QStringLiteral("number_of_rows");
inline const QString button_label = QStringLiteral("button_label");
inline const QString columns = QStringLiteral("columns");
inline const QString tag = QStringLiteral("tag");
inline const QString tag_code = QStringLiteral("code");
inline const QString tag_name = QStringLiteral("name");
inline const QString block_clear = QStringLiteral("block_clear");
inline const QString no_change_data_message = QStringLiteral("no_change_data_message");
inline const QString retake_yes = QStringLiteral("retake_yes");
inline const QString retake_no = QStringLiteral("retake_no");
inline const QString retake_time = QStringLiteral("retake_time");
inline const QString retake_time_dash = QStringLiteral("retake_time_dash");
inline const QString retake_days = QStringLiteral("retake_days");
inline const QString retake_weeks = QStringLiteral("retake_weeks");
inline const QString retake_months = QStringLiteral("retake_months");
inline const QString retake_years = QStringLiteral("retake_years");
// Shown in the retake period column for a period the table does not know.
inline const QString retake_period_error = QStringLiteral("error");

// The list tag that ticks check-list rows by their ids' values instead.
inline const QString check_for_tags = QStringLiteral("check_for_tags");

// A pass-category record: "level_1" to "level_5", one per table row.
inline const QString pass_level = QStringLiteral("level_");
inline const QString pass = QStringLiteral("pass");
inline const QString colour = QStringLiteral("colour");
inline const QString result_description = QStringLiteral("result_description");
inline const QString retake_access = QStringLiteral("retake_access");
inline const QString retake_time_number = QStringLiteral("retake_time_number");
inline const QString retake_time_period = QStringLiteral("retake_time_period");
inline const QString retake_override = QStringLiteral("retake_problem_override_verification");
inline const QString retake_block_password = QStringLiteral("retake_problem_block_verification_password");
inline const QString retake_demand_explanation = QStringLiteral("retake_problem_demand_explanation");
inline const QString settings_colour = QStringLiteral("colour_");
inline const QString settings_colour_value = QStringLiteral("value");

// Options name the right a granting user needs under the option id plus this.
inline const QString option_needed = QStringLiteral("_needed");

// A change record of a change history.
inline const QString in_username = QStringLiteral("in_username");
inline const QString in_first_name = QStringLiteral("in_first_name");
inline const QString in_last_name = QStringLiteral("in_last_name");
inline const QString in_id = QStringLiteral("in_id");
inline const QString change_date = QStringLiteral("change_date");
inline const QString change_date_format = QStringLiteral("yyyyMMddhhmmss");
// The user of the stand-in record an empty history shows.
inline const QString no_change_user = QStringLiteral("...");
inline const QString date_format = QStringLiteral("yyyyMMdd");
}

// One labelled form row: an optional caption and one control of its kind, built
// from a form control spec. The owner lays the widgets out, connects their
// signals and reads entered values straight from the controls, so everything
// is public. Copies share the widgets; the widgets belong to their Qt parent.
class bw_widget
{
public:
    QPointer<QLabel> caption;
    QPointer<QLabel> text_label;
    QPointer<QGroupBox> group_box;
    QPointer<QLineEdit> line_edit;
    QPointer<QTextEdit> text_edit;
    QPointer<QComboBox> combo_box;
    QPointer<QSpinBox> spin_box;
    QPointer<QDateEdit> date_edit;
    QPointer<QTimeEdit> time_edit;
    QPointer<QCheckBox> check_box;
    QPointer<QRadioButton> radio_button;
    QPointer<QTableWidget> check_list;
    QPointer<bw_table_widget> pass_category_table;
    QPointer<QTableWidget> entry_list;
    QPointer<QTableWidget> history_table;
    QPointer<QPushButton> push_button;
    QPointer<QTabWidget> tab_widget;
    int display_level = 0;
    QString date_time_format;
    bw_string settings_record;
    int tagged = 0;
    bw_string spec;
    e_bww kind = bww_none;
    QHash<QString, QString> tag_names;

    // Limits on what a spec or a value can put into one row.
    static constexpr int max_combo_options = 50;
    static constexpr int max_check_list_options = 50;
    static constexpr int pass_category_rows = 5;
    static constexpr int pass_category_columns = 9;
    static constexpr int max_history_tags = 500;
    static constexpr int max_ticks = 1000;
    static constexpr int max_tags_per_change = 200;
    static constexpr int default_entry_rows = 20;
    static constexpr int default_line_edit_max = 100;
    static constexpr int table_minimum_height = 120;
    static constexpr int text_edit_minimum_height = 60;
    // The count with which a change history shows each row's user id as tool tip.
    static constexpr int history_show_user_ids = -20;

    bw_widget();

    // Gives the spin box the suffix; one whose "one" and "many" forms differ
    // ("1 screen", "2 screens") follows the value.
    static void follow_count(QSpinBox *spin, const QString &suffix);
    // A field a change history lists by the caption its page shows for it,
    // unless the history's own list names it already.
    void name_history_field(const QString &code, const QString &caption);
    // The same with the caption the row shows (shown_caption()).
    void name_history_field(const QString &code, const bw_widget &row);
    // The caption the row shows, as a message names its field: its label,
    // else its control's own text, without the label's closing colon.
    QString shown_caption() const;
    // A field by the name the history lists it with: its own, else its
    // parent's or grandparent's; the code itself when none is named.
    QString tag_display_name(const QString &code) const;

    void initialize(QWidget *parent, e_bww kind, const QString &spec_text, const QString &name);
    void initialize(QWidget *parent, e_bww kind, const QString &spec_text);

    void set(const QString &separator, const QString &value, const QString &list_tag, int count);
    void set(const QString &separator, const QString &value, const QString &list_tag);
    void set(const QString &separator, const QString &value);
    void clear();

    // A check list's rows from (id, name) pairs: no id is read back out of
    // tagged text, so a name holding tags of its own cannot change the id of
    // its row. Quietly: no change signal per row, the list painted once.
    void populate_pairs(const QList<std::pair<QString, QString>> &pairs, bool quietly = false);
    void item_name_change(const QString &id, const QString &name);
    // The name a check list's row of the id shows; null when no row holds it.
    QString row_name(const QString &id) const;
    void add_item(const QString &id, const QString &record);
    // A menu's entries appended at once from (id, name) pairs, as add_item
    // would one by one: the menu hears of them in one step, not one per entry.
    void append_items(const QList<std::pair<QString, QString>> &pairs);
    // Several menus given the same entries at once, in place of what they
    // held: one list of entries they share, made once rather than once for
    // each. A later change to one menu's entries shows in them all.
    static void share_items(const QList<bw_widget *> &rows, const bw_name_list &pairs);
    // Menus filled again by `fill`, each keeping the entry chosen in it
    // where it still offers that entry's id.
    static void keeping_choices(const QList<bw_widget *> &rows, const std::function<void()> &fill);
    void show_just_these_options(const QString &options, const QString &rights, e_user_type type);

    // A find field's look: the magnifier at its left, the text after it.
    void show_as_find_field();

    void disable(bool disabled);
    bool is_enabled() const;
    void hide(bool hidden);
    void hide(int level);
    void hide_and_disable();
    void show_and_enable();

private:
    QWidget *control() const;
    QTime initial_time(const QString &value, const QTime &otherwise) const;
    void build_check_list(QWidget *parent);
    void build_pass_category_table(QWidget *parent);
    void build_history_table(QWidget *parent);
    void set_pass_categories(const QString &value);
    void set_entries(const QString &value, const QString &list_tag, int count);
    void set_history(const QString &separator, const QString &value, const QString &list_tag,
                     int count);
};

#endif
