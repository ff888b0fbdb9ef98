// The content page over 10,000 and 100,000 content records (--records=N for
// one other number), in enciphered tables as the connection keeps them:
// - read_records: the table opened and every record read, the table store alone;
// - read_and_keep_records: the same, each record's text kept until all are
//   read, as a page keeps them: at a large station the fresh memory they take
//   costs more than reading them (a figure to compare with, not an aim);
// - log_on_and_find: the table opened and the page's log-on run on it: the
//   cached lists and menus filled and the default find shown in the table;
// - find: one more find of everything on a page already logged on;
// - first_view: the first found record shown after a log-on, with the
//   content lists that wait for it (a log-on leaves them empty);
// - account_rename: a data-change notice renaming the account that a
//   twentieth of the found records belong to;
// - select_all: the found table's select-all tick clicked with every record
//   found, sorted by name, ticking them all (then clearing them, in turn);
// - construction: the page with its embedded exam editor built, with the
//   number of widgets it makes as a counter;
// - scroll/N: the found table of a page logged on and shown, scrolled from
//   its top through every row a page at a time, each page drawn; its
//   counters the memory the scroll keeps and touches per row, and the
//   widgets the table's rows hold after it per row in sight;
// - first_page_steps/N, last_page_steps/N: the first hundred page steps of
//   such a scroll, and the last hundred (the rest of the scroll untimed):
//   a table that makes something for each row it shows, and keeps it, takes
//   longer over each step as the rows go by;
// - sort/N: the found table sorted by each of its columns of texts, each way
//   round; its counters the memory the sorts keep and touch per row;
// - find's counters: the memory one more find keeps and touches per row.
// Aim after the log-on: a scroll through every row keeps under 400 bytes a
// row and no widget of its rows, its last hundred page steps within 1.5
// times its first hundred; 100,000 rows scrolled in under 20 s of CPU. With
// --guard a scroll, a sort by every column or a find that keeps or touches
// more, a scroll that costs more than its limit over the reading, or last
// steps slower than the first, fails (a step three times slower does).
// Aim: the log-on and find cost at most twice the reading alone, at every
// size (the first round of a fresh process, which also pays for the
// process's own first steps, at most three times; three and a half at
// 10,000), so that the page's work grows with the records, not their square, and its memory
// with the fields its rows show, not the records' whole texts; a find on a
// page logged on to 100,000 records takes at most 100 ms. The log-on keeps
// under 400 bytes per record and touches fewer than 0.1 pages of fresh
// memory per record (plain reading touches about 0.005). With --guard (ctest
// runs it at 10,000 and at 100,000 records) a log-on past those fails, and
// so do a find of more than half the reading (100,000 records read in about
// 200 ms), a rename of one account that costs more than the reading and a
// select-all that costs more than three times it (a walk of the table for
// each of the records they change).
#include <QAbstractSlider>
#include <QApplication>
#include <QScrollBar>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw_bench.h"
#include "bw_test.h"

