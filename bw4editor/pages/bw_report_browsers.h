#ifndef BW_REPORT_BROWSERS_H
#define BW_REPORT_BROWSERS_H

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/widgets/bw_results.h"
#include "bw4editor/widgets/bw_splitter_handle.h"

// The widgets of a results view of one content, as the reports page and the
// content page's results tab show it. The struct owns nothing: every widget
// belongs to its parent, and a pointer turns null when its widget goes.
struct s_results_browser
{
    QPointer<QWidget> header;
    QPointer<QComboBox> report_menu;
    QPointer<QLabel> title;
    QPointer<QLabel> analysed_line;
    QPointer<QLabel> excluded_line;
    s_results_package package_0_0;
    s_results_package package_0_1;
    s_results_package package_0_2;
    s_results_package package_0_3;
    s_results_package package_1_0;
    s_results_package package_1_1;
    s_results_package package_1_2;
    s_results_package package_1_3;
    QString content_id;

    // The eight result sets in their fixed order: current version then all
    // versions, each with all, latest, best and first attempts.
    static constexpr int package_count = 8;
    s_results_package *package(int index)
    {
        s_results_package *all[package_count] = {&package_0_0, &package_0_1, &package_0_2,
                                                 &package_0_3, &package_1_0, &package_1_1,
                                                 &package_1_2, &package_1_3};
        return index >= 0 && index < package_count ? all[index] : nullptr;
    }

    // Each panel's button that asks for its list of results, and the list
    // below it, shown together: only to users from the settings' type up.
    void show_list_buttons(bool shown)
    {
        for (int i = 0; i < package_count; ++i) {
            s_results_package &each = *package(i);
            if (each.results_button)
                each.results_button->setVisible(shown);
            if (each.status)
                each.status->setVisible(shown);
        }
    }
};

// The question-analysis view: the current version's report at the top, then
// one label for each of up to 50 versions.
struct s_qa_browser
{
    QPointer<QScrollArea> scroll_area;
    QPointer<QWidget> header;
    QPointer<QLabel> title;
    QPointer<QLabel> explanation;
    QPointer<QLabel> analysed_line;
    QPointer<QLabel> excluded_line;
    QPointer<QComboBox> report_menu;
    QPointer<bw_splitter_handle> current_handle;
    QList<QPointer<QLabel>> report_labels;

    static constexpr int version_labels = 50;
};

// Keys and texts both report views share.
namespace bw_report_keys {
// Set key, handle text key, handle colour and the reply's element of each
// result set, in the browser's order.
struct s_result_set
{
    const char *key;
    const char *handle_key;
    const char *colour;
    const char *reply_element;
};
inline constexpr s_result_set result_sets[s_results_browser::package_count] = {
    {"0_0", "current_all", "e0ffe0", "current_version.all_attempts"},
    {"0_1", "current_latest", "e8e8ff", "current_version.latest_attempts"},
    {"0_2", "current_best", "ffe8e8", "current_version.best_attempts"},
    {"0_3", "current_first", "ffffd0", "current_version.first_attempts"},
    {"1_0", "all_versions_all", "e0ffe0", "all_versions.all_attempts"},
    {"1_1", "all_versions_latest", "e8e8ff", "all_versions.latest_attempts"},
    {"1_2", "all_versions_best", "ffe8e8", "all_versions.best_attempts"},
    {"1_3", "all_versions_first", "ffffd0", "all_versions.first_attempts"},
};
// Version n's handle takes entry (n - 1) % 4; the current version's is the first.
inline constexpr const char *version_colours[] = {"e8e8ff", "ffe8e8", "ffffd0", "e0ffe0"};
inline constexpr const char *current_version_colour = "e0ffe0";

}  // namespace bw_report_keys

#endif
