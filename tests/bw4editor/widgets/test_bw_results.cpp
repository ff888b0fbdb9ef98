/*
 * Checks how bw_results builds a panel of result lines and refreshes it from tagged text. init()
 * gives a test its own page, builder, package and animation group; the free functions compose the
 * text that fill_results_package() takes, and the tests read the widgets back through the package.
 * A refresh puts a bar's value into an animation in the group instead of into the bar, so final
 * values appear only once the group's time has run. A test that refreshes the whole package again
 * first stops and clears the group.
 */
#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_results.h"
#include "bw_test.h"

namespace {

// Captions and bar look used for building. The template's __colour__ is filled with default_green,
// which gives the #00a000 chunk that the tests expect of a bar without a colour of its own.
const QString labels_text = QStringLiteral(
    "<percent_correct_label>Correct</percent_correct_label><pass_rate_label>Passed</pass_rate_label>"
    "<pass_cats_label>Categories</pass_cats_label><num_results_label>Results</num_results_label>"
    "<screen_cats_label>Screens</screen_cats_label><explanation_label>Why</explanation_label>"
    "<results_button_label>Show results</results_button_label>"
    "<progress_bar_style_sheet>QProgressBar::chunk { background: __colour__; }"
    "</progress_bar_style_sheet><default_green>#00a000</default_green>");
// The same template as inside labels_text, handed to refreshes separately. The expected style
// sheets in the tests are spelled out from this text, so a change here has to be made there too.
const QString style = QStringLiteral("QProgressBar::chunk { background: __colour__; }");

// The tagged text of one line. An empty label, figure or colour leaves its tag out altogether,
// which is how a test says "not given"; the bar is written even when it is 0.
QString line(const QString &label, const QString &figure, int bar, const QString &colour = QString())
{
    QString text;
    if (!label.isEmpty())
        text += QStringLiteral("<label>%1</label>").arg(label);
    if (!figure.isEmpty())
        text += QStringLiteral("<figure>%1</figure>").arg(figure);
    text += QStringLiteral("<bar>%1</bar>").arg(bar);
    if (!colour.isEmpty())
        text += QStringLiteral("<colour>%1</colour>").arg(colour);
    return text;
}

// Entry i gets caption "c" plus i, figure i% and bar i * 100, so a test can tell from a widget's
// text which entry landed there. With three lines the last one reads c2, 2% and 200.
QString run(const QString &tag, int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("<%1>%2</%1>").arg(tag, line(QStringLiteral("c%1").arg(i), QStringLiteral("%1%").arg(i), i * 100));
    return text;
}

// The two fixed lines differ on purpose: percent_correct has a figure and a colour but no label,
// pass_rate has a label but neither of the others. lines_keep_or_replace() depends on that
// difference. A count of 0 still writes the category tag, with nothing in it.
QString results(int pass_cats, int screen_cats)
{
    // One arg() call fills the four markers in a single pass, so percent signs inside the inserted
    // figures are not searched for markers again.
    return QStringLiteral("<percent_correct>%1</percent_correct><pass_rate>%2</pass_rate>"
                          "<pass_categories>%3</pass_categories><num_results>42</num_results>"
                          "<screen_categories>%4</screen_categories>"
                          "<explanation>Only finished attempts.</explanation>")
        .arg(line(QString(), QStringLiteral("75.5%"), 7550, QStringLiteral("#ff0000")),
             line(QStringLiteral("Pass rate now"), QString(), 5000),
             run(QStringLiteral("pass_cat"), pass_cats), run(QStringLiteral("screen_cat"), screen_cats));
}

// The lines shown, or -1 when a line shows only some of its widgets.
int shown_lines(const QList<s_results_line> &lines)
{
    int shown = 0;
    for (const s_results_line &one : lines) {
        // The tests never show the page, so isVisible() would be false whatever the refresh did;
        // isHidden() still tells a line switched on from one switched off.
        const bool visible = !one.label->isHidden();
        // With the label shown, visible is true, and a hidden figure or bar makes a comparison
        // true; with the label hidden, a shown one does the same. Either way the line is only
        // partly there.
        if (one.figure->isHidden() == visible || one.bar->isHidden() == visible)
            return -1;
        shown += visible ? 1 : 0;
    }
    return shown;
}

}  // namespace

// Qt Test runs init() and cleanup() around each test and around each row of a data-driven one, so
// no row sees lines made by the row before.
class test_bw_results : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void builds_every_line_hidden();
    void category_lines_made_when_needed();
    void results_button_names_the_panel();
    void categories_shown_data();
    void categories_shown();
    void second_refresh_hides_what_it_lacks();
    void lines_keep_or_replace();
    void bars_animate_to_their_value();
    void without_a_group_the_bar_stays_empty();

