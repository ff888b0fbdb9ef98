/*
 * Answers tab changes, loads a visual style and picks the help topic. A tab change first asks for
 * waiting edits to be saved, then records the tab, sets up the side pane and resets the shown
 * screen; the tab it leaves in last_screen_tab is the one the tree returns to when a screen is
 * chosen. A style load replaces the shared style record and hands it to the editable version's
 * screens and to the text views.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QFile>
#include <QTextDocument>

void bw_edit::screens_tab_changed(int)
{
    if (!tab_widget || !pane_stack)
        return;
    emit check_for_content_save(true);
    // The save request runs whatever slots are connected, and those may close widgets, so both
    // pointers are tested again.
    if (!tab_widget || !pane_stack)
        return;
    QPointer<QWidget> page = tab_widget->currentWidget();
    if (!page)
        return;
    const QStringList names{QStringLiteral("tab_0"), QStringLiteral("tab_1"),
                            QStringLiteral("tab_2"), QStringLiteral("tab_3")};
    const int tab = int(names.indexOf(page->objectName()));
    // A page with another object name gives -1 and changes nothing from here on; tab_2 gives 2.
    if (tab < 0)
        return;
    screen_tab = tab;
    if (results_view)
        results_view->clear();
    const bool screen_pane = screen_tab >= 2;
    pane_stack->setVisible(screen_pane);
    if (categories_box)
        categories_box->setVisible(screen_pane && live);
    // Tabs 0 and 1 stop here, so last_screen_tab keeps the last used of tabs 2 and 3.
    if (!screen_pane)
        return;
    pane_stack->setCurrentIndex(screen_tab == 2 ? 0 : 1);
    last_screen_tab = screen_tab;
    if (bw_screen *screen = shown_screen()) {
        screen->reset_call(e_screen_tab_type(last_screen_tab));
        if (screen_tab == 3 && cheat_box && cheat_box->isChecked()) {
            screen->cheat_call(2);
            if (mark_button)
                mark_button->setEnabled(false);
        }
    }
    display_selected_category_screens(QStringLiteral("0"));
}

void bw_edit::load_style(QString name)
{
    if (name == QLatin1String("0"))
        name = db_settings.get_string(QStringLiteral("default_visual_style"));
    if (name == style.name)
        return;
    // The name becomes a folder path: only the styles the scan found are taken.
    QComboBox *styles = visual_style_row.combo_box;
    const int listed = styles ? styles->findData(name) : -1;
    // An unlisted name gives -1; a default that is itself 0 is turned away too, and the current
    // style stays.
    if (listed < 0 || name == QLatin1String("0") || !plain_name(name, QStringLiteral("style"))) {
        settings.log_event(ls_warning, QStringLiteral("Invalid style load: ") + name, le_editor);
        return;
    }
    const QString folder = data_path + bw_edit_keys::styles_folder + name + QStringLiteral("/");
    QString file = folder + QStringLiteral("style.txt");
    if (!bw_private_folder::exists_path(file))
        file = folder + QStringLiteral("style.bw");
    if (!bw_private_folder::exists_path(file)) {
        settings.log_event(ls_warning, QStringLiteral("Invalid style load: ") + name, le_editor);
        return;
    }
    style.folder = folder;
    style.name = name;
    style.record.load_file(file);
    for (const s_screen_list &v : std::as_const(versions)) {
        // Published versions are passed over: only number -1 is restyled.
        if (v.number != -1)
            continue;
        for (const QPointer<bw_screen> &s : v.screens) {
            if (s)
                s->update_style(style.folder, style.record.text);
        }
    }
    const QString css = style.record.get_string(QStringLiteral("editor_css"));
    if (results_view)
        results_view->document()->setDefaultStyleSheet(css);
    if (paste_box)
        paste_box->document()->setDefaultStyleSheet(css);
}

QString bw_edit::help_topic() const
{
    const QWidget *tab = tab_widget ? tab_widget->currentWidget() : nullptr;
    if (tab && tab == layout_tab)
        return QStringLiteral("content_layout");
    if (tab && tab == preview_tab)
        return QStringLiteral("content_preview");
    return QStringLiteral("content_screens");
}