namespace {
QString folder;
// The aim, in the fastest round: a page that keeps of each record only what
// its rows show does little more than read them, twice the reading on a
// quiet machine. The guard's limit leaves a busy machine its margin; the
// counts of bytes kept and pages touched, which no load moves, hold the aim.
const double guard_limit = 3;
// A limit set apart for 100,000 records, the larger size.
double by_size(long long size, double at_100000, double fewer)
{
    return size >= 100000 ? at_100000 : fewer;
}
// The first log-on in a fresh process, which also pays for the process's
// own first steps (code and data of the window system met the first time):
// three times the reading at 100,000 records; at 10,000, where those steps
// weigh more beside the reading, three and a half.
const double first_limit = 3, first_limit_below_100000 = 3.5;
// Reading 100,000 records takes about 200 ms, and a find at most 100 ms.
const double find_limit = 0.5;
const double rename_limit = 1;
// Select-all ticks every row once, about as much work as reading them; a
// sorted table searched for every tick made it five times reading at 10,000.
const double select_all_limit = 3;
// A page keeps of each record the fields its rows show: a few short texts
// and numbers. A page that kept each record's whole text kept 1,900 bytes of
// it, and touched half a page of fresh memory per record.
const double bytes_kept_limit = 400;
const double touched_pages_limit = 0.1;
// After the log-on, what a user does next: a scroll through every row, a
// sort by every column, a find, each keeping and touching per row no more
// than the log-on's own limits, and no widget in its rows. A scroll draws a
// page of some twenty rows at each step, about 2.5 ms of CPU: 60 times the
// reading of as many records at 10,000 (77 beside a loaded machine), 85 at
// 100,000 (11 s, where the aim is 20); the sorts by four columns each way a
// seventh of the reading (a sort of names in order by their ranks, the
// others by a few shared texts). The limits leave a loaded machine its
// margin, and no more: a step three times slower fails.
const double scroll_limit = 130, scroll_limit_below_100000 = 110;
// The sorts' limit: at 10,000 records a sort takes a few milliseconds, and
// its ratio moves between 0.13 and 0.22 from run to run.
const double sort_limit = 0.4;
const double steps_limit = 1.5;
const double row_widgets_limit = 1;
const int steps_measured = 100;
QString page_spec;
QString settings;

// Each size's tables in a folder of their own.
QString table_folder(long long size, const char *name)
{
    return folder + QLatin1Char('/') + QString::number(size) + QLatin1Char('/') + QLatin1String(name)
           + QLatin1Char('/');
}

std::unique_ptr<bw_table> open_table(long long size, const char *name, const char *prefix)
{
    return std::make_unique<bw_table>(nullptr, table_folder(size, name), 100, QLatin1String(prefix), et_encrypted);
}

// Records of the size and shape a station's are: kinds, accounts, access
// blocks and pass categories.
void make_tables(long long record_count)
{
    auto records = open_table(record_count, "content_records", "c");
    records->begin_batch();
    for (long long i = 0; i < record_count; ++i) {
        const QString n = QString::number(i);
        records->amend_record(
            QStringLiteral("<bwid>c-%1</bwid><name>Content number %1</name><c_type>%2</c_type><status>%3</status>"
                           "<description>A piece of content used to measure the page, number %1.</description>"
                           "<account_id><a>ac-%4</a></account_id><sort_order>50</sort_order>"
                           "<candidate_access><available>yes</available><view>yes</view><view_result>yes</view_result>"
                           "</candidate_access><tutor_access><available>see_usergroup_membership</available>"
                           "</tutor_access><availability><mon>1</mon><tue>2</tue><tue_start>0900</tue_start>"
                           "<tue_end>1700</tue_end></availability><pass_category><level_1><pass>1</pass>"
                           "<colour>2</colour><result_description>Pass</result_description></level_1>"
                           "</pass_category><options_and_buttons><visual_style>0</visual_style>"
                           "</options_and_buttons>")
                .arg(n)
                .arg(i % 5)
                .arg(i % 3)
                .arg(i % 20));
    }
    records->end_batch();
    auto accounts = open_table(record_count, "accounts", "ac");
    for (int i = 0; i < 20; ++i)
        accounts->amend_record(QStringLiteral("<bwid>ac-%1</bwid><name>Account %1</name><status>1</status>").arg(i));
    auto groups = open_table(record_count, "usergroups", "ug");
    for (int i = 0; i < 50; ++i)
        groups->amend_record(
            QStringLiteral("<bwid>ug-%1</bwid><name>Group %1</name><status>1</status><account_id><a>ac-1</a>"
                           "</account_id>")
                .arg(i));
    open_table(record_count, "content_edit", "screen");
}

QString shipped(const QString &name)
{
    QFile file(bw_test::built_program_folder() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? bw_test::decipher(file.readAll()) : QString();
}

void read_records(benchmark::State &state)
{
    const long long size = state.range(0);
    bool first = true;
    for (auto _ : state) {
        auto records = open_table(size, "content_records", "c");
        const bw_memory_meter meter;
        long long read = 0;
        for (qint64 row = 0; row < records->max_records; ++row)
            read += records->get_record_at(row).size();
        benchmark::DoNotOptimize(read);
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(size));
    }
}

void read_and_keep_records(benchmark::State &state)
{
    const long long size = state.range(0);
    for (auto _ : state) {
        auto records = open_table(size, "content_records", "c");
        QList<QString> kept;
        kept.reserve(records->max_records);
        for (qint64 row = 0; row < records->max_records; ++row)
            kept.append(records->get_record_at(row));
        benchmark::DoNotOptimize(kept.size());
    }
}

void log_on_and_find(benchmark::State &state)
{
    const long long size = state.range(0);
    bw_page_content page(nullptr, page_spec, QString());
    auto edits = open_table(size, "content_edit", "screen");
    auto groups = open_table(size, "usergroups", "ug");
    auto accounts = open_table(size, "accounts", "ac");
    bool first = true;
    for (auto _ : state) {
        auto records = open_table(size, "content_records", "c");
        // What the page keeps of a first log-on, and the fresh memory it takes.
        const bw_memory_meter meter;
        page.update_settings(settings, ut_super_user, QStringLiteral("<bwid>u-1</bwid>"), records.get(), edits.get(),
                             groups.get(), accounts.get());
        // What the event loop does between two user actions belongs to them.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page.found_indexes.size());
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(size));
    }
    state.counters["found_rows"] = double(page.found_content_table->rowCount());
}

