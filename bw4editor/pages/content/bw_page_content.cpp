// The content page's construction: members, the five tabs and the embedded
// exam editor with its wiring.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QScrollArea>

namespace k = bw_content_page_keys;

bw_page_content::bw_page_content(QWidget *parent, QString spec_text, QString levels)
    : QWidget(parent), spec(spec_text), own_rights(bw_own_rights::of(this, parent))
{
    connect(own_rights, &bw_own_rights::changed_signal, this, &bw_page_content::own_rights_changed);
    // The queue's command is written with its tags, and the name alone is wanted here:
    // "<cmd>x</cmd>" would become "x".
    save_answer = new bw_save_answer(this, QString::fromLatin1(bw_change_queue::content_page.command)
                                               .remove(QStringLiteral("<cmd>"))
                                               .remove(QStringLiteral("</cmd>")),
                                     k::save_timeout_ms);
    connect(save_answer, &bw_save_answer::answered_signal, this, &bw_page_content::save_answered);
    connect(save_answer, &bw_save_answer::settled_signal, this, &bw_page_content::save_settled);
    // Each overtaken field makes one line, and the lines go out as a single message, so several
    // fields replaced at once do not bring several messages. Giving the page as context ends the
    // connection with the page.
    connect(save_answer, &bw_save_answer::overtaken_signal, this, [this](const QList<bw_save_answer::s_overtaken> &fields) {
        QStringList lines;
        for (const bw_save_answer::s_overtaken &field : fields)
            lines << bw_page_conflicts::replaced(spec, record_words(field.bwid), field_words(field.tag),
                                                 value_words(field.tag, field.station),
                                                 value_words(field.tag, field.sent));
        emit msg_display(lines.join(QLatin1Char('\n')));
    });
    // The page's own settings are nested under one key of the levels. They must be unpacked before
    // the editor is made below, which is handed its part of them.
    display_levels = bw_string(bw_string(levels).get_string(k::content_dl));
    user_type = ut_guest;
    filling_widgets = true;
    editor_live_flag = false;
    sync_edit_data_flag = false;
    last_content_tab = int(display_levels.get_int(k::last_content_tab, 1));
    find_advanced_detail = int(display_levels.get_int(k::find_advanced_detail, 0));
    individual_display_level = int(display_levels.get_int(k::individual_display_level, 0));
    individual_max_level = 3;
    individual_access_display_level = int(display_levels.get_int(k::individual_access_display_level, 0));
    find_max_level = 1;
    read_only = true;
    select_all_state = 0;
    shown_record = -1;
    found_indexes.clear();

    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(4, 4, 4, 4);

    // This page is returned, while the other tabs are reached through members, so all the build
    // calls must come before the tabs are added.
    QWidget *find_page = build_find_tab();
    build_view_tab();
    build_access_tab();

    editor = new bw_edit(this, spec.text, display_levels.get_string(k::screens_tab));
    editor->caption = title_suffix;
    // What the author is asked about first and must reach the station now
    // reads contact as the pages do.
    editor->contact = own_rights;
    connect(editor, &bw_edit::call_to_connection_signal, this, &bw_page_content::call_to_connection_slot);
    connect(editor, &bw_edit::add_change_to_content_record_queue, this, &bw_page_content::add_change_to_queue);
    connect(editor, &bw_edit::join_screen_to_content, this, &bw_page_content::join_screen);
    connect(editor, &bw_edit::check_for_content_save, this, &bw_page_content::check_for_save);
    // The editor's message is passed on as the page's own signal, so a listener need only connect
    // to the page.
    connect(editor, &bw_edit::msg_display, this, &bw_page_content::msg_display);
    connect(editor, &bw_edit::show_progress, this, &bw_page_content::show_progress);
    connect(editor, &bw_edit::move_progress, this, &bw_page_content::move_progress);
    // This connection runs the other way from those above: stopping the progress at the page stops
    // the editor's screen copy.
    connect(this, &bw_page_content::stop_progress, editor, &bw_edit::stop_screen_copy);

    build_results_tab();

    // Each tab scrolls rather than hold the window at its own size: a view
    // may be made small, and the page with it.
    const auto scrolled = [this](QWidget *tab) {
        auto *area = new QScrollArea(this);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        // The area takes ownership of the tab, and addTab then takes the area. Being resizable
        // lets the tab fill a larger window, with scroll bars only once it is smaller than the
        // tab's least size.
        area->setWidget(tab);
        return area;
    };
    content_tabs = new QTabWidget(this);
    // The order of these calls fixes the indexes, from 0 for find to 4 for results.
    // k::view_tab_index and the loop below depend on it, so a tab put in between shifts them.
    content_tabs->addTab(scrolled(find_page), spec.get_string(QStringLiteral("find_contents_tab_label")));
    content_tabs->addTab(scrolled(view_tab), spec.get_string(QStringLiteral("view_tab_label")));
    content_tabs->addTab(scrolled(access_tab), spec.get_string(QStringLiteral("access_tab_label")));
    content_tabs->addTab(scrolled(editor), spec.get_string(QStringLiteral("screen_tab_label")));
    content_tabs->addTab(scrolled(results_tab), spec.get_string(QStringLiteral("results_tab_label")));
    content_tabs->setTabToolTip(k::view_tab_index, spec.get_string(QStringLiteral("view_content_tab_tooltip")));
    // Starts at 1, so find is the only tab open when the page is new.
    for (int tab = 1; tab < content_tabs->count(); ++tab)
        content_tabs->setTabEnabled(tab, false);
    // Connected only after the tabs are in, because adding the first one makes it current and
    // emits currentChanged, which would call the slot during construction.
    connect(content_tabs, &QTabWidget::currentChanged, this, &bw_page_content::content_tab_changed);
    main_layout->addWidget(content_tabs);

    adjust_find_display();
    individual_hide_show();
    individual_access_hide_show();
}

bw_page_content::~bw_page_content()
{
    bw_table_rules::owner_going(this);
    // An editor still open hands its text over after the records have gone.
    if (found_content_model)
        found_content_model->set_records(nullptr);
}
