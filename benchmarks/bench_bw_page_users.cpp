// The users page on a station of 100,000 users (--users=N for another
// size), against reading the same records alone:
// - at log-on, the page's settings step with its find, which fills and shows
//   the users table, on a page that has shown nothing yet;
// - the page maximized and given its size back, laid out and painted;
// - a click on a heading, which sorts the whole find and lists its first.
// Aims: a log-on at most twice the reading (three times in the first round
// of a fresh process), keeping under 400 bytes per user beyond what reading
// keeps and touching fewer than 0.1 pages of fresh memory per user; a
// maximize or a sort at most eight times the reading.
// With --guard (ctest runs it at 2,000, 10,000 and 100,000 users) a maximize
// or a sort past its limit fails (2,000 users: the station where both were
// seen to hold the window; a maximize there is given a busy machine's margin
// over its aim). From 10,000 users on, a log-on past its aims fails too.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw_bench.h"
#include "bw_bench_page.h"
#include "core/crypto/bw_encrypt.h"
#include "core/store/bw_table.h"

namespace {
qint64 user_count = 100000;
// The aims: a log-on at most twice the reading, in its fastest round; a page
// keeps of each user the fields its rows show, and touches little fresh
// memory for them. The first log-on in a fresh process, which also pays for
// the process's own first steps, at most three times the reading. The
// fastest round's guard leaves a busy machine a margin over the aim; the
// counts, which no load moves, hold the aim.
const double log_on_limit = 3;
const double first_log_on_limit = 3;
const double bytes_kept_limit = 400;
const double touched_pages_limit = 0.1;
// A maximize and back, or a sort by a heading: at most eight times the reading.
const double turn_limit = 8;
// A maximize lays out and paints the page alike at any size: beside the
// reading of a small station that weighs most, and a busy machine moves the
// ratio most there. Its guard below 10,000 users leaves that margin over the
// aim; a maximize three times slower still fails it.
const double small_station_maximize_limit = 12;

const QString settings = QStringLiteral(
    "<user_title>Candidate</user_title><tutor_title>Tutor</tutor_title>"
    "<learning_manager_title>Learning manager</learning_manager_title>"
    "<database_manager_title>Database manager</database_manager_title><super_user_title>Super user</super_user_title>");

struct fixture
{
    std::unique_ptr<bw_table> users;
    // The page a maximize and a sort turn, logged on once they first need it.
    std::unique_ptr<bw_page_users> page;

    fixture()
    {
        bw_encrypt cipher;
        cipher.initialize();
        const QString folder = bw_bench_data_folder() + QStringLiteral("/users/");
        QDir().mkpath(folder);
        users = std::make_unique<bw_table>(nullptr, folder, 100, QStringLiteral("user"), et_encrypted);
        if (!bw_bench_data_made())
            make_users();
    }

    void make_users()
    {
        users->begin_batch();
        for (qint64 i = 0; i < user_count; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            QString record = QStringLiteral("<bwid>u-%1</bwid><username>user%1</username><user_type>%2</user_type>"
                                            "<status>1</status><account_id>ac-1</account_id>"
                                            "<user_groups><g>ug-1</g></user_groups><first_name>First%1</first_name>"
                                            "<last_name>Last%1</last_name><user_email_address>user%1@example.org"
                                            "</user_email_address><notes>")
                                 .arg(n)
                                 .arg(i % 50 == 0 ? 2 : 1);
            while (record.size() < 390)
                record += QStringLiteral("Notes kept by the station. ");
            users->amend_record(record + QStringLiteral("</notes>"));
        }
        users->end_batch();
    }
};

fixture *shared = nullptr;

// The records alone, as the page reads them: every row, the fields it keeps.
void read_records(benchmark::State &state)
{
    bool first = true;
    for (auto _ : state) {
        const bw_memory_meter meter;
        qint64 kept = 0;
        for (qint64 row = 0; row < shared->users->max_records; ++row) {
            const bw_string record(shared->users->get_record_at(row));
            kept += record.get_string(QStringLiteral("bwid")).size() + record.get_string(QStringLiteral("username")).size()
                    + record.get_string(QStringLiteral("first_name")).size()
                    + record.get_string(QStringLiteral("last_name")).size();
        }
        benchmark::DoNotOptimize(kept);
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(user_count));
    }
}