private:
    // Owns the panel and the group as their parent. The pointers here are valid only between
    // init() and cleanup().
    QWidget *page = nullptr;
    bw_results *builder = nullptr;
    s_results_package package;
    QParallelAnimationGroup *group = nullptr;
};

// The package outlives a single test, so it is reset before it is filled again. Its name is set
// ahead of building and must come back in the results button's signal.
void test_bw_results::init()
{
    page = new QWidget;
    builder = new bw_results(page);
    group = new QParallelAnimationGroup(page);
    package = s_results_package();
    package.name = QStringLiteral("0_1");
    // The labels as a page gives them: read once from its whole specification.
    const bw_string whole(QStringLiteral("<other_page><title>Elsewhere</title></other_page>") + labels_text);
    // The captions come after another page's element in the specification, so panel_labels() can't
    // count on their being first.
    builder->create_results_package(package, page, bw_results::panel_labels(whole));
}

void test_bw_results::cleanup()
{
    delete page;
}

// The state after building and before any refresh: captions in place, bars at 0, headings of the
// empty category lists hidden.
void test_bw_results::builds_every_line_hidden()
{
    QCOMPARE(package.panel->parent(), page);
    QCOMPARE(package.grid->parent(), package.panel.data());
    QCOMPARE(package.percent_correct.label->text(), QStringLiteral("Correct"));
    QCOMPARE(package.pass_rate.label->text(), QStringLiteral("Passed"));
    QCOMPARE(package.num_results.label->text(), QStringLiteral("Results"));
    // The number of results is a count, not a share, so its line has no bar. Code that walks the
    // fixed lines has to allow for the null pointer.
    QVERIFY(!package.num_results.bar);
    // Category lines wait for results that need them.
    QVERIFY(package.pass_cats.isEmpty());
    QVERIFY(package.screen_cats.isEmpty());
    QVERIFY(package.pass_cats_label->isHidden());
    QVERIFY(package.screen_cats_label->isHidden());
    QCOMPARE(package.screen_cats_label->text(), QStringLiteral("Screens"));

    QProgressBar *bar = package.percent_correct.bar;
    QCOMPARE(bar->minimum(), 0);
    // Steps are hundredths of a percent, so 75.5% is 7550 and 100% is 10000.
    QCOMPARE(bar->maximum(), 10000);
    QCOMPARE(bar->value(), 0);
    QVERIFY(!bar->isTextVisible());
    QCOMPARE(bar->maximumHeight(), 17);
    QCOMPARE(bar->styleSheet(), QStringLiteral("QProgressBar::chunk { background: #00a000; }"));

    QCOMPARE(package.explanation_label->text(), QStringLiteral("Why"));
    QVERIFY(package.explanation->wordWrap());
    // The station's words are never read as markup.
    for (QLabel *label : {package.explanation, package.status, package.percent_correct.label, package.percent_correct.figure})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    int row, column, rows, columns;
    package.grid->getItemPosition(package.grid->indexOf(package.explanation), &row, &column, &rows,
                                  &columns);
    // explanation_row has to agree with the grid's real row: category_lines_made_when_needed()
    // uses it as the lower bound of the screen lines.
    QCOMPARE(row, package.explanation_row);
    QCOMPARE(column, 1);
    QCOMPARE(columns, 2);
    QVERIFY(package.status->text().isEmpty());
    // The spare height gathers in the last row.
    QCOMPARE(package.grid->rowStretch(package.grid->rowCount() - 1), 9);
}

