// The users page's results column on whatever a station answers for a user's
// results: the reply is read, the cards built for every choice of the
// options, and each card opened and closed. Station texts reach the cards
// only as plain text. Input: a byte choosing the options and the card to
// open, then the reply's data.
#include "bw_fuzz.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw_test.h"

namespace {
// The seeds put this between results and not after the last: reply() joins with it, so a reply of
// one result holds none.
const QString delimiter = QStringLiteral("bw_2711_result_delim");
const QString settings = QStringLiteral(
    "<user_title>Candidate</user_title><tutor_title>Tutor</tutor_title><super_user_title>Super user</super_user_title>"
    "<date_format_long_day>dddd d MMMM yyyy, hh:mm</date_format_long_day>"
    "<colour_0><value>aaaaaa</value><label>grey</label></colour_0>"
    "<colour_1><value>00aa00</value><label>green</label></colour_1><can_cancel>3</can_cancel>"
    "<can_resurrect>3</can_resurrect>");
// The levels are numbered from 1, their colours from 0. A seed's pass_level 2 is "Pass" in
// colour_1 of the settings above, and the amended seed's manual level 1 is "Fail" in colour_0.
const QString pass_categories = QStringLiteral(
    "<pass_category><level_1><result_description>Fail</result_description><colour>0</colour></level_1>"
    "<level_2><result_description>Pass</result_description><colour>1</colour></level_2></pass_category>");

// The id fills both places of %1, so a user's username is its bwid. The account ac-1 has to be one
// that s_page puts in the accounts table.
QString user(const char *bwid, int type)
{
    return QStringLiteral("<bwid>%1</bwid><user_type>%2</user_type><status>1</status><username>%1</username>"
                          "<first_name>F</first_name><last_name>L</last_name><account_id>ac-1</account_id>")
        .arg(QLatin1String(bwid))
        .arg(type);
}

// The extra tags go in front and stay outside arg(), which binds before the plus, so a percent
// sign in them is not taken for a place to fill. The percentage is given twice, as hundredths
// (5000) and as text (50.00).
QString result(const char *ruid, const char *cid, const QString &extra = QString())
{
    return extra + QStringLiteral("<ruid>%1</ruid><cid>%2</cid><start_time>20260310100000</start_time>"
                                  "<end_time>20260310110000</end_time><percent_int>5000</percent_int>"
                                  "<percent_str>50.00</percent_str><pass_level>2</pass_level>")
                       .arg(QLatin1String(ruid), QLatin1String(cid));
}

QList<QByteArray> seeds()
{
    const QString plain = result("r-1", "c-1");
    // The explanation carries markup on purpose: "<b>late" is the text the label check at the end
    // of each run looks for, so a change here must be made there too. The amender is a user in the
    // fixture's table.
    const QString amended = result("r-2", "c-1",
                                   QStringLiteral("<percent_int_manual>7000</percent_int_manual><percent_str_manual>70.00"
                                                  "</percent_str_manual><pass_level_manual>1</pass_level_manual>"
                                                  "<amender>u-super</amender><amended_date>20260311120000</amended_date>"
                                                  "<amender_explanation><b>late</b></amender_explanation>"));
    // This one is for the course, not an exam. The pause runs from 10:30 to 10:40, inside the
    // attempt's 10:00 to 11:00.
    const QString paused = result("r-3", "c-course",
                                  QStringLiteral("<pause_info><pause><pause_time>20260310103000</pause_time></pause>"
                                                 "<resume><resume_time>20260310104000</resume_time></resume></pause_info>"
                                                 "<categories><category><cat_name>A</cat_name><score>3</score>"
                                                 "</category></categories><finish_type>3</finish_type>"));
    const QString cancelled = result("r-4", "c-2", QStringLiteral("<cancelled>1</cancelled><canceller>u-super</canceller>"
                                                                  "<cancel_date>20260312000000</cancel_date>"));
    // The user's id stands once, before the first result, and is the user the fixture's page
    // displays.
    const auto reply = [](const QStringList &results) {
        return (QStringLiteral("<bwid>u-kim</bwid>") + results.join(delimiter)).toUtf8();
    };
    // The first byte is the choice. 5 gives display type 2 (5 % 3) with cancelled results shown;
    // 0x13, which is 19, gives type 1 and opens the cancel part of each card, here on one result
    // sent twice. The last reply has a start time too large for a signed 64-bit number and the
    // lowest 32-bit integer as its percentage.
    return {QByteArray(1, '\0') + reply({plain}), QByteArray(1, '\5') + reply({plain, amended, paused, cancelled}),
            QByteArray(1, '\x13') + reply({paused, paused}), QByteArray(1, '\x22') + reply({cancelled}),
            QByteArray(1, '\x07') + QByteArrayLiteral("<bwid>u-kim</bwid><ruid>x</ruid><start_time>9999999999999999999"
                                                      "</start_time><percent_int>-2147483648</percent_int>")};
}

// The file is looked for in the working directory, so where the fuzzer is started matters: if it
// cannot be opened, the page is built on an empty specification and no error is raised here.
QString shipped_spec()
{
    QFile file(QDir::currentPath() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const bw_string texts(bw_test::decipher(file.readAll()));
    return texts.get_string(QStringLiteral("user_spec")) + texts.get_string(QStringLiteral("user_results_live_spec"));
}

// The tables' folder, which goes at exit, when the page that reads them is
// never taken down.
QTemporaryDir &table_folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The page and its tables, made once: every run gives it another reply.
struct s_page
{
    QTemporaryDir &dir = table_folder();
    // The page is given bare pointers to these tables, so they must live as long as it does.
    std::unique_ptr<bw_table> users, accounts, groups, contents;
    std::unique_ptr<bw_page_users> page;

    s_page()
    {
        // Each table gets a folder of its own under the shared temporary one, made before the
        // table is opened on it, with 100 rows to a block and the records stored plain.
        const auto table = [this](const char *name) {
            const QString folder = dir.path() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
            QDir().mkpath(folder);
            return std::make_unique<bw_table>(nullptr, folder, 100, QLatin1String(name), et_plain);
        };
        users = table("users");
        accounts = table("accounts");
        groups = table("usergroups");
        contents = table("content");
        users->amend_record(user("u-super", 5));
        users->amend_record(user("u-kim", 1));
        accounts->amend_record(QStringLiteral("<bwid>ac-1</bwid><name>Main</name>"));
        // The course links to exam c-1 and, unlike the two exams below, has no pass categories.
        contents->amend_record(QStringLiteral("<bwid>c-course</bwid><name>Course</name><c_type>0</c_type><status>1</status>"
                                              "<account_id><a>ac-1</a></account_id><linked_content><c>c-1</c>"
                                              "</linked_content>"));
        for (const char *id : {"c-1", "c-2"})
            contents->amend_record(QStringLiteral("<bwid>%1</bwid><name>Exam %1</name><c_type>1</c_type><status>1</status>"
                                                  "<account_id><a>ac-1</a></account_id>")
                                       .arg(QLatin1String(id))
                                   + pass_categories);
        // The tables are filled first, then the page is built, given its settings and tables, and
        // last told which user to show. The viewer is u-super; the results shown are u-kim's.
        page = std::make_unique<bw_page_users>(nullptr, shipped_spec(), QString());
        page->update_settings(settings, ut_super_user, user("u-super", 5), users.get(), accounts.get(), groups.get(),
                              contents.get());
        page->display_individual_user(QStringLiteral("u-kim"));
    }
};
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return bw_fuzz::initialize(argc, argv, seeds, true);
}

// The page outlives the run, so every option is set again each time; otherwise a fault could
// depend on the input before and not repeat from its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Made once and never destroyed: at exit Qt's animation timer, made after
    // it, is gone before a static page could be taken down.
    static s_page *fixture = new s_page;
    bw_page_users *page = fixture->page.get();
    bw_fuzz::reader in(data, size);
    const quint8 choice = in.byte();
    const QString reply = QString::fromUtf8(in.rest());

