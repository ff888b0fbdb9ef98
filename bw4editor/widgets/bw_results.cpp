/*
 * Lays out a results panel as a grid of caption, figure and bar columns, and refills it from keyed
 * text records. create_results_package builds the fixed rows and sets aside blocks of empty rows
 * for the category lines. Each refresh then goes through fill_results_package, which hands one
 * line's record at a time to fill_results_line, going by way of fill_category_lines for the two
 * lists. The package passed by reference holds the widgets, row numbers and bar style that a
 * refresh relies on, so it has to be created before it is filled. Bar growth is only added to the
 * caller's animation group; nothing here starts that group.
 */
#include "bw4editor/widgets/bw_results.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QSpacerItem>

namespace k = bw_results_keys;

namespace {

// Parts are tested one by one because a line need not have them all: the number of results, for
// one, is made without a bar.
void hide_line(const s_results_line &line)
{
    if (line.bar)
        line.bar->hide();
    if (line.label)
        line.label->hide();
    if (line.figure)
        line.figure->hide();
}

QLabel *new_heading(const s_results_package &package, const QString &caption)
{
    // The heading goes below whatever the grid holds so far, so the order of the calls sets the
    // order on the panel.
    const int row = package.grid->rowCount();
    auto *heading = new QLabel(caption, package.panel);
    heading->setTextFormat(Qt::PlainText);
    package.grid->addWidget(heading, row, 0);
    return heading;
}

}  // namespace

bw_results::bw_results(QObject *parent) : QObject(parent) {}

// Makes only the parts the line lacks; a part already there keeps its place and text. A negative
// row means the next one below the grid's content, while the category lines and the number of
// results name their row.
void bw_results::create_results_line(const s_results_package &package, s_results_line &line,
                                     const QString &caption, bool with_bar,
                                     const bw_string &labels, int row)
{
    if (row < 0)
        row = package.grid->rowCount();
    if (!line.label) {
        line.label = new QLabel(caption, package.panel);
        line.label->setTextFormat(Qt::PlainText);
        package.grid->addWidget(line.label, row, 0);
    }
    if (!line.figure) {
        line.figure = new QLabel(package.panel);
        line.figure->setTextFormat(Qt::PlainText);
        package.grid->addWidget(line.figure, row, 1);
    }
    if (with_bar && !line.bar) {
        line.bar = new QProgressBar(package.panel);
        package.grid->addWidget(line.bar, row, 2);
        line.bar->setRange(0, bar_maximum);
        line.bar->setTextVisible(false);
        line.bar->setValue(0);
        line.bar->setMaximumHeight(bar_height);
        // The style is a template: the default green stands in for its colour placeholder until a
        // record brings a colour of its own.
        QString style = labels.get_string(k::progress_bar_style_sheet);
        style.replace(k::colour_placeholder, labels.get_string(k::default_green),
                      Qt::CaseSensitive);
        line.bar->setStyleSheet(style);
    }
}

// Copies just the keys that create_results_package reads, so a caller need not keep the whole
// record. A label newly read there needs its key in this list too.
bw_string bw_results::panel_labels(const bw_string &whole)
{
    bw_string labels;
    for (const QString &key : {k::percent_correct_label, k::pass_rate_label, k::pass_cats_label,
                               k::num_results_label, k::screen_cats_label, k::explanation_label,
                               k::results_button_label, k::progress_bar_style_sheet, k::default_green})
        labels.set(key, whole.get_string(key));
    return labels;
}

void bw_results::create_results_package(s_results_package &package, QWidget *parent,
                                        const bw_string &labels)
{
    package.explanation_row = -1;
    package.panel = new QWidget(parent);
    package.grid = new QGridLayout(package.panel);
    // The labels may be a whole specification: each of a package's many bars
    // reads its style from a record of the two keys it needs, read once.
    bw_string &bar_labels = package.bar_labels;
    // Kept in the package, not in a local, because fill_category_lines makes further bars from it
    // at a later refresh.
    bar_labels = bw_string();
    bar_labels.set(k::progress_bar_style_sheet, labels.get_string(k::progress_bar_style_sheet));
    bar_labels.set(k::default_green, labels.get_string(k::default_green));

    create_results_line(package, package.percent_correct,
                        labels.get_string(k::percent_correct_label), true, bar_labels);
    create_results_line(package, package.pass_rate, labels.get_string(k::pass_rate_label), true,
                        bar_labels);

    if (!package.pass_cats_label)
        package.pass_cats_label = new_heading(package, labels.get_string(k::pass_cats_label));
    package.pass_cats_label->hide();
    // The category lines' rows stay empty, taking no room, until a refresh
    // makes lines in them: most panels never show a hundred.
    package.pass_cats_row = package.grid->rowCount();

    // The explicit row leaves the category block free. If the heading took row 3, pass_cats_row is
    // 4 and this line stands at 4 + pass_category_lines; taking the next free row instead would
    // put it where the first category line goes.
    create_results_line(package, package.num_results, labels.get_string(k::num_results_label),
                        false, bar_labels, package.pass_cats_row + pass_category_lines);

    if (!package.screen_cats_label)
        package.screen_cats_label = new_heading(package, labels.get_string(k::screen_cats_label));
    package.screen_cats_label->hide();
    package.screen_cats_row = package.grid->rowCount();

    // The first row past the block kept for the screen category lines.
    int row = package.screen_cats_row + screen_category_lines;
    if (!package.explanation_label) {
        package.explanation_label = new QLabel(labels.get_string(k::explanation_label),
                                               package.panel);
        package.grid->addWidget(package.explanation_label, row, 0, Qt::AlignTop);
    }
    if (!package.explanation) {
        // The station's texts are shown as they are, never as markup.
        package.explanation = new QLabel(package.panel);
        package.explanation->setTextFormat(Qt::PlainText);
        package.explanation->setWordWrap(true);
        package.grid->addWidget(package.explanation, row, 1, 1, 2, Qt::AlignTop);
    }
    package.explanation_row = row;

    row = package.grid->rowCount();
    if (!package.results_button) {
        package.results_button = new bw_push_button(labels.get_string(k::results_button_label),
                                                    package.panel, package.name, 0);
        package.grid->addWidget(package.results_button, row, 1, 1, 2, Qt::AlignLeft);
    }

    row = package.grid->rowCount();
    if (!package.status) {
        package.status = new QLabel(package.panel);
        package.status->setTextFormat(Qt::PlainText);
        package.grid->addWidget(package.status, row, 1, 1, 2);
    }

    // Spare height gathers below the content.
    row = package.grid->rowCount();
    package.grid->addItem(new QSpacerItem(20, 40), row, 0, 1, 3);
    package.grid->setRowStretch(row, 9);
}

