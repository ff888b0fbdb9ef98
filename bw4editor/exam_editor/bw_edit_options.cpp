/*
 * Moves exam options between the content record and the editor's option rows, in both directions.
 * display_version_settings fills the rows from a record, and the slots carry a user's change back
 * through queue_content_change. The shared flag filling keeps the two apart: while it is set the
 * slots store nothing, so showing a record cannot alter it. Whether a control may be used depends
 * on live, on old_version_shown and on whether the options are borrowed, and the selection slots
 * additionally lock rows that make no sense for the chosen kind.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include "bw4editor/widgets/bw_refusal.h"

namespace {

// The trailing dot makes this a path prefix: ob_key("time_limit") gives
// "options_and_buttons.time_limit".
const QString ob = QStringLiteral("options_and_buttons.");

QString ob_key(const char *key)
{
    return ob + QLatin1String(key);
}

// A partially checked box counts as off and is stored as "0".
QString tick(int state)
{
    return state == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
}

// More characters than this and the options are borrowed from another content.
constexpr int borrow_length = 3;
constexpr int default_warning_minutes = 5;

// The layout outlines the room of each answer's score panel by the exam's
// mark display: the screens made later take it from the settings.
void show_score_spaces(bw_edit &editor)
{
    // Copied before keep_mark_display changes the settings, because each screen is handed both the
    // earlier and the new settings.
    const bw_string before = editor.settings;
    bw_score_space::keep_mark_display(editor.settings, editor.show_percent_or_score);
    for (const s_screen_list &version : editor.versions)
        for (const QPointer<bw_screen> &screen : version.screens)
            if (screen)
                screen->set_score_space(editor.show_percent_or_score, &before, &editor.settings);
}

}  // namespace

void bw_edit::update_live_controls(bool on)
{
    // Stored before the table check, so the state is remembered even while there is no table;
    // later calls that fill or lock controls read it.
    live = on;
    if (!categories_table)
        return;
    categories_table->setEnabled(live);
    // The box needs both a live state and screen tab 2 or 3, so going live on another tab leaves
    // it hidden.
    if (categories_box)
        categories_box->setVisible(live && (screen_tab == 2 || screen_tab == 3));
    for (QWidget *w : std::initializer_list<QWidget *>{score_max_type_label, score_max_type_menu, max_score_label,
                                                       max_score_spin, min_score_label, min_score_spin}) {
        if (w)
            w->setEnabled(live);
    }
    // Only live is weighed here. display_version_settings also takes old versions and borrowed
    // options into account for several of these rows.
    for (bw_widget *row : {&screen_selection_group_box_row, &screen_options_group_box_row, &results_template_row,
                           &try_again_group_box_row, &time_limit_group_box_row, &control_confidence_menu_row,
                           &control_pause_button_row})
        row->disable(!live);
}

void bw_edit::display_version_settings()
{
    display_version_settings(content_record.text);
}

// Shows the given record, which may be that of an old version, in all option rows. The steps run
// under filling, and the locks are set after the values.
void bw_edit::display_version_settings(QString record_text)
{
    // Setting a row can fire its slot; with filling on, that slot returns without queueing the
    // value just read as if the user had changed it.
    filling = true;
    remove_all_cell_widgets();
    const bw_string r(record_text);
    // A read-only editor treats every record as an old version, which locks the groups below and
    // leaves filling on at the end.
    if (read_only)
        old_version_shown = true;
    display_categories(record_text, true);
    display_pass_rules(record_text, true);

    auto value = [&r](const char *key) { return r.get_string(ob_key(key)); };
    // A menu whose option the record leaves out shows the choice a missing
    // option means, its "0" entry, rather than an empty box.
    auto choice = [&value](const char *key) {
        const QString v = value(key);
        return v.isEmpty() ? QStringLiteral("0") : v;
    };
    control_mark_button_row.set(QString(), value("mark_button"));
    control_cheat_button_row.set(QString(), value("cheat_button"));
    control_pause_button_row.set(QString(), value("pause_button"));
    control_finish_button_row.set(QString(), value("finish_button"));
    // With forward only set, the unfinished menu is shown as off and locked. The stored
    // show_unfinished_menu value stays in the record untouched.
    if (r.get_int(ob_key("forward_only")) == 1) {
        control_unfinished_menu_row.disable(true);
        control_unfinished_menu_row.set(QString(), QStringLiteral("0"));
    } else {
        control_unfinished_menu_row.disable(false);
        control_unfinished_menu_row.set(QString(), value("show_unfinished_menu"));
    }
    control_confidence_menu_row.set(QString(), choice("show_confidence_menu"));

    // These three options count as on when the record leaves them out, hence the default of 1.
    show_feedback_rules = r.get_int(ob_key("show_feedback_rules"), 1) != 0;
    show_overall_score = r.get_int(ob_key("show_overall_score"), 1) != 0;
    show_ticks = r.get_int(ob_key("show_ticks"), 1) != 0;
    show_percent_or_score = int(r.get_int(ob_key("show_percent_or_score"), ps_score_right));
    // Has to follow the line that reads show_percent_or_score, since the score panels are sized
    // from that member.
    show_score_spaces(*this);
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    feedback_show_feedback_rules_button_row.set(QString(), flag(show_feedback_rules));
    feedback_show_overall_score_button_row.set(QString(), flag(show_overall_score));
    feedback_show_ticks_button_row.set(QString(), flag(show_ticks));
    feedback_percent_or_score_row.set(QString(), QString::number(show_percent_or_score));

    time_limit_group_box_row.set(QString(), value("time_limit"));
    time_limit_number_row.set(QString(), value("time_limit_number"));
    time_limit_countdown_row.set(QString(), value("time_limit_show_countdown"));
    // A record without a warning time shows 5 minutes. The number is not stored here;
    // time_limit_slot stores it once the limit is switched on.
    const QString warning = value("time_limit_warning");
    time_limit_warning_row.set(QString(), warning.isEmpty() ? QString::number(default_warning_minutes) : warning);

    try_again_keep_result_row.set(QString(), value("try_again_keep_result"));
    try_again_wipe_answers_row.set(QString(), value("try_again_wipe"));
    try_again_extra_time_row.set(QString(), value("try_again_extra"));

    random_select_number_row.disable(old_version_shown);
    if (r.get_int(QStringLiteral("screen_selection_type")) == 1) {
        randomly_select_screens_row.set(QString(), QStringLiteral("1"));
        random_select_number_row.set(QString(), r.get_string(QStringLiteral("random_select_number")));
    } else {
        show_all_screens_row.set(QString(), QStringLiteral("1"));
        random_select_number_row.disable(true);
        random_select_number_row.set(QString(), QStringLiteral("0"));
    }
    forward_only_row.set(QString(), value("forward_only"));
    random_screen_order_row.set(QString(), value("random_order"));
    cuid_row.set(QString(), r.get_string(QStringLiteral("cuid")));
    cuid_row.disable(old_version_shown);

    visual_style_row.set(QString(), choice("visual_style"));
    // The style is loaded from the stored value, which may be empty, while the menu above shows
    // "0" for a missing one.
    load_style(value("visual_style"));
    screen_size_row.set(QString(), choice("screen_size"));
    // The size can be changed only by a super user, while live, and as long as the content has no
    // version0. That is asked of content_record, not of the record being shown.
    screen_size_row.disable(!(content_record.get_string(QStringLiteral("version0")).isEmpty()
                              && user_type == ut_super_user && live));
    results_template_row.set(QString(), choice("results_template"));
    if (custom_results_template_edit) {
        // The custom template box is of use only with template 0, so it is hidden for the others,
        // though its text is still filled in.
        custom_results_template_edit->setVisible(r.get_int(ob_key("results_template")) == 0);
        custom_results_template_edit->setPlainText(value("custom_results_template"));
    }
    visual_appearance_group_box_row.hide(user_type <= ut_learning_manager);

    // An old version is locked just like borrowed options. The length test means a borrow value of
    // 3 characters still counts as not borrowed, and one of 4 as borrowed.
    const bool borrowed =
        old_version_shown
        || content_record.get_string(QStringLiteral("options_and_buttons_borrow")).size() > borrow_length;
    controls_group_box_row.disable(borrowed);
    feedback_group_box_row.disable(borrowed);
    visual_appearance_group_box_row.disable(borrowed);
    screen_options_group_box_row.disable(borrowed || !live);
    time_limit_group_box_row.disable(borrowed || !live);
    try_again_group_box_row.disable(borrowed || !live);
    // Borrowing does not lock this group: the selection type and its numbers are stored outside
    // options_and_buttons, so they stay the content's own.
    screen_selection_group_box_row.disable(old_version_shown || !live);
    // Type 2 is the adaptive selection; the same two rows are locked by
    // select_screens_adaptive_slot when the user picks it.
    if (r.get_int(QStringLiteral("screen_selection_type")) == 2) {
        forward_only_row.disable(true);
        random_screen_order_row.disable(true);
    }
    // For an old version filling stays on, so its slots keep ignoring changes; otherwise they
    // start storing from here.
    filling = old_version_shown;
}

// Deselects every screen of every held version. Entries are guarded pointers, so a screen deleted
// meanwhile reads as null and is passed over.
void bw_edit::hide_screens()
{
    for (s_screen_list &v : versions) {
        for (const QPointer<bw_screen> &s : v.screens) {
            if (s)
                s->select(false);
        }
    }
}

// Locks the editing controls while an old version is shown. The score controls also need live,
// since they are locked when it is off.
void bw_edit::enable_or_disable_edit_controls()
{
    const bool o = old_version_shown;
    const bool l = live;
    auto off = [](QWidget *w, bool disabled) {
        if (w)
            w->setEnabled(!disabled);
    };
    off(screen_button, o);
    off(create_button, o);
    off(align_button, o);
    for (const QPointer<QAction> &a : edit_actions) {
        if (a)
            a->setEnabled(!o);
    }
    off(flagged_box, o);
    off(screen_type_menu, o);
    off(max_selections_spin, o);
    off(score_max_type_menu, o || !l);
    // Entry 0 of the score type menu leaves no maximum to enter, so the spin box stays locked with
    // it even when live.
    off(max_score_spin, o || !l || (score_max_type_menu && score_max_type_menu->currentIndex() == 0));
    off(min_score_spin, o || !l);
    off(save_button, o);
    off(publish_button, o);
}

// Defines a checkbox slot that stores "1" or "0". The macro adds the options_and_buttons prefix
// itself, so key is the bare option name.
#define BW_OPTION_CHECK(slot, key)                                                                 \
    void bw_edit::slot(int state)                                                                  \
    {                                                                                              \
        if (!filling)                                                                              \
            queue_content_change(ob_key(key), tick(state));                                        \
    }
// Defines a slot that stores a whole number. Unlike the macro above it takes the complete key,
// because some numbers, such as random_select_number, are stored without the prefix.
#define BW_OPTION_NUMBER(slot, key)                                                                \
    void bw_edit::slot(int value)                                                                  \
    {                                                                                              \
        if (!filling)                                                                              \
            queue_content_change(key, QString::number(value));                                     \
    }

BW_OPTION_CHECK(control_mark_button_slot, "mark_button")
BW_OPTION_CHECK(control_cheat_button_slot, "cheat_button")
BW_OPTION_CHECK(control_pause_button_slot, "pause_button")
BW_OPTION_CHECK(control_finish_button_slot, "finish_button")
BW_OPTION_CHECK(control_show_unfinised_menu_slot, "show_unfinished_menu")
BW_OPTION_CHECK(time_limit_show_countdown_slot, "time_limit_show_countdown")
BW_OPTION_CHECK(try_again_keep_result_slot, "try_again_keep_result")
BW_OPTION_CHECK(try_again_wipe_slot, "try_again_wipe")
BW_OPTION_CHECK(screen_options_forward_only_slot, "forward_only")
BW_OPTION_CHECK(screen_options_random_order_slot, "random_order")
BW_OPTION_NUMBER(control_confidence_menu_slot, ob_key("show_confidence_menu"))
BW_OPTION_NUMBER(time_limit_number_slot, ob_key("time_limit_number"))
BW_OPTION_NUMBER(time_limit_warning_slot, ob_key("time_limit_warning"))
BW_OPTION_NUMBER(try_again_extra_time_slot, ob_key("try_again_extra"))
BW_OPTION_NUMBER(select_screens_random_number_slot, QStringLiteral("random_select_number"))
BW_OPTION_NUMBER(select_screens_adaptive_number_slot, QStringLiteral("adaptive_select_number"))

void bw_edit::feedback_show_ticks_button_slot(int state)
{
    if (filling)
        return;
    queue_content_change(ob_key("show_ticks"), tick(state));
    // The member repeats what the record holds, so it has to change together with it;
    // display_version_settings sets the same member when a record is shown.
    show_ticks = state == Qt::Checked;
}

void bw_edit::feedback_show_overall_score_button_slot(int state)
{
    if (filling)
        return;
    queue_content_change(ob_key("show_overall_score"), tick(state));
    show_overall_score = state == Qt::Checked;
}

void bw_edit::feedback_show_feedback_rules_button_slot(int state)
{
    if (filling)
        return;
    queue_content_change(ob_key("show_feedback_rules"), tick(state));
    show_feedback_rules = state == Qt::Checked;
}

void bw_edit::control_show_percent_or_score_slot(int selection)
{
    if (filling)
        return;
    // The entry's position is itself the stored value, unlike the menus that go through menu_value
    // and store the entry's data.
    queue_content_change(ob_key("show_percent_or_score"), QString::number(selection));
    show_percent_or_score = selection;
    // Runs after the member is updated, because show_score_spaces reads the new choice from it.
    show_score_spaces(*this);
}

// A box that shows a number the record does not hold (none yet, or one out
// of its range) stores the number it shows once its option is set: the build
// and the calculator read the record, never the box.
static void keep_shown_number(bw_edit *editor, const bw_widget &row, const QString &key)
{
    if (!row.spin_box)
        return;
    const QString shown = QString::number(row.spin_box->value());
    // With 5 in the box and nothing in the record, "5" is queued; when both already agree, no
    // change is queued.
    if (editor->content_record.get_string(key) != shown)
        editor->queue_content_change(key, shown);
}

void bw_edit::time_limit_slot(bool checked)
{
    if (filling)
        return;
    const QString tag = ob_key("time_limit");
    queue_content_change(tag, checked ? QStringLiteral("1") : QStringLiteral("0"));
    // The record is read back after queueing: the numbers are stored only if the limit really is
    // on in it, not merely because the box was ticked.
    if (!checked || content_record.get_string(tag) != QLatin1String("1"))
        return;
    keep_shown_number(this, time_limit_number_row, ob_key("time_limit_number"));
    keep_shown_number(this, time_limit_warning_row, ob_key("time_limit_warning"));
}

namespace {

// Random number, forward only, random order: which a selection kind leaves enabled.
struct s_selection_locks
{
    bool number;
    bool forward;
    bool order;
};

}  // namespace

// Stores the selection type and sets the three dependent rows. The struct says what is enabled
// while disable takes the opposite, hence the negations.
static void apply_selection(bw_edit *editor, const QString &type, s_selection_locks on)
{
    editor->queue_content_change(QStringLiteral("screen_selection_type"), type);
    editor->random_select_number_row.disable(!on.number);
    editor->forward_only_row.disable(!on.forward);
    editor->random_screen_order_row.disable(!on.order);
}

void bw_edit::select_screens_show_all_slot(bool checked)
{
    // A call for a choice being unchecked is ignored here and in the two slots below, so only the
    // choice being checked writes the type. Showing all screens leaves no random number to set.
    if (!filling && checked)
        apply_selection(this, QStringLiteral("0"), {false, true, true});
}

void bw_edit::select_screens_random_slot(bool checked)
{
    if (filling || !checked)
        return;
    apply_selection(this, QStringLiteral("1"), {true, true, true});
    // Stores the number on display once the record has type "1", so a random selection does not
    // start without the count the user sees.
    if (content_record.get_string(QStringLiteral("screen_selection_type")) == QLatin1String("1"))
        keep_shown_number(this, random_select_number_row, QStringLiteral("random_select_number"));
}

void bw_edit::select_screens_adaptive_slot(bool checked)
{
    // Adaptive selection locks the random number, forward only and random order together.
    if (!filling && checked)
        apply_selection(this, QStringLiteral("2"), {false, false, false});
}

void bw_edit::unique_id_slot(QString value)
{
    if (filling || typed_text_refused(value, cuid_row.line_edit, QStringLiteral("cuid_angle_brackets_warning")))
        return;
    // simplified turns tabs and line breaks into single spaces, so removing spaces afterwards
    // clears all whitespace: " Ab 12" with a tab and "C" after it becomes "ab12c".
    queue_content_change(QStringLiteral("cuid"), value.toLower().simplified().remove(QLatin1Char(' ')));
}

namespace {

// The stored value of a menu's chosen entry; invalid when none is chosen.
QVariant menu_value(const bw_widget &row, int selection)
{
    if (!row.combo_box)
        return QVariant();
    // Qt returns an invalid QVariant for an index without an entry, such as the -1 of an empty
    // choice, and emit_menu then stores nothing.
    return row.combo_box->itemData(selection, Qt::UserRole);
}

}  // namespace

// Stores the data attached to the chosen entry rather than its position or label, so entries can
// be reordered without changing what records mean.
static void emit_menu(bw_edit *editor, const bw_widget &row, int selection, const char *key)
{
    const QVariant data = menu_value(row, selection);
    if (data.isValid())
        editor->queue_content_change(ob_key(key), data.toString());
}

void bw_edit::visual_style_slot(int selection)
{
    if (!filling)
        emit_menu(this, visual_style_row, selection, "visual_style");
}

void bw_edit::screen_size_slot(int selection)
{
    if (!filling)
        emit_menu(this, screen_size_row, selection, "screen_size");
}

void bw_edit::results_template_slot(int selection)
{
    if (!filling)
        emit_menu(this, results_template_row, selection, "results_template");
}

void bw_edit::custom_results_template_slot()
{
    if (!custom_results_template_edit)
        return;
    // The template is tagged text of the author's own, kept inside the
    // content record: it may close only what it opens, never an element it
    // is kept in. Another record's template shown takes the note away.
    const QString text = custom_results_template_edit->toPlainText();
    // Called even while filling, with the refusal condition then false, so that a note left by the
    // earlier text is cleared.
    const bool refused = bw_refusal::refuse(custom_results_template_edit,
                                            !filling && !bw_string::closes_only_its_own(text, bw_edit_keys::custom_template_kept_in),
                                            settings.get_string(QStringLiteral("custom_results_template_refused_warning")));
    // Refused text stays in the box for correction but is not queued, so the record keeps the last
    // accepted template.
    if (!filling && !refused)
        queue_content_change(ob_key("custom_results_template"), text);
}
