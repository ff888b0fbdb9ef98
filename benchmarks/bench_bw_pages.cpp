// The pages besides content and users at a large station (--records=N for
// another number than 10,000), each against reading the records it reads:
// - the accounts page's log-on and find over 10,000 accounts;
// - the user groups page's log-on and find over 10,000 groups and 10,000
//   accounts;
// - the reports page's menus filled from 10,000 content records;
// - the home page with 1,000 live attempts on view taking a burst of 1,000
//   live-result updates (--attempts=N), its CPU time per burst.
// Aim: the accounts log-on at most two and a half times the reading, the
// user groups' and reports' at most twice, in the fastest round (the first
// round of a fresh process, which also pays for the process's own first
// steps, is held to the limits below), each keeping under 400 bytes per record
// beyond what plain reading keeps and touching fewer than 0.1 pages of fresh
// memory per record (per group for the user groups, which read as many
// accounts beside them); the burst under 1 s of CPU. With --guard (ctest runs
// it at 10,000 and at 100,000) a log-on past those fails.
#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <tuple>
#include <memory>
#include <utility>
#include <vector>

#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/analysis/bw_page_analysis.h"
#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw_bench.h"
#include "bw_bench_page.h"
#include "bw_test.h"

namespace {
long long record_count = 10000;
// The limits of the guard's fastest round: above the aims (accounts two and
// a half times the reading, user groups and reports twice), which a quiet
// machine meets, by the margin a busy one takes from the ratio; a page that
// keeps a second copy of its records, or works on every row for every row,
// still passes them. What keeps the aims is guarded by the counts below,
// which no load moves.
// At 10,000 records the reading, one pass of the cipher a record, is so
// quick that the rows' own work weighs more beside it.
double accounts_limit()
{
    return record_count >= 100000 ? 3 : 4;
}
double user_groups_limit()
{
    return record_count >= 100000 ? 2 : 2.5;
}
const double reports_limit = 3;
// The first round in a fresh process, which also pays for the process's own
// first steps: at 100,000 records; at fewer, where those steps weigh more
// beside the reading, where the first round stands with a margin.
double accounts_first_limit()
{
    return record_count >= 100000 ? 3 : 4.5;
}
double user_groups_first_limit()
{
    return record_count >= 100000 ? 2 : 3;
}
const double reports_first_limit = 3;
// A page keeps of each record the fields its rows and menus show, and
// touches little fresh memory for them.
const double bytes_kept_limit = 400;
const double touched_pages_limit = 0.1;
int attempt_count = 1000;
QString folder;
bw_string shipped_texts;

const QString user = QStringLiteral("<bwid>u-1</bwid><account_id>ac-1</account_id>");
const QString settings = QStringLiteral(
    "<date_format_long_no_day>d MMMM yyyy</date_format_long_no_day><date_format_time_only>hh:mm</date_format_time_only>"
    "<user_title>Candidate</user_title><tutor_title>Tutor</tutor_title>"
    "<learning_manager_title>Learning manager</learning_manager_title>"
    "<database_manager_title>Database manager</database_manager_title><super_user_title>Super user</super_user_title>"
    "<show_live_button>2</show_live_button><show_status_button>2</show_status_button><db_type>1</db_type>"
    "<can_force_finish>2</can_force_finish>");

QString page_spec(const char *key)
{
    return shipped_texts.get_string(QLatin1String(key)) + QStringLiteral("<application_title>")
           + shipped_texts.get_string(QStringLiteral("application_title")) + QStringLiteral("</application_title>");
}

std::unique_ptr<bw_table> open_table(const char *name, const char *prefix)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
    QDir().mkpath(path);
    return std::make_unique<bw_table>(nullptr, path, 100, QLatin1String(prefix), et_encrypted);
}

// A table of the given records, written in one batch.
void fill(const char *name, const char *prefix, const std::function<QString(long long)> &record)
{
    auto table = open_table(name, prefix);
    table->begin_batch();
    for (long long i = 0; i < record_count; ++i)
        table->amend_record(record(i));
    table->end_batch();
}

