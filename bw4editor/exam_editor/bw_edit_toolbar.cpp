/*
 * Builds the editor's button row with its menus, the settings panel below the layout canvas and
 * the controls below the preview canvas. Captions and tooltips come from the settings, and menu
 * entries go through add_menu_entry, which ties each to a slot of bw_edit. Controls that are
 * needed again later, such as the undo button or the score fields, are kept in members. Start
 * values are set before the signal is connected, or by a call that does not raise it, so building
 * does not run the edit slots.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>

namespace {
const int menu_entries_max = 50;
const int max_selections_max = 50;
const double score_limit = 9999.0;
const int panel_spacing = 2;
// For a screen 600 high, both holders are placed at 607.
const int holder_gap = 7;
const int holder_height = 30;
const double panel_opacity = 0.5;
const int holder_z = 200;
}  // namespace

// Gives the keys for a command, or an empty list, which add_menu_entry takes as no shortcut to
// set. The command names are the same strings that fetch the captions from the settings, so
// renaming one there without changing it here loses the key.
QList<QKeySequence> bw_edit_keys::command_keys(const QString &command)
{
    if (command == QLatin1String("ob_edit.cut"))
        return {QKeySequence(QKeySequence::Cut)};
    if (command == QLatin1String("ob_edit.copy"))
        return {QKeySequence(QKeySequence::Copy)};
    if (command == QLatin1String("ob_edit.paste"))
        return {QKeySequence(QKeySequence::Paste)};
    if (command == QLatin1String("ob_edit.duplicate"))
        return {QKeySequence(QStringLiteral("Ctrl+D"))};
    // The platform may bind several keys to deleting; Backspace is added after them, so it works
    // beside them.
    if (command == QLatin1String("ob_edit.delete"))
        return QKeySequence::keyBindings(QKeySequence::Delete) << QKeySequence(Qt::Key_Backspace);
    if (command == QLatin1String("ob_edit.select_all"))
        return {QKeySequence(QKeySequence::SelectAll)};
    return {};
}

// Makes one entry whose caption is the setting stored under key and which calls slot when
// triggered. The menu owns the action, so callers may drop the returned pointer or use it to set a
// state.
QAction *bw_edit::add_menu_entry(QMenu *menu, const QString &key, void (bw_edit::*slot)())
{
    QAction *action = menu->addAction(settings.get_string(key));
    connect(action, &QAction::triggered, this, slot);
    // The main window's Edit menu acts on the keys; here they are shown, and
    // act only while this menu is open, so no key has two owners.
    if (const QList<QKeySequence> keys = bw_edit_keys::command_keys(key); !keys.isEmpty()) {
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    return action;
}

// Fills a combo box from the opt entries of one setting. The value is held as the item's user
// data, so a choice can be read or found by it whatever the caption says.
void bw_edit::fill_option_menu(QComboBox *menu, const QString &key)
{
    const bw_string record(settings.get_string(key));
    // Carries the reading place from one call to the next; it must live outside the loop, or each
    // round would start at the first entry again.
    long long pos = 0;
    for (int n = 0; n < menu_entries_max; ++n) {
        const bw_string opt(record.get_from_list(pos, QStringLiteral("opt")));
        // An empty entry marks the end, so a setting without entries leaves the box empty;
        // menu_entries_max bounds the loop in any case.
        if (opt.is_empty())
            break;
        menu->addItem(opt.get_string(QStringLiteral("name")), opt.get_string(QStringLiteral("value")));
    }
}

// Meant for one call per frame, as Qt does not install a second layout on a widget that has one.
// The buttons stand in the order of the addWidget calls.
void bw_edit::build_toolbars()
{
    if (!layout_toolbar_frame)
        return;
    auto *row = new QHBoxLayout(layout_toolbar_frame);
    // A button made earlier is kept; addWidget gives it the frame as its parent.
    if (!screen_button)
        screen_button = new QPushButton(settings.get_string(QStringLiteral("ob_screen.button")),
                                        layout_toolbar_frame);
    row->addWidget(screen_button);
    create_screen_menu();

    edit_button = new QPushButton(settings.get_string(QStringLiteral("ob_edit.button")),
                                  layout_toolbar_frame);
    auto *edit_menu = new QMenu(edit_button);
    // Copy is not put into edit_actions, so what is done to those actions as a group leaves it as
    // it is.
    edit_actions.append(add_menu_entry(edit_menu, QStringLiteral("ob_edit.cut"), &bw_edit::cut_object));
    add_menu_entry(edit_menu, QStringLiteral("ob_edit.copy"), &bw_edit::copy_object);
    edit_actions.append(
        add_menu_entry(edit_menu, QStringLiteral("ob_edit.paste"), &bw_edit::paste_object));
    edit_actions.append(
        add_menu_entry(edit_menu, QStringLiteral("ob_edit.duplicate"), &bw_edit::duplicate_object));
    edit_actions.append(
        add_menu_entry(edit_menu, QStringLiteral("ob_edit.delete"), &bw_edit::delete_object));
    edit_menu->addSeparator();
    QAction *group = add_menu_entry(edit_menu, QStringLiteral("ob_edit.group"), &bw_edit::group_objects);
    // command_keys has no key for group and ungroup, so these keep Qt's default window context
    // instead of acting only in the open menu.
    group->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    edit_actions.append(group);
    QAction *ungroup =
        add_menu_entry(edit_menu, QStringLiteral("ob_edit.ungroup"), &bw_edit::ungroup_objects);
    ungroup->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    edit_actions.append(ungroup);
    edit_menu->addSeparator();
    // Each row ties an entry to the preference that gives its first tick, the slot it calls and
    // the member that keeps its action. The members are held by address, so the loop can fill
    // them.
    const struct
    {
        const char *key;
        const char *preference;
        void (bw_edit::*slot)();
        QPointer<QAction> *member;
    } switches[] = {
        {"ob_edit.show_links", "show_text_links", &bw_edit::set_text_links, &text_links_action},
        {"ob_edit.show_advanced", "show_advanced_controls", &bw_edit::set_advanced_controls,
         &advanced_controls_action},
        {"ob_edit.show_fb_allways", "show_feedbacks", &bw_edit::set_feedback_display,
         &feedback_display_action},
        {"ob_edit.hide_ob_controls", "hide_object_controls", &bw_edit::set_object_controls_display,
         &hide_controls_action},
        {"ob_edit.do_not_ask_for_save", "auto_save", &bw_edit::set_auto_save, &auto_save_action},
    };
    for (const auto &s : switches) {
        QAction *action = add_menu_entry(edit_menu, QLatin1String(s.key), s.slot);
        action->setCheckable(true);
        // Only the value 1 counts as on. setChecked raises toggled but not triggered, and the slot
        // hangs on triggered, so setting the first state does not run it.
        action->setChecked(settings.get_int(QLatin1String(s.preference)) == 1);
        *s.member = action;
    }
    edit_menu->addSeparator();
    add_menu_entry(edit_menu, QStringLiteral("ob_edit.select_all"), &bw_edit::select_all);
    edit_button->setMenu(edit_menu);
    row->addWidget(edit_button);

    create_button = new QPushButton(settings.get_string(QStringLiteral("ob_create.button")),
                                    layout_toolbar_frame);
    auto *create_menu_list = new QMenu(create_button);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.text_area"), &bw_edit::create_text_area);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.shape"), &bw_edit::create_shape);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.picture"), &bw_edit::create_picture);
    create_menu_list->addSeparator();
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.field"), &bw_edit::create_field);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.select"), &bw_edit::create_select_button);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.hotspot"),
                   &bw_edit::create_hotspot_button);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.true_false"),
                   &bw_edit::create_true_false_button);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.drag"), &bw_edit::create_drag);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.menu"), &bw_edit::create_menu);
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.feedback"), &bw_edit::create_feedback);
    create_menu_list->addSeparator();
    add_menu_entry(create_menu_list, QStringLiteral("ob_create.start_button"),
                   &bw_edit::create_start_button);
    create_button->setMenu(create_menu_list);
    row->addWidget(create_button);

    align_button = new QPushButton(settings.get_string(QStringLiteral("ob_align.button")),
                                   layout_toolbar_frame);
    auto *align_menu = new QMenu(align_button);
    add_menu_entry(align_menu, QStringLiteral("ob_align.left"), &bw_edit::align_left);
    add_menu_entry(align_menu, QStringLiteral("ob_align.cent_hoz"), &bw_edit::align_h_center);
    add_menu_entry(align_menu, QStringLiteral("ob_align.right"), &bw_edit::align_right);
    align_menu->addSeparator();
    add_menu_entry(align_menu, QStringLiteral("ob_align.top"), &bw_edit::align_top);
    add_menu_entry(align_menu, QStringLiteral("ob_align.cent_ver"), &bw_edit::align_v_center);
    add_menu_entry(align_menu, QStringLiteral("ob_align.bottom"), &bw_edit::align_bottom);
    align_menu->addSeparator();
    add_menu_entry(align_menu, QStringLiteral("ob_align.dist_hoz"), &bw_edit::distribute_h);
    add_menu_entry(align_menu, QStringLiteral("ob_align.dist_ver"), &bw_edit::distribute_v);
    align_menu->addSeparator();
    // Ticking one grid entry unticks the one before it; the group belongs to the button and goes
    // with it.
    auto *grid_group = new QActionGroup(align_button);
    grid_group->setExclusive(true);
    const struct
    {
        const char *key;
        void (bw_edit::*slot)();
    } grids[] = {{"ob_align.no_grid", &bw_edit::grid_none},   {"ob_align.20_grid", &bw_edit::grid_20},
                 {"ob_align.30_grid", &bw_edit::grid_30},     {"ob_align.40_grid", &bw_edit::grid_40},
                 {"ob_align.50_grid", &bw_edit::grid_50},     {"ob_align.100_grid", &bw_edit::grid_100},
                 {"ob_align.custom_grid", &bw_edit::grid_custom}};
    for (const auto &g : grids) {
        QAction *action = add_menu_entry(align_menu, QLatin1String(g.key), g.slot);
        action->setCheckable(true);
        grid_group->addAction(action);
        // No member keeps this action, so it gets an object name to be found by. It starts ticked
        // without a call to grid_none.
        if (g.slot == &bw_edit::grid_none) {
            action->setObjectName(QStringLiteral("align_no_grid"));
            action->setChecked(true);
        }
    }
    align_button->setMenu(align_menu);
    row->addWidget(align_button);

    undo_button = new QPushButton(settings.get_string(QStringLiteral("ob_undo.button")),
                                  layout_toolbar_frame);
    // Their own pictures tell the two apart, whatever their captions.
    undo_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/icon_undo.png")));
    undo_button->setToolTip(settings.get_string(QStringLiteral("ob_undo.tooltip")));
    undo_button->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    // A disabled button ignores its key as well, so Ctrl+Z does nothing until the button is
    // enabled; redo below starts the same way.
    undo_button->setEnabled(false);
    connect(undo_button.data(), &QPushButton::clicked, this, &bw_edit::undo);
    row->addWidget(undo_button);
    redo_button = new QPushButton(settings.get_string(QStringLiteral("ob_redo.button")),
                                  layout_toolbar_frame);
    redo_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/icon_redo.png")));
    redo_button->setToolTip(settings.get_string(QStringLiteral("ob_redo.tooltip")));
    redo_button->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    redo_button->setEnabled(false);
    connect(redo_button.data(), &QPushButton::clicked, this, &bw_edit::redo);
    row->addWidget(redo_button);
}

// Lays the controls out on a grid of two rows and six columns: flag, screen type and selection
// limit above, the score settings below. The style's screen size has to be known by now, as the
// holder is placed and sized from it.
void bw_edit::build_settings_panel()
{
    if (!layout_scene)
        return;
    settings_panel = new QFrame;
    auto *grid = new QGridLayout(settings_panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(panel_spacing);
    const auto right_label = [&](const QString &text) {
        auto *label = new QLabel(text, settings_panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };

    flagged_box = new QCheckBox(settings.get_string(QStringLiteral("ob_flagged.label")), settings_panel);
    flagged_box->setToolTip(settings.get_string(QStringLiteral("ob_flagged.tooltip")));
    connect(flagged_box.data(), &QCheckBox::stateChanged, this, &bw_edit::flagged_changed);
    grid->addWidget(flagged_box, 0, 0);
    grid->addWidget(right_label(settings.get_string(QStringLiteral("ob_screen_type.label"))), 0, 2);
    screen_type_menu = new QComboBox(settings_panel);
    // Filled before the signal is connected: the first item added becomes current and raises
    // currentIndexChanged, which would reach screen_type_change as if the author had chosen.
    fill_option_menu(screen_type_menu, QStringLiteral("ob_screen_type"));
    screen_type_menu->setToolTip(settings.get_string(QStringLiteral("ob_screen_type.tooltip")));
    connect(screen_type_menu.data(), &QComboBox::currentIndexChanged, this,
            &bw_edit::screen_type_change);
    grid->addWidget(screen_type_menu, 0, 3);
    grid->addWidget(right_label(settings.get_string(QStringLiteral("ob_max_selections.label"))), 0, 4);
    max_selections_spin = new QSpinBox(settings_panel);
    max_selections_spin->setRange(0, max_selections_max);
    max_selections_spin->setToolTip(settings.get_string(QStringLiteral("ob_max_selections.tooltip")));
    connect(max_selections_spin.data(), &QSpinBox::valueChanged, this,
            &bw_edit::max_selections_changed);
    grid->addWidget(max_selections_spin, 0, 5);

    score_max_type_label =
        right_label(settings.get_string(QStringLiteral("ob_score_max_type.label")));
    grid->addWidget(score_max_type_label, 1, 0);
    score_max_type_menu = new QComboBox(settings_panel);
    fill_option_menu(score_max_type_menu, QStringLiteral("ob_score_max_type"));
    score_max_type_menu->setToolTip(settings.get_string(QStringLiteral("ob_score_max_type.tooltip")));
    connect(score_max_type_menu.data(), &QComboBox::currentIndexChanged, this,
            &bw_edit::score_max_type_change);
    grid->addWidget(score_max_type_menu, 1, 1);
    max_score_label = right_label(settings.get_string(QStringLiteral("ob_score_max.label")));
    grid->addWidget(max_score_label, 1, 2);
    max_score_spin = new QDoubleSpinBox(settings_panel);
    // Both score fields take -9999 to 9999 with two decimals, so a score below zero can be
    // entered.
    max_score_spin->setRange(-score_limit, score_limit);
    max_score_spin->setDecimals(2);
    max_score_spin->setToolTip(settings.get_string(QStringLiteral("ob_score_max.tooltip")));
    connect(max_score_spin.data(), &QDoubleSpinBox::valueChanged, this, &bw_edit::max_score_changed);
    grid->addWidget(max_score_spin, 1, 3);
    min_score_label = right_label(settings.get_string(QStringLiteral("ob_score_min.label")));
    grid->addWidget(min_score_label, 1, 4);
    min_score_spin = new QDoubleSpinBox(settings_panel);
    min_score_spin->setRange(-score_limit, score_limit);
    min_score_spin->setDecimals(2);
    min_score_spin->setToolTip(settings.get_string(QStringLiteral("ob_score_min.tooltip")));
    connect(min_score_spin.data(), &QDoubleSpinBox::valueChanged, this, &bw_edit::min_score_changed);
    grid->addWidget(min_score_spin, 1, 5);
    // Only the score controls follow live; the flag, the screen type and the selection limit stay
    // enabled. live is read at this moment, so a later change of it does not reach them from here.
    for (QWidget *w : std::initializer_list<QWidget *>{score_max_type_label, score_max_type_menu,
                                                        max_score_label, max_score_spin,
                                                        min_score_label, min_score_spin})
        w->setEnabled(live);

    settings_panel_holder = new bw_button_holder(nullptr, settings_panel, layout_scene, 0,
                                                 style.screen_height + holder_gap, panel_opacity,
                                                 holder_z);
    // As wide as the screen and 30 high: for a screen 600 high it spans 607 to 637.
    settings_panel_holder->resize(style.screen_width, holder_height);
}

// Puts the preview button into the toolbar, and reset, cheat and mark into a frame held in the
// preview scene. Without either target nothing is built, so cheat_box and mark_button may be null
// for the code that uses them.
void bw_edit::build_preview_controls()
{
    if (!preview_toolbar_frame || !preview_scene)
        return;
    auto *row = new QHBoxLayout(preview_toolbar_frame);
    row->addStretch();
    auto *preview_button = new QPushButton(
        settings.get_string(QStringLiteral("publish.preview_screen")), preview_toolbar_frame);
    connect(preview_button, &QPushButton::clicked, this, &bw_edit::preview_screen_slot);
    row->addWidget(preview_button);

    preview_controls = new QFrame;
    auto *controls = new QHBoxLayout(preview_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(panel_spacing);
    auto *reset_button = new QPushButton(
        settings.get_string(QStringLiteral("ob_preview.reset_label")), preview_controls);
    connect(reset_button, &QPushButton::clicked, this, &bw_edit::reset_call);
    controls->addWidget(reset_button);
    controls->addStretch();
    cheat_box = new QCheckBox(settings.get_string(QStringLiteral("ob_preview.cheat_label")),
                              preview_controls);
    connect(cheat_box.data(), &QCheckBox::stateChanged, this, &bw_edit::cheat_call);
    controls->addWidget(cheat_box);
    // Kept in a member because the tab and tree code disable it while cheat_box is ticked; the
    // reset button is needed only here and stays local.
    mark_button = new QPushButton(settings.get_string(QStringLiteral("ob_preview.mark_label")),
                                  preview_controls);
    connect(mark_button.data(), &QPushButton::clicked, this, &bw_edit::mark_call);
    controls->addWidget(mark_button);

    preview_controls_holder = new bw_button_holder(nullptr, preview_controls, preview_scene, 0,
                                                   style.screen_height + holder_gap, 1.0, holder_z);
    preview_controls_holder->resize(style.screen_width, holder_height);
}