// A page logged on to its four tables of the given size, as after a first log-on.
struct logged_on_page
{
    bw_page_content page{nullptr, page_spec, QString()};
    std::unique_ptr<bw_table> records, edits, groups, accounts;

    explicit logged_on_page(long long size)
        : records(open_table(size, "content_records", "c")),
          edits(open_table(size, "content_edit", "screen")),
          groups(open_table(size, "usergroups", "ug")),
          accounts(open_table(size, "accounts", "ac"))
    {
        log_on();
    }

    void log_on()
    {
        page.update_settings(settings, ut_super_user, QStringLiteral("<bwid>u-1</bwid>"), records.get(), edits.get(),
                             groups.get(), accounts.get());
    }
};

// The page logged on at each size, kept for every benchmark that starts from
// one: a log-on of 100,000 records takes half a second, and the guard runs
// each of them many times. Each leaves it logged on, as a user would.
std::map<long long, std::unique_ptr<logged_on_page>> *logged_on_pages = nullptr;

logged_on_page &logged_on_at(long long size)
{
    std::unique_ptr<logged_on_page> &page = (*logged_on_pages)[size];
    if (!page)
        page = std::make_unique<logged_on_page>(size);
    return *page;
}

void find(benchmark::State &state)
{
    logged_on_page &logged_on = logged_on_at(state.range(0));
    bw_page_content &page = logged_on.page;
    bool first = true;
    for (auto _ : state) {
        const bw_memory_meter meter;
        page.find_content_slot();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page.found_indexes.size());
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(state.range(0)));
    }
}

void first_view(benchmark::State &state)
{
    logged_on_page &logged_on = logged_on_at(state.range(0));
    bw_page_content &page = logged_on.page;
    for (auto _ : state) {
        state.PauseTiming();
        logged_on.log_on();
        QCoreApplication::processEvents();
        const QString first = page.content_list.bwid(page.found_indexes.first());
        state.ResumeTiming();
        page.display_individual_content(first);
        QCoreApplication::processEvents();
    }
    state.counters["course_list_rows"] = double(page.individual_course_content_box.check_list->rowCount());
}

void account_rename(benchmark::State &state)
{
    logged_on_page &logged_on = logged_on_at(state.range(0));
    bw_page_content &page = logged_on.page;
    QCoreApplication::processEvents();
    static int renames = 0;
    for (auto _ : state) {
        // A new name each time, run after run, so that every row of the
        // account changes.
        page.update_data({QStringLiteral("accounts")},
                         {QStringLiteral("<bwid>ac-1</bwid><tags_changed><tag>name</tag></tags_changed>"
                                         "<data_changed><name>Account renamed %1</name></data_changed>")
                              .arg(++renames)});
        QCoreApplication::processEvents();
    }
}