// Records of the size and shape a station's are.
void make_tables()
{
    fill("accounts", "ac", [](long long i) {
        return QStringLiteral("<bwid>ac-%1</bwid><name>Account %1</name><status>1</status><id_number>ID%1</id_number>"
                              "<expiry>20991231</expiry><maximum_users>500</maximum_users>"
                              "<maximum_logged_on_users>50</maximum_logged_on_users><maximum_results>10000"
                              "</maximum_results><number_of_results>%2</number_of_results><number_of_users>%3"
                              "</number_of_users><notes>An account kept to measure the pages, number %1.</notes>")
            .arg(i)
            .arg(i % 977)
            .arg(i % 499);
    });
    fill("usergroups", "ug", [](long long i) {
        return QStringLiteral("<bwid>ug-%1</bwid><name>Group %1</name><status>%2</status><account_id><a>ac-%3</a>"
                              "</account_id><description>A group kept to measure the pages, number %1.</description>"
                              "<linked_content><c>c-%4</c><c>c-%5</c></linked_content>")
            .arg(i)
            .arg(i % 7 == 0 ? 0 : 1)
            .arg(i % 50)
            .arg(i % 100)
            .arg(i % 100 + 1);
    });
    fill("content_records", "c", [](long long i) {
        return QStringLiteral("<bwid>c-%1</bwid><name>Content number %1</name><c_type>%2</c_type><status>%3</status>"
                              "<description>A piece of content used to measure the page, number %1.</description>"
                              "<account_id><a>ac-%4</a></account_id><sort_order>50</sort_order>"
                              "<candidate_access><available>yes</available></candidate_access>")
            .arg(i)
            .arg(i % 5)
            .arg(i % 3)
            .arg(i % 20);
    });
}

void read_table(benchmark::State &state, std::initializer_list<std::pair<const char *, const char *>> tables)
{
    bool first = true;
    for (auto _ : state) {
        std::vector<std::unique_ptr<bw_table>> opened;
        for (const auto &[name, prefix] : tables)
            opened.push_back(open_table(name, prefix));
        const bw_memory_meter meter;
        long long read = 0;
        for (const std::unique_ptr<bw_table> &table : opened)
            for (qint64 row = 0; row < table->max_records; ++row)
                read += table->get_record_at(row).size();
        benchmark::DoNotOptimize(read);
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(record_count));
    }
}

void read_accounts(benchmark::State &state)
{
    read_table(state, {{"accounts", "ac"}});
}

void read_accounts_and_groups(benchmark::State &state)
{
    read_table(state, {{"accounts", "ac"}, {"usergroups", "ug"}});
}

void read_contents(benchmark::State &state)
{
    read_table(state, {{"content_records", "c"}});
}

void accounts_log_on(benchmark::State &state)
{
    bw_page_accounts page(nullptr, page_spec("accounts_spec"), QString());
    page.resize(1200, 800);
    bw_show_before_log_on(page);
    bool first = true;
    for (auto _ : state) {
        auto accounts = open_table("accounts", "ac");
        const bw_memory_meter meter;
        page.update_settings(settings, ut_super_user, user, accounts.get());
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page.account_list.size());
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(record_count));
    }
    state.counters["found_rows"] = double(page.found_table->rowCount());
}

void user_groups_log_on(benchmark::State &state)
{
    bw_page_user_groups page(nullptr, page_spec("user_groups_spec"), QString());
    page.resize(1200, 800);
    bw_show_before_log_on(page);
    bool first = true;
    for (auto _ : state) {
        auto accounts = open_table("accounts", "ac");
        auto groups = open_table("usergroups", "ug");
        const bw_memory_meter meter;
        page.update_settings(settings, ut_super_user, user, accounts.get(), groups.get(), nullptr);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page.group_list.size());
        // Per group: the accounts it reads beside them are kept in its menus.
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(record_count));
    }
    state.counters["found_rows"] = double(page.found_table->rowCount());
}

void reports_log_on(benchmark::State &state)
{
    bw_page_analysis page(nullptr, page_spec("analysis_spec"));
    bool first = true;
    for (auto _ : state) {
        auto contents = open_table("content_records", "c");
        const bw_memory_meter meter;
        page.update_db_settings(settings, user, ut_super_user, contents.get());
        QCoreApplication::processEvents();
        if (std::exchange(first, false))
            bw_count_memory(state, meter, double(record_count));
    }
}