// Log-on settings and the find that ends them: the cached list built, the
// table filled and painted, as the event loop paints it after a log-on: once
// (a repaint before the loop's own would paint the table twice).
void log_on(bw_page_users &page)
{
    page.update_settings(settings, ut_super_user, QStringLiteral("<bwid>me</bwid>"), shared->users.get(), nullptr,
                         nullptr, nullptr);
    QCoreApplication::processEvents();
}

// On a page that has shown nothing yet.
void log_on_and_find(benchmark::State &state)
{
    bw_page_users page(nullptr, QString(), QString());
    page.resize(1200, 800);
    bw_show_before_log_on(page);
    bool first = true;
    for (auto _ : state) {
        // What the page keeps of a first log-on, and the fresh memory it takes.
        const bw_memory_meter meter;
        log_on(page);
        benchmark::DoNotOptimize(page.user_list.size());
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(user_count));
    }
}

// The page found and listed, as a maximize or a sort finds it.
void listed(benchmark::State &state)
{
    if (!shared->page) {
        shared->page = std::make_unique<bw_page_users>(nullptr, QString(), QString());
        shared->page->resize(1200, 800);
        bw_show_before_log_on(*shared->page);
    }
    if (shared->page->users_table->rowCount() == 0)
        log_on(*shared->page);
    if (shared->page->users_table->rowCount() == 0)
        state.SkipWithError("no users listed");
}

// The window maximized and given back its size: the page laid out and
// painted at each.
void maximize(benchmark::State &state)
{
    listed(state);
    bw_page_users &page = *shared->page;
    for (auto _ : state) {
        for (const QSize size : {QSize(1900, 1150), QSize(1200, 800)}) {
            page.resize(size);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            page.repaint();
            QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(page.users_table->columnWidth(2));
    }
}

// A click on the last-name heading, each turning the order round: the whole
// find sorted, its first rows listed and painted.
void sort_by_heading(benchmark::State &state)
{
    listed(state);
    QHeaderView *header = shared->page->users_table->horizontalHeader();
    const QPoint heading(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2);
    for (auto _ : state) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
        shared->page->users_table->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(shared->page->users_model->text(0, 3));
    }
}
}  // namespace

BENCHMARK(read_records)->Unit(benchmark::kMillisecond);
BENCHMARK(log_on_and_find)->Unit(benchmark::kMillisecond);
BENCHMARK(maximize)->Unit(benchmark::kMillisecond);
BENCHMARK(sort_by_heading)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--users=", 8) == 0)
            user_count = std::max(100LL, std::atoll(argv[i] + 8));
        else
            arguments.push_back(argv[i]);
    }
    int count = int(arguments.size());
    std::printf("Station of %lld users\n", user_count);
    fixture data;
    shared = &data;
    // Below 10,000 users a fresh process's own start outweighs the reading:
    // the log-on's ratios and counts are figures there.
    const bool log_on_guarded = user_count >= 10000;
    const auto guarded = [log_on_guarded](double limit) { return log_on_guarded ? limit : 0; };
    return bw_run_benchmarks(
        count, arguments.data(),
        {{"log-on and find / records alone (aim: at most 2)", "log_on_and_find", "read_records",
          guarded(log_on_limit), false, guarded(first_log_on_limit)},
         {"maximize and back / records alone (aim: at most 8)", "maximize", "read_records",
          log_on_guarded ? turn_limit : small_station_maximize_limit},
         {"sort by a heading / records alone (aim: at most 8)", "sort_by_heading", "read_records", turn_limit}},
        {{"bytes the log-on keeps per user beyond reading", "log_on_and_find", bw_bytes_kept_per_record,
          guarded(bytes_kept_limit), "read_records"},
         {"pages of memory the log-on touches first per user", "log_on_and_find", bw_touched_pages_per_record,
          guarded(touched_pages_limit)},
         {"pages of memory reading touches first per user (for comparison)", "read_records",
          bw_touched_pages_per_record}});
}
