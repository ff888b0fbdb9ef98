#include "bw4editor/exam_editor/bw_edit.h"

#include "core/text/bw_bwml.h"

namespace {

constexpr int collapsed_main = 49;
constexpr int restored_main = 210;
constexpr int collapsed_left = 9;
constexpr int restored_left = 50;
constexpr int collapsed_settings = 49;
constexpr int restored_settings = 150;

}  // namespace

QString bw_edit::grab_settings()
{
    if (!main_splitter || !left_splitter || !settings_splitter)
        return QString();
    bw_string p;
    const QList<int> main_sizes = main_splitter->sizes();
    if (!main_sizes.isEmpty())
        p.set(QStringLiteral("screen_splitter_size"),
              main_sizes.first() <= collapsed_main ? restored_main : main_sizes.first());
    QList<int> left = left_splitter->sizes();
    if (left.size() >= 3) {
        // A hidden pane's size is the one it had last, in the scale of the
        // panes shown now: the sizes it was given (the defaults at a first
        // start) are stretched with the rest as the splitter lays them out,
        // and kept unstretched they would move the panes at the next start.
        int shown_now = 0;
        int shown_given = 0;
        for (int i = 0; i < 3 && i < left_splitter_sizes.size(); ++i) {
            if (!left_splitter->widget(i)->isHidden()) {
                shown_now += left[i];
                shown_given += left_splitter_sizes.at(i);
            }
        }
        const double scale = shown_now > 0 && shown_given > 0 ? double(shown_now) / shown_given : 1.0;
        for (int i : {1, 2}) {
            // A hidden pane is not a collapsed one: it keeps the size it had.
            if (left_splitter->widget(i)->isHidden() && i < left_splitter_sizes.size()) {
                left[i] = qRound(left_splitter_sizes.at(i) * scale);
            } else if (left[i] <= collapsed_left) {
                left[i] = restored_left;
                left[0] -= restored_left;
            }
        }
        for (int i = 0; i < 3; ++i)
            p.set(QStringLiteral("left_splitter_size_") + QString::number(i), left[i]);
    }
    QList<int> settings_sizes = settings_splitter->sizes();
    if (settings_sizes.size() >= 2) {
        if (settings_sizes[0] <= collapsed_settings)
            settings_sizes[0] = restored_settings;
        p.set(QStringLiteral("settings_splitter_size_0"), settings_sizes[0]);
        p.set(QStringLiteral("settings_splitter_size_1"), settings_sizes[1]);
    }
    p.set(QStringLiteral("last_screen_editing_tab"), last_screen_tab);
    p.set(QStringLiteral("last_import_dir"), settings.get_string(QStringLiteral("last_import_dir")));
    p.set(QStringLiteral("last_export_dir"), settings.get_string(QStringLiteral("last_export_dir")));
    for (const char *key : {"show_advanced_controls", "show_text_links", "show_feedbacks",
                            "hide_object_controls"})
        p.set(QLatin1String(key), settings.get_int(QLatin1String(key), 0));
    p.set(QStringLiteral("auto_save"), settings.get_int(QStringLiteral("auto_save"), 1));
    p.set(QStringLiteral("browser_list"), settings.get_string(QStringLiteral("browser_list")));
    // The pasteboard holds whatever was put there: kept as text, never as
    // elements of the preferences.
    if (paste_box)
        p.set(QStringLiteral("paste_box_text"), bw_bwml::html_text(paste_box->toPlainText()));
    // Settings are gathered as the main window closes: the preview stops listening.
    if (build_state.build_server) {
        build_state.build_server->close();
        build_state.build_server->deleteLater();
        build_state.build_server = nullptr;
    }
    return p.text;
}

void bw_edit::set_last_import_directory(QString dir)
{
    // A folder is kept in tagged settings: one whose path holds an angle
    // bracket is not remembered, and the next dialog starts where it did.
    if (bw_string::holds_angle_bracket(dir))
        return;
    settings.set(QStringLiteral("last_import_dir"), dir);
    if (versions.isEmpty())
        return;
    for (const QPointer<bw_screen> &s : std::as_const(versions.first().screens)) {
        if (s)
            s->update_last_import_dir(dir);
    }
}

void bw_edit::setting_splitter_move(int, int)
{
    if (!rules_table)
        return;
    rules_table->hide();
    rules_table->show();
}

namespace {

// Flips the 0-or-1 preference, ticks its action and hands the new value to
// every screen of every version.
int flip(bw_string &settings, const QString &key, QAction *action,
         const QList<s_screen_list> &versions, void (bw_screen::*apply)(int))
{
    const int value = settings.get_int(key, 0) == 0 ? 1 : 0;
    settings.set(key, value);
    if (action)
        action->setChecked(value == 1);
    for (const s_screen_list &v : versions)
        for (const QPointer<bw_screen> &s : v.screens)
            if (s && apply)
                (s.data()->*apply)(value);
    return value;
}

}  // namespace

void bw_edit::set_advanced_controls()
{
    flip(settings, QStringLiteral("show_advanced_controls"), advanced_controls_action, versions,
         &bw_screen::set_advanced_controls);
}

void bw_edit::set_text_links()
{
    flip(settings, QStringLiteral("show_text_links"), text_links_action, versions,
         &bw_screen::set_show_text_links);
}

void bw_edit::set_feedback_display()
{
    flip(settings, QStringLiteral("show_feedbacks"), feedback_display_action, versions,
         &bw_screen::set_show_feedbacks);
}

void bw_edit::set_object_controls_display()
{
    flip(settings, QStringLiteral("hide_object_controls"), hide_controls_action, versions,
         &bw_screen::set_hide_object_controls);
}

void bw_edit::set_auto_save()
{
    flip(settings, QStringLiteral("auto_save"), auto_save_action, versions, nullptr);
}

void bw_edit::left_splitter_move(int, int)
{
    if (!left_splitter || !results_view)
        return;
    // A hidden pane's own size is the one it had last.
    const QList<int> sizes = left_splitter->sizes();
    for (int i = 0; i < sizes.size(); ++i) {
        if (left_splitter->widget(i)->isHidden() && i < left_splitter_sizes.size())
            continue;
        if (i < left_splitter_sizes.size())
            left_splitter_sizes[i] = sizes.at(i);
        else
            left_splitter_sizes.append(sizes.at(i));
    }
    results_view->scrollToAnchor(QStringLiteral("top"));
}