QString attempt(int i, int progress)
{
    return QStringLiteral("<bwid>u-%1</bwid><ruid>r-%1</ruid><udn>Candidate %1</udn><account_id>ac-1</account_id>"
                          "<exam_name>Quiz %2</exam_name><exam_status>1</exam_status><logged_in>1</logged_in>"
                          "<progress>%3.00%</progress><start_time>20260102030405</start_time>"
                          "<last_contact>20260102031405</last_contact>")
        .arg(i)
        .arg(i % 10)
        .arg(progress);
}

// The burst: one update for every attempt on view, in the order a station
// would send them as candidates answer.
void home_live_burst(benchmark::State &state)
{
    bw_page_me page(nullptr, page_spec("me_spec"));
    page.resize(1200, 800);
    const QString held = settings + QStringLiteral("<service_name>Main</service_name>");
    page.own_rights->log_on(ut_super_user, QStringLiteral("<bwid>u-me</bwid>"), held);
    page.update_db_settings(held);
    page.page_list = QStringList{"page_me", "page_content", "page_users"};
    page.display_main_screen();
    page.show();
    QString list = QStringLiteral("<lrs>");
    for (int i = 0; i < attempt_count; ++i)
        list += QStringLiteral("<live_result_summary>") + attempt(i, 1) + QStringLiteral("</live_result_summary>");
    page.data_available_slot(QStringLiteral("live_result_info"), list + QStringLiteral("</lrs><prs></prs>"));
    QCoreApplication::processEvents();
    QStringList updates;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < attempt_count; ++i)
            updates << attempt((i * 7919) % attempt_count, 10 + round);
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < attempt_count; ++i)
            page.data_available_slot(QStringLiteral("live_result_summary_update"),
                                     updates.at(round * attempt_count + i));
        QCoreApplication::processEvents();
        round = 1 - round;
    }
    state.counters["attempts"] = double(page.live_results.size());
}
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            record_count = std::max(10LL, std::atoll(argv[i] + 10));
        else if (std::strncmp(argv[i], "--attempts=", 11) == 0)
            attempt_count = std::max(1, std::atoi(argv[i] + 11));
        else
            arguments.push_back(argv[i]);
    }
    folder = bw_bench_data_folder();
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no built specification\n");
        return 1;
    }
    shipped_texts = bw_string(bw_test::decipher(file.readAll()));
    std::printf("%lld accounts, groups and contents; %d live attempts\n", record_count, attempt_count);
    if (!bw_bench_data_made())
        make_tables();
    for (const auto &[name, function] :
         std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>>{
             {"read_accounts", read_accounts},
             {"accounts_log_on", accounts_log_on},
             {"read_accounts_and_groups", read_accounts_and_groups},
             {"user_groups_log_on", user_groups_log_on},
             {"read_contents", read_contents},
             {"reports_log_on", reports_log_on}})
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("home_live_burst", home_live_burst)->Unit(benchmark::kMillisecond);
    std::vector<bw_count> counts;
    for (const auto &[page, log_on, read] :
         std::initializer_list<std::tuple<const char *, const char *, const char *>>{
             {"accounts", "accounts_log_on", "read_accounts"},
             {"user groups", "user_groups_log_on", "read_accounts_and_groups"},
             {"reports", "reports_log_on", "read_contents"}}) {
        counts.push_back({std::string("bytes the ") + page + " log-on keeps per record beyond reading", log_on,
                          bw_bytes_kept_per_record, bytes_kept_limit, read});
        counts.push_back({std::string("pages of memory the ") + page + " log-on touches first per record", log_on,
                          bw_touched_pages_per_record, touched_pages_limit});
        counts.push_back({std::string("pages of memory reading for the ") + page
                              + " touches first per record (for comparison)",
                          read, bw_touched_pages_per_record});
    }
    int count = int(arguments.size());
    return bw_run_benchmarks(count, arguments.data(),
                             {{"accounts log-on over reading (aim: at most 2.5)", "accounts_log_on", "read_accounts",
                               accounts_limit(), false, accounts_first_limit()},
                              {"user groups log-on over reading (aim: at most 2)", "user_groups_log_on",
                               "read_accounts_and_groups", user_groups_limit(), false, user_groups_first_limit()},
                              {"reports menus over reading (aim: at most 2)", "reports_log_on", "read_contents",
                               reports_limit, false, reports_first_limit}},
                             counts);
}