void select_all(benchmark::State &state)
{
    logged_on_page &logged_on = logged_on_at(state.range(0));
    bw_page_content &page = logged_on.page;
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.header_clicked(1);
        QCoreApplication::processEvents();
    }
    state.counters["found_rows"] = double(page.found_content_table->rowCount());
}

// The page logged on at each size shown at a window's size, its found table
// in view: its scrolls draw what a user sees.
std::map<long long, std::unique_ptr<logged_on_page>> *shown_pages = nullptr;

logged_on_page &shown_at(long long size)
{
    std::unique_ptr<logged_on_page> &page = (*shown_pages)[size];
    if (!page) {
        page = std::make_unique<logged_on_page>(size);
        page->page.resize(1100, 800);
        page->page.show();
        page->page.content_tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
    }
    return *page;
}

// One page down, drawn as the user sees it (the event loop's turn paints
// what came into sight); false at the last row.
bool page_step(bw_table_view *table)
{
    QScrollBar *bar = table->verticalScrollBar();
    if (bar->value() >= bar->maximum())
        return false;
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCoreApplication::processEvents();
    return true;
}

// The rows found anew, the table at its top: what a scroll made of the
// rows before goes with them.
void found_anew(bw_page_content &page)
{
    page.find_content_slot();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.found_content_table->scrollToTop();
    QCoreApplication::processEvents();
}

int rows_in_sight(bw_table_view *table)
{
    return table->rowAt(table->viewport()->height() - 1) - table->rowAt(0) + 1;
}

void scroll(benchmark::State &state)
{
    const long long size = state.range(0);
    bw_page_content &page = shown_at(size).page;
    bw_table_view *table = page.found_content_table;
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        found_anew(page);
        const bw_memory_meter meter;
        state.ResumeTiming();
        while (page_step(table)) {
        }
        if (std::exchange(first, false)) {
            state.PauseTiming();
            bw_count_memory(state, meter, double(size));
            const qsizetype widgets = table->viewport()->findChildren<QWidget *>().size();
            state.counters["row_widgets_per_row_in_sight"] = double(widgets) / std::max(1, rows_in_sight(table));
            state.ResumeTiming();
        }
    }
    state.counters["rows_in_sight"] = rows_in_sight(table);
}

// A hundred page steps from the top, or the last hundred of a scroll through
// every row, the steps before untimed; each from rows found anew.
void page_steps(benchmark::State &state, bool last)
{
    const long long size = state.range(0);
    bw_page_content &page = shown_at(size).page;
    bw_table_view *table = page.found_content_table;
    for (auto _ : state) {
        state.PauseTiming();
        found_anew(page);
        // The steps before are taken without drawing them, each bringing
        // its rows into sight all the same: what a table makes for the rows
        // it shows is made.
        QScrollBar *bar = table->verticalScrollBar();
        const int before = last ? bar->maximum() - steps_measured * bar->pageStep() : 0;
        while (bar->value() < before)
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int step = 0; step < steps_measured && page_step(table); ++step) {
        }
    }
}

void first_page_steps(benchmark::State &state)
{
    page_steps(state, false);
}

void last_page_steps(benchmark::State &state)
{
    page_steps(state, true);
}

void sort(benchmark::State &state)
{
    const long long size = state.range(0);
    bw_page_content &page = logged_on_at(size).page;
    bool first = true;
    for (auto _ : state) {
        const bw_memory_meter meter;
        for (const int column : {2, 3, 4, 5})
            for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
                page.found_content_table->sortByColumn(column, order);
                QCoreApplication::processEvents();
            }
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(size));
    }
}