// Category lines are made by the first refresh that needs them, in their
// places between the panel's fixed lines, with the bars' look of building,
// and are kept, hidden, through refreshes with fewer.
void test_bw_results::category_lines_made_when_needed()
{
    // One entry more than either list takes: 6 pass categories make 5 lines and 101 screens make
    // 100, and the surplus gets no widgets.
    builder->fill_results_package(package, results(6, 101), group, style);
    QCOMPARE(package.pass_cats.size(), 5);
    QCOMPARE(package.screen_cats.size(), 100);
    const auto row_of = [this](QWidget *widget) {
        int row, column, rows, columns;
        package.grid->getItemPosition(package.grid->indexOf(widget), &row, &column, &rows, &columns);
        return row;
    };
    // Walks down from the heading: a line must sit exactly one row below the one before, with its
    // three widgets in the same row. Five lines under a heading in row r end in row r + 5, which
    // must still lie above next_row.
    const auto check_lines = [&](const QList<s_results_line> &lines, QLabel *heading, int next_row) {
        int last = row_of(heading);
        for (const s_results_line &made : lines) {
            QCOMPARE(made.label->parent(), package.panel.data());
            QCOMPARE(row_of(made.label), last + 1);
            QCOMPARE(row_of(made.figure), last + 1);
            QCOMPARE(row_of(made.bar), last + 1);
            last = row_of(made.label);
            QCOMPARE(made.bar->maximum(), 10000);
            QVERIFY(!made.bar->isTextVisible());
            QCOMPARE(made.bar->maximumHeight(), 17);
            // The entries from run() name no colour, so this look can only come from building; it
            // has to be remembered until a refresh makes the lines.
            QCOMPARE(made.bar->styleSheet(), QStringLiteral("QProgressBar::chunk { background: #00a000; }"));
        }
        QVERIFY(last < next_row);
    };
    check_lines(package.pass_cats, package.pass_cats_label, row_of(package.num_results.label));
    check_lines(package.screen_cats, package.screen_cats_label, package.explanation_row);

    // Remembered to prove reuse: after a refresh with no categories and one with three, the first
    // line must be this same label and not a new one.
    const QLabel *first = package.screen_cats.at(0).label;
    group->stop();
    // clear() deletes the animations of the earlier refresh; otherwise they would stay in the
    // group beside the new ones and drive the same bars.
    group->clear();
    builder->fill_results_package(package, results(0, 0), group, style);
    QCOMPARE(package.pass_cats.size(), 5);
    QCOMPARE(package.screen_cats.size(), 100);
    QCOMPARE(shown_lines(package.pass_cats), 0);
    QCOMPARE(shown_lines(package.screen_cats), 0);
    group->stop();
    group->clear();
    builder->fill_results_package(package, results(2, 3), group, style);
    QCOMPARE(package.screen_cats.size(), 100);
    QCOMPARE(package.screen_cats.at(0).label.data(), first);
    QCOMPARE(shown_lines(package.screen_cats), 3);
}

void test_bw_results::results_button_names_the_panel()
{
    QCOMPARE(package.results_button->text(), QStringLiteral("Show results"));
    // The signal carries the package's name first and a number second; the spy keeps one argument
    // list per emission.
    QSignalSpy clicked(package.results_button.data(), SIGNAL(click_signal(QString,int)));
    package.results_button->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("0_1"));
    QCOMPARE(clicked.at(0).at(1).toInt(), 0);
}

void test_bw_results::categories_shown_data()
{
    QTest::addColumn<int>("pass_cats");
    QTest::addColumn<int>("screen_cats");
    QTest::addColumn<int>("pass_shown");
    QTest::addColumn<int>("screen_shown");
    // The first two figures go into results(), the last two are the lines that must show. They
    // differ only where the limits of 5 and 100 cut in.
    QTest::newRow("three pass categories") << 3 << 0 << 3 << 0;
    QTest::newRow("none") << 0 << 0 << 0 << 0;
    QTest::newRow("a sixth and a 101st are not shown") << 6 << 101 << 5 << 100;
    QTest::newRow("some of each") << 1 << 7 << 1 << 7;
}

void test_bw_results::categories_shown()
{
    QFETCH(int, pass_cats);
    QFETCH(int, screen_cats);
    QFETCH(int, pass_shown);
    QFETCH(int, screen_shown);
    builder->fill_results_package(package, results(pass_cats, screen_cats), group, style);
    QCOMPARE(shown_lines(package.pass_cats), pass_shown);
    QCOMPARE(shown_lines(package.screen_cats), screen_shown);
    QCOMPARE(package.pass_cats_label->isHidden(), pass_shown == 0);
    QCOMPARE(package.screen_cats_label->isHidden(), screen_shown == 0);
    if (pass_shown > 0) {
        // The last line shown proves both order and cut: of 6 entries sent, index 4 must hold c4
        // and 4%, not c5.
        QCOMPARE(package.pass_cats.at(pass_shown - 1).label->text(),
                 QStringLiteral("c%1").arg(pass_shown - 1));
        QCOMPARE(package.pass_cats.at(pass_shown - 1).figure->text(),
                 QStringLiteral("%1%").arg(pass_shown - 1));
    }
    // One bar each for the two fixed lines and every line shown.
    QCOMPARE(group->animationCount(), 2 + pass_shown + screen_shown);
    QCOMPARE(package.num_results.figure->text(), QStringLiteral("42"));
    QCOMPARE(package.explanation->text(), QStringLiteral("Only finished attempts."));
}

