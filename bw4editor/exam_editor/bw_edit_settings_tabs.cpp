/*
 * Builds the widgets of the settings area from text specs: a rules panel and a categories panel,
 * which share one splitter, and a page of advanced options. Each control follows the same path:
 * its spec is looked up by key, a row object creates the widgets, the change signal is connected
 * to a slot of the editor, and the widget goes into a layout. A control that its row did not
 * create is skipped at each of these later steps. The splitter and the advanced page must exist
 * beforehand, and the splitter gets its sizes last, when both panels are in it.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// Both tables are built with this fixed number of rows.
constexpr int table_rows = 100;
// The columns that filling the tables writes to: the header lists may not be shorter.
constexpr int rule_columns = 10;
constexpr int category_columns = 6;
constexpr int group_spacing = 8;
constexpr int row_spacing = 10;
constexpr int advanced_spacing = 20;
// The suffixes 0 and 1 are positions in the splitter: 0 is the rules panel, 1 the categories
// panel. Swapping the order in which the panels are added would give each the other's stored size.
const QString splitter_size_0 = QStringLiteral("settings_splitter_size_0");
const QString splitter_size_1 = QStringLiteral("settings_splitter_size_1");
constexpr int splitter_default_0 = 150;
constexpr int splitter_default_1 = 250;

// The header list of a table, with empty headers up to the columns the table needs.
QStringList table_headers(const QString &list, int columns)
{
    // Splitting an empty string yields one empty entry, not an empty list, so an absent spec still
    // ends up as a full set of blank headers. Spaces around commas are kept.
    QStringList headers = list.split(QLatin1Char(','));
    // Only short lists are padded: "a,b,c" with 6 columns gains three blank headers, while a list
    // of 8 stays at 8 and makes the table wider.
    while (headers.size() < columns)
        headers.append(QString());
    return headers;
}

}  // namespace

// Meant to run once for an editor: it creates new tables and panels and installs a layout on
// advanced_tab, and Qt does not replace a layout that a widget already has. The settings must be
// filled before the call, as each spec is read from them here.
void bw_edit::build_settings_tabs(const bw_string &preferences)
{
    auto spec = [this](const char *key) { return settings.get_string(QLatin1String(key)); };
    auto row = [&](bw_widget &w, QWidget *parent, e_bww kind, const char *key) {
        w.initialize(parent, kind, spec(key));
    };
    // Returns the control as a plain QWidget pointer, null included, so a call can be nested
    // directly in add(). The signal is deduced through auto, which works only for signals without
    // overloads; an overloaded one would need an explicit choice.
    auto wire = [this](auto *control, auto signal, auto slot) -> QWidget * {
        if (control)
            connect(control, signal, this, slot);
        return control;
    };
    // The slot receives a Qt::CheckState as int: 0 for unticked and 2 for ticked, so testing for 1
    // would miss a ticked box.
    auto check = [&](bw_widget &w, void (bw_edit::*slot)(int)) {
        return wire(w.check_box.data(), &QCheckBox::stateChanged, slot);
    };
    // valueChanged is also emitted when code sets a different value, so loading values into the
    // controls runs the slots too. The same holds for the check boxes, menus and radio buttons.
    auto spin = [&](bw_widget &w, void (bw_edit::*slot)(int)) {
        return wire(w.spin_box.data(), &QSpinBox::valueChanged, slot);
    };
    // The slot gets the index of the chosen entry, which is -1 when nothing is selected.
    auto combo = [&](bw_widget &w, void (bw_edit::*slot)(int)) {
        return wire(w.combo_box.data(), &QComboBox::currentIndexChanged, slot);
    };
    // Switching between two exclusive buttons emits toggled twice, with false from the one left
    // and true from the one chosen, so a slot must look at its argument.
    auto radio = [&](bw_widget &w, void (bw_edit::*slot)(bool)) {
        return wire(w.radio_button.data(), &QRadioButton::toggled, slot);
    };
    auto add = [](QBoxLayout *layout, QWidget *control, int stretch = 0) {
        if (control)
            layout->addWidget(control, stretch);
    };

    // Both panels start as children of the editor; adding them to the splitter makes the splitter
    // their parent.
    auto *categories_panel = new QWidget(this);
    auto *categories_layout = new QVBoxLayout(categories_panel);
    auto *advanced_layout = new QVBoxLayout(advanced_tab);
    auto *rules_panel = new QWidget(this);
    auto *rules_layout = new QVBoxLayout(rules_panel);

    // Rules panel: the label's row is not kept, its label stays with the panel.
    {
        bw_widget label_row;
        row(label_row, this, bww_label, "rrule_label");
        if (label_row.text_label)
            rules_layout->addWidget(label_row.text_label);
    }
    const QStringList rule_headers = table_headers(spec("rrule_headers"), rule_columns);
    rules_table = new bw_table_widget(table_rows, int(rule_headers.size()), this, rule_headers, tt_pass_rules,
                                      spec("results_rules_table_widths"));
    // Taken straight after construction, so the saved state holds the rows in their initial order.
    // Taken after a row had been moved, it would hold the changed order.
    rules_header_state = rules_table->verticalHeader()->saveState();
    connect(rules_table.data(), &QTableWidget::cellClicked, this, &bw_edit::results_cell_clicked);
    // Moving a header section changes only the visual order. The logical row numbers of the cells
    // stay as they were, so the two must not be mixed up.
    connect(rules_table->verticalHeader(), &QHeaderView::sectionMoved, this, &bw_edit::rule_row_moved);
    rules_layout->addWidget(rules_table);
    settings_splitter->addWidget(rules_panel);

    // Categories panel.
    auto *categories_grid = new QGridLayout;
    categories_layout->addLayout(categories_grid);
    row(category_label_row, this, bww_label, "category_label");
    if (category_label_row.text_label)
        categories_grid->addWidget(category_label_row.text_label, 0, 0, 1, 3);
    const QStringList category_headers = table_headers(spec("category_headers"), category_columns);
    categories_table = new bw_table_widget(table_rows, int(category_headers.size()), this, category_headers,
                                           tt_categories, spec("categories_table_widths"));
    categories_header_state = categories_table->verticalHeader()->saveState();
    connect(categories_table.data(), &QTableWidget::cellClicked, this, &bw_edit::categories_cell_clicked);
    connect(categories_table->verticalHeader(), &QHeaderView::sectionMoved, this,
            &bw_edit::category_row_moved);
    categories_grid->addWidget(categories_table, 1, 0, 1, 3);
    categories_grid->setColumnStretch(0, 2);
    categories_grid->setColumnStretch(2, 2);
    row(controls_group_box_row, this, bww_group_box, "controls_group_box");
    // Without a group box, none of the rows inside it are initialized, so code elsewhere must be
    // ready for null controls in them. The groups of the advanced tab work the same way.
    if (QGroupBox *box = controls_group_box_row.group_box) {
        auto *layout = new QHBoxLayout(box);
        categories_grid->addWidget(box, 2, 0, 1, 3);
        row(control_mark_button_row, box, bww_check_box, "control_mark_button");
        row(control_cheat_button_row, box, bww_check_box, "control_cheat_button");
        row(control_pause_button_row, box, bww_check_box, "control_pause_button");
        row(control_finish_button_row, box, bww_check_box, "control_finish_button");
        row(control_unfinished_menu_row, box, bww_check_box, "control_unfinished_menu");
        row(control_confidence_menu_row, box, bww_combo_box, "control_confidence_menu");
        add(layout, check(control_mark_button_row, &bw_edit::control_mark_button_slot));
        add(layout, check(control_cheat_button_row, &bw_edit::control_cheat_button_slot));
        add(layout, check(control_pause_button_row, &bw_edit::control_pause_button_slot));
        add(layout, check(control_finish_button_row, &bw_edit::control_finish_button_slot));
        add(layout, check(control_unfinished_menu_row, &bw_edit::control_show_unfinised_menu_slot));
        add(layout, combo(control_confidence_menu_row, &bw_edit::control_confidence_menu_slot));
    }

    // Advanced tab.
    auto *advanced_grid = new QGridLayout;
    row(screen_selection_group_box_row, this, bww_group_box, "screen_selection_group_box");
    if (QGroupBox *box = screen_selection_group_box_row.group_box) {
        auto *grid = new QGridLayout(box);
        // Spans two grid rows, so that it stands beside both the screen options box in row 0 and
        // the cuid line in row 1.
        advanced_grid->addWidget(box, 0, 0, 2, 1);
        // Created with the editor as parent, then moved into the box by its layout. Radio buttons
        // exclude each other only among siblings, so both must end up in the same box.
        row(show_all_screens_row, this, bww_radio_button, "show_all_screens");
        row(randomly_select_screens_row, this, bww_radio_button, "randomly_select_screens");
        row(random_select_number_row, this, bww_spin_box, "random_select_number");
        if (QWidget *w = radio(show_all_screens_row, &bw_edit::select_screens_show_all_slot))
            grid->addWidget(w, 0, 0);
        if (QWidget *w = radio(randomly_select_screens_row, &bw_edit::select_screens_random_slot))
            grid->addWidget(w, 1, 0);
        if (QWidget *w = spin(random_select_number_row, &bw_edit::select_screens_random_number_slot))
            grid->addWidget(w, 1, 1);
    }
    row(screen_options_group_box_row, this, bww_group_box, "screen_options_group_box");
    if (QGroupBox *box = screen_options_group_box_row.group_box) {
        auto *layout = new QVBoxLayout(box);
        advanced_grid->addWidget(box, 0, 1, 1, 2);
        row(forward_only_row, this, bww_check_box, "forward_only");
        row(random_screen_order_row, this, bww_check_box, "random_screen_order");
        add(layout, check(forward_only_row, &bw_edit::screen_options_forward_only_slot));
        add(layout, check(random_screen_order_row, &bw_edit::screen_options_random_order_slot));
    }
    row(cuid_row, this, bww_line_edit, "cuid");
    if (cuid_row.caption)
        advanced_grid->addWidget(cuid_row.caption, 1, 1, Qt::AlignRight);
    if (cuid_row.line_edit) {
        advanced_grid->addWidget(cuid_row.line_edit, 1, 2);
        // textEdited is emitted for typing only, not for setText, so filling in the id from code
        // does not run the slot.
        connect(cuid_row.line_edit.data(), &QLineEdit::textEdited, this, &bw_edit::unique_id_slot);
    }
    // Stretches 2, 1 and 1 share the width as half, quarter and quarter, which makes the left box
    // about as wide as the two right columns together.
    advanced_grid->setColumnStretch(0, 2);
    advanced_grid->setColumnStretch(1, 1);
    advanced_grid->setColumnStretch(2, 1);
    // The grid had no parent until now; adding it here makes advanced_tab the parent of the
    // widgets already placed in it.
    advanced_layout->addLayout(advanced_grid);
    advanced_layout->addSpacing(group_spacing);

    row(feedback_group_box_row, this, bww_group_box, "feedback_group_box");
    if (QGroupBox *box = feedback_group_box_row.group_box) {
        auto *layout = new QHBoxLayout(box);
        advanced_layout->addWidget(box);
        // Added inside the condition, so a group that is not created leaves no gap behind.
        advanced_layout->addSpacing(group_spacing);
        row(feedback_show_overall_score_button_row, box, bww_check_box, "feedback_show_overall_score_button");
        row(feedback_show_feedback_rules_button_row, box, bww_check_box, "feedback_show_feedback_rules_button");
        row(feedback_show_ticks_button_row, box, bww_check_box, "feedback_show_ticks_button");
        row(feedback_percent_or_score_row, box, bww_combo_box, "feedback_percent_or_score");
        add(layout, check(feedback_show_overall_score_button_row,
                          &bw_edit::feedback_show_overall_score_button_slot));
        add(layout, check(feedback_show_feedback_rules_button_row,
                          &bw_edit::feedback_show_feedback_rules_button_slot));
        add(layout, check(feedback_show_ticks_button_row, &bw_edit::feedback_show_ticks_button_slot));
        add(layout, combo(feedback_percent_or_score_row, &bw_edit::control_show_percent_or_score_slot));
    }

    row(time_limit_group_box_row, this, bww_group_box, "time_limit_group_box");
    if (QGroupBox *box = time_limit_group_box_row.group_box) {
        advanced_layout->addWidget(box);
        advanced_layout->addSpacing(group_spacing);
        // clicked reports the user's action on the box's own tick; setChecked from code does not
        // emit it, unlike the check boxes wired above.
        connect(box, &QGroupBox::clicked, this, &bw_edit::time_limit_slot);
        auto *layout = new QHBoxLayout(box);
        layout->setSpacing(row_spacing);
        row(time_limit_number_row, this, bww_spin_box, "time_limit_number");
        row(time_limit_countdown_row, this, bww_check_box, "time_limit_countdown");
        row(time_limit_warning_row, this, bww_spin_box, "time_limit_warning");
        add(layout, spin(time_limit_number_row, &bw_edit::time_limit_number_slot), 1);
        add(layout, check(time_limit_countdown_row, &bw_edit::time_limit_show_countdown_slot), 1);
        add(layout, spin(time_limit_warning_row, &bw_edit::time_limit_warning_slot), 1);
    }

    row(try_again_group_box_row, this, bww_group_box, "try_again_group_box");
    if (QGroupBox *box = try_again_group_box_row.group_box) {
        advanced_layout->addWidget(box);
        advanced_layout->addSpacing(group_spacing);
        auto *layout = new QHBoxLayout(box);
        layout->setSpacing(row_spacing);
        row(try_again_keep_result_row, this, bww_check_box, "try_again_keep_result");
        row(try_again_wipe_answers_row, this, bww_check_box, "try_again_wipe_answers");
        row(try_again_extra_time_row, this, bww_spin_box, "try_again_extra_time");
        add(layout, check(try_again_keep_result_row, &bw_edit::try_again_keep_result_slot));
        add(layout, check(try_again_wipe_answers_row, &bw_edit::try_again_wipe_slot));
        add(layout, spin(try_again_extra_time_row, &bw_edit::try_again_extra_time_slot));
    }

    row(visual_appearance_group_box_row, this, bww_group_box, "visual_appearance_group_box");
    if (QGroupBox *box = visual_appearance_group_box_row.group_box) {
        auto *outer = new QVBoxLayout(box);
        auto *inner = new QHBoxLayout;
        advanced_layout->addWidget(box);
        advanced_layout->addSpacing(group_spacing);
        // Each entry ties a row to its settings key and slot, and the order of entries is the
        // order from left to right. A further menu needs only another entry.
        const QList<std::pair<bw_widget *, std::pair<const char *, void (bw_edit::*)(int)>>> menus{
            {&visual_style_row, {"visual_style", &bw_edit::visual_style_slot}},
            {&screen_size_row, {"screen_size", &bw_edit::screen_size_slot}},
            {&results_template_row, {"results_template", &bw_edit::results_template_slot}}};
        for (const auto &m : menus) {
            row(*m.first, this, bww_combo_box, m.second.first);
            // Skipping here also leaves out the caption, so no label stands without its menu, and
            // combo() below cannot return null.
            if (!m.first->combo_box)
                continue;
            if (QLabel *label = m.first->caption) {
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                inner->addWidget(label);
            }
            inner->addWidget(combo(*m.first, m.second.second));
        }
        outer->addLayout(inner);
        custom_results_template_edit = new QPlainTextEdit(this);
        custom_results_template_edit->setToolTip(spec("results_template_custom_tooltip"));
        // textChanged carries no text and is also emitted when code replaces the contents, so the
        // slot has to read the edit itself.
        connect(custom_results_template_edit.data(), &QPlainTextEdit::textChanged, this,
                &bw_edit::custom_results_template_slot);
        outer->addWidget(custom_results_template_edit);
    }
    advanced_layout->setSpacing(advanced_spacing);
    // Takes up the spare height, keeping the groups together at the top of the page.
    advanced_layout->addStretch();

    settings_splitter->addWidget(categories_panel);
    // The sizes act as proportions when they do not add up to the splitter's real size: 150 and
    // 250 in 800 pixels become about 300 and 500.
    settings_splitter->setSizes({int(preferences.get_int(splitter_size_0, splitter_default_0)),
                                 int(preferences.get_int(splitter_size_1, splitter_default_1))});
    connect(settings_splitter.data(), &QSplitter::splitterMoved, this, &bw_edit::setting_splitter_move);
}