void construction(benchmark::State &state)
{
    qsizetype widgets = 0;
    for (auto _ : state) {
        bw_page_content page(nullptr, page_spec, QString());
        QCoreApplication::processEvents();
        widgets = page.findChildren<QWidget *>().size();
    }
    state.counters["widgets"] = double(widgets);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::vector<char *> arguments;
    std::vector<long long> sizes{10000, 100000};
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            sizes = {std::max(10LL, std::atoll(argv[i] + 10))};
        else
            arguments.push_back(argv[i]);
    }
    folder = bw_bench_data_folder();
    const bw_string whole(shipped(QStringLiteral("specification.bwc")));
    page_spec = whole.get_string(QStringLiteral("content_spec")) + whole.text;
    settings = shipped(QStringLiteral("resources/pdb/db.bweset"));
    std::vector<bw_ratio> ratios;
    std::vector<bw_count> counts;
    for (const long long size : sizes) {
        if (!bw_bench_data_made())
            make_tables(size);
        const std::string n = std::to_string(size);
        benchmark::RegisterBenchmark("read_records", read_records)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("read_and_keep_records", read_and_keep_records)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("log_on_and_find", log_on_and_find)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("find", find)->Arg(size)->Unit(benchmark::kMillisecond);
        // Each view waits for a whole log-on, untimed: a few are enough.
        benchmark::RegisterBenchmark("first_view", first_view)->Arg(size)->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("account_rename", account_rename)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("select_all", select_all)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("scroll", scroll)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("first_page_steps", first_page_steps)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("last_page_steps", last_page_steps)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("sort", sort)->Arg(size)->Unit(benchmark::kMillisecond);
        ratios.push_back({"log-on and find over reading at " + n + " records (aim: at most 2)",
                          "log_on_and_find/" + n, "read_records/" + n, guard_limit, false,
                          by_size(size, first_limit, first_limit_below_100000)});
        ratios.push_back({"find again over reading at " + n + " records (aim: at most 100 ms at 100,000)",
                          "find/" + n, "read_records/" + n, find_limit});
        ratios.push_back({"log-on and find over reading and keeping the records at " + n + " records (for comparison)",
                          "log_on_and_find/" + n, "read_and_keep_records/" + n});
        ratios.push_back({"one account renamed over reading at " + n + " records (aim: well under 1)",
                          "account_rename/" + n, "read_records/" + n, rename_limit});
        ratios.push_back({"select-all over reading at " + n + " records (aim: about 1)", "select_all/" + n,
                          "read_records/" + n, select_all_limit});
        counts.push_back({"bytes the log-on keeps per record beyond reading at " + n + " records",
                          "log_on_and_find/" + n, bw_bytes_kept_per_record, bytes_kept_limit, "read_records/" + n});
        counts.push_back({"pages of memory the log-on touches first per record at " + n + " records",
                          "log_on_and_find/" + n, bw_touched_pages_per_record, touched_pages_limit});
        counts.push_back({"pages of memory reading touches first per record at " + n + " records (for comparison)",
                          "read_records/" + n, bw_touched_pages_per_record});
        ratios.push_back({"a scroll through every row over reading at " + n + " records (aim: 100,000 rows in 20 s)",
                          "scroll/" + n, "read_records/" + n,
                          by_size(size, scroll_limit, scroll_limit_below_100000)});
        ratios.push_back({"the last hundred page steps over the first hundred at " + n + " records (aim: at most 1.5)",
                          "last_page_steps/" + n, "first_page_steps/" + n, steps_limit});
        ratios.push_back({"a sort by every column each way over reading at " + n + " records (aim: a seventh)",
                          "sort/" + n, "read_records/" + n, sort_limit});
        for (const char *after : {"scroll", "sort", "find"}) {
            const std::string what = std::string(after) + "/" + n;
            counts.push_back({"bytes " + what + " keeps per record", what, bw_bytes_kept_per_record, bytes_kept_limit});
            counts.push_back({"pages of memory " + what + " touches first per record", what,
                              bw_touched_pages_per_record, touched_pages_limit});
        }
        counts.push_back({"widgets in the rows after scroll/" + n + " per row in sight", "scroll/" + n,
                          "row_widgets_per_row_in_sight", row_widgets_limit});
    }
    benchmark::RegisterBenchmark("construction", construction)->Unit(benchmark::kMillisecond);
    std::map<long long, std::unique_ptr<logged_on_page>> pages;
    logged_on_pages = &pages;
    std::map<long long, std::unique_ptr<logged_on_page>> shown;
    shown_pages = &shown;
    int count = int(arguments.size());
    return bw_run_benchmarks(count, arguments.data(), ratios, counts);
}