void test_bw_results::second_refresh_hides_what_it_lacks()
{
    package.status->setText(QStringLiteral("Asked for results"));
    builder->fill_results_package(package, results(4, 9), group, style);
    QCOMPARE(shown_lines(package.pass_cats), 4);
    // A refresh wipes the status text, so a message about a pending request does not stay beside
    // the results.
    QVERIFY(package.status->text().isEmpty());

    group->stop();
    group->clear();
    // From 4 and 9 entries down to 2 and 0: lines beyond the new count are hidden, and a heading
    // left without lines goes with them.
    builder->fill_results_package(package, results(2, 0), group, style);
    QCOMPARE(shown_lines(package.pass_cats), 2);
    QCOMPARE(shown_lines(package.screen_cats), 0);
    QVERIFY(package.screen_cats_label->isHidden());
}

void test_bw_results::lines_keep_or_replace()
{
    builder->fill_results_package(package, results(0, 0), group, style);
    // No label: the caption from building stays; a label replaces it.
    QCOMPARE(package.percent_correct.label->text(), QStringLiteral("Correct"));
    QCOMPARE(package.pass_rate.label->text(), QStringLiteral("Pass rate now"));
    QCOMPARE(package.percent_correct.figure->text(), QStringLiteral("75.5%"));
    QVERIFY(package.pass_rate.figure->text().isEmpty());
    // A missing figure only blanks the text. The widget stays shown, unlike those of a category
    // line that has no entry.
    QVERIFY(!package.pass_rate.figure->isHidden());
    // A colour goes into the template; none leaves the bar as it was.
    QCOMPARE(package.percent_correct.bar->styleSheet(),
             QStringLiteral("QProgressBar::chunk { background: #ff0000; }"));
    QCOMPARE(package.pass_rate.bar->styleSheet(),
             QStringLiteral("QProgressBar::chunk { background: #00a000; }"));

    // Without a colour the bar keeps the last one set, here the red of the refresh above; it does
    // not fall back to the default green.
    builder->fill_results_line(package.percent_correct, line(QString(), QStringLiteral("1%"), 100),
                               group, style);
    QCOMPARE(package.percent_correct.bar->styleSheet(),
             QStringLiteral("QProgressBar::chunk { background: #ff0000; }"));
}

void test_bw_results::bars_animate_to_their_value()
{
    QProgressBar *bar = package.percent_correct.bar;
    // A value left from earlier, so that the 0 below proves a reset by the refresh and not just
    // the state after building.
    bar->setValue(9000);
    builder->fill_results_package(package, results(1, 0), group, style);
    QCOMPARE(bar->value(), 0);

    // The first animation belongs to percent_correct, as the check of its target confirms; a
    // refresh that added its bars in another order would fail here.
    auto *grow = qobject_cast<QPropertyAnimation *>(group->animationAt(0));
    QVERIFY(grow);
    QCOMPARE(grow->targetObject(), bar);
    QCOMPARE(grow->propertyName(), QByteArray("value"));
    QCOMPARE(grow->duration(), 1000);
    QCOMPARE(grow->easingCurve().type(), QEasingCurve::InOutQuad);

    // Driven by hand: the group runs in real time for the owner.
    group->start();
    // A paused group no longer follows the clock, but setCurrentTime() still moves its animations,
    // so the values below don't depend on the machine's speed.
    group->pause();
    group->setCurrentTime(500);
    QVERIFY(bar->value() > 0);
    QVERIFY(bar->value() < 7550);
    // InOutQuad is symmetric, so at 500 of 1000 ms it has covered exactly half the way: 2500 of
    // 5000.
    QCOMPARE(package.pass_rate.bar->value(), 2500);
    group->setCurrentTime(group->duration());
    QCOMPARE(bar->value(), 7550);
    QCOMPARE(package.pass_rate.bar->value(), 5000);
    // Entry 0 has the value 0 * 100, so its bar ends where it began.
    QCOMPARE(package.pass_cats.at(0).bar->value(), 0);
}

void test_bw_results::without_a_group_the_bar_stays_empty()
{
    // The warning is looked for in the editor's log, so the log has to exist before the call that
    // writes it.
    bw_test::fresh_home home;
    home.create_editor_log();
    // A null QPointer is what a holder of the group is left with once the group has been deleted.
    QPointer<QParallelAnimationGroup> gone;
    builder->fill_results_line(package.percent_correct, line(QStringLiteral("Now"), QString(), 7550),
                               gone, style);
    // The 7550 is dropped and not set directly, yet the rest of the line is still filled in: only
    // the bar needs the group.
    QCOMPARE(package.percent_correct.bar->value(), 0);
    QCOMPARE(package.percent_correct.label->text(), QStringLiteral("Now"));
    QVERIFY(home.read_editor_log().contains(
        QStringLiteral("Warning: fill_results_line without an animation group")));
}

BW_TEST_MAIN(test_bw_results)
#include "test_bw_results.moc"