void bw_results::fill_results_line(s_results_line &line, const QString &line_record,
                                   QPointer<QParallelAnimationGroup> group, const QString &style)
{
    const bw_string record(line_record);
    if (line.label) {
        const QString caption = record.get_string(k::line_label);
        // An empty caption leaves the one the line was made with. Category lines are made with
        // none, so theirs has to come from the record.
        if (!caption.isEmpty())
            line.label->setText(caption);
        line.label->show();
    }
    if (line.figure) {
        line.figure->setText(record.get_string(k::line_figure));
        line.figure->show();
    }
    if (line.bar) {
        // Without a group the bar is still shown, but it stays at 0 and the log gets a warning.
        if (group) {
            auto *grow = new QPropertyAnimation(line.bar, QByteArrayLiteral("value"));
            grow->setDuration(bar_animation_ms);
            grow->setStartValue(0);
            // Counted on the bar's scale of 0 to bar_maximum, and cast so that both ends of the
            // animation are int, like the property.
            grow->setEndValue(int(record.get_int(k::line_bar, 0)));
            grow->setEasingCurve(QEasingCurve::InOutQuad);
            // The group takes ownership of the animation.
            group->addAnimation(grow);
        } else {
            bw_string().log_event(ls_warning,
                                  QStringLiteral("fill_results_line without an animation group"),
                                  le_editor);
        }
        // A bar used before would otherwise show its old value until the group starts.
        line.bar->setValue(0);
        const QString colour = record.get_string(k::line_colour);
        // With no colour in the record the bar keeps the sheet it has, from its making or from an
        // earlier refresh.
        if (!colour.isEmpty()) {
            QString sheet = style;
            sheet.replace(k::colour_placeholder, colour, Qt::CaseSensitive);
            line.bar->setStyleSheet(sheet);
        }
        line.bar->show();
    }
}

// Lines are reused first and made only when the records outnumber them. With 3 lines held and 5
// records, the first three are refilled and two more are made at first_row + 3 and first_row + 4.
// Records past most are left out.
void bw_results::fill_category_lines(s_results_package &package, QList<s_results_line> &lines,
                                     QLabel *heading, int first_row, int most,
                                     const QString &run, const QString &tag,
                                     QPointer<QParallelAnimationGroup> group,
                                     const QString &style)
{
    const bw_string record(run);
    // Lives outside the loop so that each read goes on from the last one; starting afresh would
    // give the first record every time.
    long long position = 0;
    int filled = 0;
    for (; filled < most; ++filled) {
        const QString line_record = record.get_from_list(position, tag);
        if (line_record.isEmpty())
            break;
        if (filled == lines.size()) {
            // A package with no grid or no reserved rows can refill the lines it has but gets no
            // new ones.
            if (!package.grid || first_row < 0)
                break;
            s_results_line line;
            create_results_line(package, line, QString(), true, package.bar_labels,
                                first_row + filled);
            lines.append(line);
        }
        fill_results_line(lines[filled], line_record, group, style);
    }
    // The heading shows only when at least one line stands under it.
    if (heading)
        heading->setVisible(filled > 0);
}

void bw_results::fill_results_package(s_results_package &package, const QString &results,
                                      QPointer<QParallelAnimationGroup> group,
                                      const QString &style)
{
    const bw_string record(results);
    fill_results_line(package.percent_correct, record.get_string(k::percent_correct), group,
                      style);
    fill_results_line(package.pass_rate, record.get_string(k::pass_rate), group, style);

    // All category lines are hidden before any is filled, since filling shows only the lines it
    // reaches. After a refresh with 5 categories, one with 2 would otherwise leave three old lines
    // standing.
    for (const s_results_line &line : std::as_const(package.screen_cats))
        hide_line(line);
    for (const s_results_line &line : std::as_const(package.pass_cats))
        hide_line(line);

    fill_category_lines(package, package.pass_cats, package.pass_cats_label, package.pass_cats_row,
                        pass_category_lines, record.get_string(k::pass_categories), k::pass_cat,
                        group, style);

    // Only the figure changes here; the caption stays as the panel's labels gave it.
    if (package.num_results.figure)
        package.num_results.figure->setText(record.get_string(k::num_results));

    fill_category_lines(package, package.screen_cats, package.screen_cats_label,
                        package.screen_cats_row, screen_category_lines,
                        record.get_string(k::screen_categories), k::screen_cat, group, style);

    if (package.explanation)
        package.explanation->setText(record.get_string(k::explanation));
    // A status text left from before the refresh does not stay beside the new results.
    if (package.status)
        package.status->clear();
}
