#ifndef BW_RESULTS_H
#define BW_RESULTS_H

#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include "bw4editor/widgets/bw_push_button.h"
#include "core/text/bw_string.h"

// Keys of the label record a panel is built from, and of the results records
// it is filled from.
namespace bw_results_keys {
inline const QString percent_correct_label = QStringLiteral("percent_correct_label");
inline const QString pass_rate_label = QStringLiteral("pass_rate_label");
inline const QString pass_cats_label = QStringLiteral("pass_cats_label");
inline const QString num_results_label = QStringLiteral("num_results_label");
inline const QString screen_cats_label = QStringLiteral("screen_cats_label");
inline const QString explanation_label = QStringLiteral("explanation_label");
inline const QString results_button_label = QStringLiteral("results_button_label");
inline const QString progress_bar_style_sheet = QStringLiteral("progress_bar_style_sheet");
inline const QString default_green = QStringLiteral("default_green");
inline const QString colour_placeholder = QStringLiteral("__colour__");

inline const QString percent_correct = QStringLiteral("percent_correct");
inline const QString pass_rate = QStringLiteral("pass_rate");
inline const QString pass_categories = QStringLiteral("pass_categories");
inline const QString pass_cat = QStringLiteral("pass_cat");
inline const QString num_results = QStringLiteral("num_results");
inline const QString screen_categories = QStringLiteral("screen_categories");
inline const QString screen_cat = QStringLiteral("screen_cat");
inline const QString explanation = QStringLiteral("explanation");

inline const QString line_label = QStringLiteral("label");
inline const QString line_figure = QStringLiteral("figure");
inline const QString line_bar = QStringLiteral("bar");
inline const QString line_colour = QStringLiteral("colour");
}

// One line of a results panel: caption, figure and, for most, a bar.
struct s_results_line
{
    QPointer<QLabel> label;
    QPointer<QLabel> figure;
    QPointer<QProgressBar> bar;
};

// One results panel. The widgets belong to the panel widget; copies share them.
struct s_results_package
{
    QPointer<QWidget> panel;
    QPointer<QGridLayout> grid;
    s_results_line percent_correct;
    s_results_line pass_rate;
    QPointer<QLabel> pass_cats_label;
    QList<s_results_line> pass_cats;
    int pass_cats_row = -1;
    s_results_line num_results;
    QPointer<QLabel> screen_cats_label;
    QList<s_results_line> screen_cats;
    int screen_cats_row = -1;
    QPointer<QLabel> explanation_label;
    QPointer<QLabel> explanation;
    int explanation_row = -1;
    QPointer<bw_push_button> results_button;
    QPointer<QLabel> status;
    QString name;
    bw_string bar_labels;  // the style a bar made later starts with
};

// Builds results panels and fills them from the station's results records;
// every bar of a refresh grows from empty in the owner's animation group.
class bw_results : public QObject
{
    Q_OBJECT

public:
    explicit bw_results(QObject *parent);

    // A panel keeps rows for this many category lines of each kind; a line is
    // made the first time a refresh needs it, and later refreshes show, hide
    // and rewrite the lines made so far.
    static constexpr int pass_category_lines = 5;
    static constexpr int screen_category_lines = 100;
    static constexpr int bar_maximum = 10000;  // hundredths of a percent
    static constexpr int bar_height = 17;
    static constexpr int bar_animation_ms = 1000;

    // The few labels a panel is built from, read once from a whole
    // specification for the many panels of a page.
    static bw_string panel_labels(const bw_string &whole);
    void create_results_package(s_results_package &package, QWidget *parent,
                                const bw_string &labels);
    void fill_results_package(s_results_package &package, const QString &results,
                              QPointer<QParallelAnimationGroup> group, const QString &style);
    // The line goes into the given row of the panel, or below its last row.
    void create_results_line(const s_results_package &package, s_results_line &line,
                             const QString &caption, bool with_bar, const bw_string &labels,
                             int row = -1);
    void fill_results_line(s_results_line &line, const QString &line_record,
                           QPointer<QParallelAnimationGroup> group, const QString &style);

private:
    void fill_category_lines(s_results_package &package, QList<s_results_line> &lines,
                             QLabel *heading, int first_row, int most, const QString &run,
                             const QString &tag, QPointer<QParallelAnimationGroup> group,
                             const QString &style);
};

#endif