    page->data_available_slot(QStringLiteral("individual_results"), reply);
    // The options change with block_edits raised, and it is lowered before the explicit update,
    // which then sees all of them together.
    page->block_edits = true;
    // The remainder shares bits with the flags below, yet every mix can be reached: for any
    // setting of the higher bits, the lowest two give all three remainders.
    page->results_display_type.combo_box->setCurrentIndex(choice % 3);
    page->results_display_cancelled.check_box->setChecked(choice & 4);
    // 10 March 2026 is the day the seeds' attempts start, so they lie right at the limit; the year
    // 2000 is well before them all.
    page->results_start_date.date_edit->setDate((choice & 8) ? QDate(2026, 3, 10) : QDate(2000, 1, 1));
    page->block_edits = false;
    page->update_results_display();

    // The count is taken once, before any card is opened. With no cards the loop is skipped and
    // the label check still runs.
    const qsizetype cards = page->result_cards.size();
    for (qsizetype i = 0; i < cards; ++i) {
        const QString index = QString::number(i);
        page->individual_result_expand(index);
        if (choice & 16)
            page->individual_result_cancel_expand(index);
        // No event loop runs here to move an animation on, so it is put at its end by hand, which
        // takes the card through to its opened state before it is closed. There may be no
        // animation, hence the test.
        if (page->animation_group)
            page->animation_group->setCurrentTime(page->animation_group->duration());
        // The same call that opened the card closes it.
        page->individual_result_expand(index);
    }
    // The cards the next reply replaces go with the event loop the page would have.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Station texts are shown as plain text, never read as markup.
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->textFormat() != Qt::PlainText && label->text().contains(QLatin1String("<b>late")))
            bw_fuzz::fault("a station text reached a label as markup", label->text());
    return 0;
}
