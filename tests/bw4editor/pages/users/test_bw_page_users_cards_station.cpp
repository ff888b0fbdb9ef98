#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

// The users page in the main window, logged on to the stand-in station on
// the shipped texts: a candidate with three results is opened and the
// station's results show as cards.
class test_bw_page_users_cards_station : public QObject
{
    Q_OBJECT

private slots:
    void a_user_with_three_results();
    void amend_cancel_and_resurrect_agree_with_the_station();
};

namespace {
// The value goes in unescaped, so it may itself hold tags: element("user", "u-candidate") gives
// <user>u-candidate</user>, and a whole result record can be wrapped the same way.
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}
}

// The stand-in station holding an exam and a candidate's three attempts at
// it (one amended, one cancelled), and the main window logged on to it,
// showing the users page.
struct station_window
{
    // Members are destroyed in reverse order, so the window goes before the answerer, the folders
    // and the station it was built on. Keep the window below them.
    bw_test::station station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    bw_test::question_answerer answers{QMessageBox::Yes};
    // Empty until open() has written the profile. The dock and page pointers below point into this
    // window and own nothing.
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_page_users *page = nullptr;

    void open();
    // What a card shows of its result, for comparing two listings.
    static QStringList shown(const s_result_display &card);
    QStringList shown_cards() const;
    // Opens every card, so its rows show as a user opening it sees them.
    void open_cards();
};

// A failing QVERIFY in here returns from open() alone, so a caller has to ask
// QTest::currentTestFailed() before it uses window or page, which may still be null.
void station_window::open()
{
    QVERIFY(station.started());
    // An exam of the candidate's account with three pass levels, and the
    // candidate's three attempts at it: one amended, one cancelled.
    QVERIFY(station.create(
        QStringLiteral("content_records"),
        QStringLiteral("<bwid>c-results</bwid><name>Spring exam</name><c_type>1</c_type><status>1</status>"
                       "<account_id><a>ac-1</a></account_id><pass_category>"
                       "<level_1><result_description>Not yet</result_description><colour>3</colour></level_1>"
                       "<level_2><result_description>Pass</result_description><colour>1</colour></level_2>"
                       "<level_3><result_description>Distinction</result_description><colour>2</colour></level_3>"
                       "</pass_category>")));
    // The whole-number percentages are hundredths: 21 of 50 is 42.00 %, held as 4200. Only r-2
    // carries manual percentages beside its own, and only r-3 the cancelled mark. The pass_level
    // numbers 1 to 3 match the exam's level_1 to level_3.
    const QString results[] = {
        QStringLiteral("<ruid>r-1</ruid><cid>c-results</cid><percent_int>4200</percent_int><percent_str>42.00</percent_str>"
                       "<pass_level>1</pass_level><start_time>20260302090000</start_time><end_time>20260302094500</end_time>"
                       "<total>21</total><max>50</max><min>0</min><duration>0:45:00</duration><content_version>0</content_version>"
                       "<ip_address>127.0.0.1</ip_address><answers>1,3,2,4</answers>"),
        QStringLiteral("<ruid>r-2</ruid><cid>c-results</cid><percent_int>6800</percent_int><percent_str>68.00</percent_str>"
                       "<pass_level>2</pass_level><start_time>20260309090000</start_time><end_time>20260309093000</end_time>"
                       "<total>34</total><max>50</max><min>0</min><duration>0:30:10</duration><content_version>1</content_version>"
                       "<percent_int_manual>7000</percent_int_manual><percent_str_manual>70.00</percent_str_manual>"
                       "<amender><in_username>admin</in_username><in_first_name>Ada</in_first_name>"
                       "<in_last_name>Admin</in_last_name></amender><amended_date>20260310120000</amended_date>"
                       "<amender_explanation>Question 4 was marked wrongly</amender_explanation>"
                       "<screen_confidence>3,4,-1</screen_confidence>"
                       "<categories><category><cat_name>Reading</cat_name><cat_score>17</cat_score><cat_max>20</cat_max>"
                       "<cat_percent>85.00</cat_percent><cat_percent_int>8500</cat_percent_int></category></categories>"),
        QStringLiteral("<ruid>r-3</ruid><cid>c-results</cid><percent_int>9000</percent_int><percent_str>90.00</percent_str>"
                       "<pass_level>3</pass_level><start_time>20260311090000</start_time><end_time>20260311092000</end_time>"
                       "<cancelled>1</cancelled><cancel_date>20260311100000</cancel_date>"
                       "<canceller><in_username>admin</in_username><in_first_name>Ada</in_first_name>"
                       "<in_last_name>Admin</in_last_name></canceller>"
                       "<cancel_explanation>Sat by somebody else</cancel_explanation>"),
    };
    for (const QString &result : results)
        QVERIFY(station.command(QStringLiteral("<cmd>result</cmd>") + element(QStringLiteral("user"), QStringLiteral("u-candidate"))
                                + element(QStringLiteral("record"), result)));
    // The station's own exam and survey are of the candidate's account too:
    // without them the cards are the three attempts alone.
    for (const char *other : {"c-1", "c-2"})
        QVERIFY(station.remove(QStringLiteral("content_records"), QLatin1String(other)));

    // The profile has to lie in the data folder before the window is constructed on that same
    // folder, since the connection looked up below by name is expected to be there.
    station.write_profile(program.path(), home.data_folder());
    window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000));
    // An empty function in place of the quit, so that a call to it leaves the test process
    // running.
    window->quit_application = [] {};
    window->resize(1280, 900);
    window->show();
    // value(0) gives a null pointer for an empty list where at(0) would assert, so the check below
    // can report the missing dock.
    dock = window->docks.value(0);
    QVERIFY(dock);
    // The page is built when the log-on offers it.
    QTRY_VERIFY(dock->users_page);
    page = dock->users_page;
    bw_connect *connection = nullptr;
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
            connection = c;
    QVERIFY(connection);
    // Looks through the page's list anew at each call, so the wait below sees the exam as soon as
    // it arrives.
    const auto exam_cached = [this] {
        for (const s_users_content &content : std::as_const(page->content_list))
            if (content.bwid == QLatin1String("c-results"))
                return true;
        return false;
    };
    // Being connected is not enough, as a synchronisation may still be running. The wait takes the
    // connection, the end of the synchronisation, the page's user table and the exam together, so
    // that all hold at the same moment.
    QTRY_VERIFY(connection->state == cs_connected && !connection->sync_running && page->users_db
                                 && exam_cached());
    // The page must be the one in front, because isVisible() on its labels is false while any
    // parent is hidden.
    dock->combo_change(QStringLiteral("page_users"));
    QTRY_VERIFY(page->isVisible());
}

QStringList station_window::shown(const s_result_display &card)
{
    // A missing label and a hidden one each get a fixed word, so text left in a hidden label can't
    // make two listings differ. isHidden() tells only of the label's own state, whichever parents
    // are shown.
    const auto text = [](const QLabel *label) {
        return label ? (label->isHidden() ? QStringLiteral("(hidden)") : label->text()) : QStringLiteral("(none)");
    };
    // Each card gives exactly ten entries, with an empty string where an offer is absent, so the
    // entries of later cards keep their places.
    return {card.ruid,
            text(card.percent_label),
            text(card.pass_level_label),
            text(card.amender),
            text(card.amended_changed),
            text(card.cancelled_title),
            text(card.cancelled_by),
            text(card.cancelled_explanation),
            card.cancel_title && !card.cancel_title->isHidden() ? QStringLiteral("cancel offered") : QString(),
            card.resurrect_title && !card.resurrect_title->isHidden() ? QStringLiteral("resurrect offered") : QString()};
}

void station_window::open_cards()
{
    // Only a card whose marks title is hidden is expanded; one already open, or without that
    // title, is left as it is.
    for (int i = 0; i < page->result_cards.size(); ++i)
        if (page->result_cards.at(i).marks_title && page->result_cards.at(i).marks_title->isHidden())
            page->individual_result_expand(QString::number(i));
    page->finish_animations();
}

QStringList station_window::shown_cards() const
{
    // The cards are joined into one flat list of ten entries each. A difference reported at index
    // 12 is therefore entry 2 of the second card, its pass level.
    QStringList all;
    for (const s_result_display &card : std::as_const(page->result_cards))
        all << shown(card);
    return all;
}

void test_bw_page_users_cards_station::a_user_with_three_results()
{
    station_window f;
    f.open();
    if (QTest::currentTestFailed())
        return;
    bw_test::station &station = f.station;
    bw4editor *window = f.window.get();
    bw_page_users *page = f.page;
    page->view_button_slot(QStringLiteral("u-candidate"));
    QTRY_VERIFY(station.lines().contains(QStringLiteral("user_results u-candidate 3")));
    // The cancelled result waits for "show cancelled"; the other two show.
    QTRY_COMPARE(page->result_records.size(), 3);
    // Read without a further wait, so the cards have to be there as soon as the three records are.
    QStringList ruids;
    for (const s_result_display &card : page->result_cards)
        ruids << card.ruid;
    QCOMPARE(ruids, QStringList({"r-1", "r-2"}));
    // The station was given the answers as plain text; the page's record has to hold them as
    // qCompress packs them, byte for byte.
    QCOMPARE(page->result_records.first().bw_compressed, qCompress(QByteArray("1,3,2,4")));
    // The change is expected at once: the cards are read again on the next lines with no event
    // loop between.
    page->results_display_cancelled.check_box->setChecked(true);
    ruids.clear();
    for (const s_result_display &card : page->result_cards)
        ruids << card.ruid;
    QCOMPARE(ruids, QStringList({"r-1", "r-2", "r-3"}));
    // A reference into the page's list, good only while the list is not rebuilt. It is taken after
    // the tick box has changed the list, and the steps below only open panels.
    const s_result_display &amended = page->result_cards.at(1);
    // The manual 70.00 is shown in place of the attempt's own 68.00, and the star marks it as
    // amended.
    QCOMPARE(amended.percent_label->text(), QStringLiteral("70.00* %"));
    QCOMPARE(amended.pass_level_label->text(), QStringLiteral("Pass"));
    QCOMPARE(amended.amender->text(), QStringLiteral("Ada Admin (admin)"));
    QCOMPARE(page->result_cards.at(2).cancelled_title->text(), page->spec.get_string(QStringLiteral("cancelled_title")));
    // The start time 20260302090000 is expected as the same clock time, Monday 2 March 2026, 09:00
    // in English.
    QCOMPARE(page->result_cards.at(0).date_label->text(),
             QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toString(QStringLiteral("dddd d MMMM yyyy, hh:mm")));

    // Open the amended card and the cancel panel of the first.
    page->individual_result_expand(QStringLiteral("1"));
    // Cards are named by their place in the list, written as text, and not by their result id: "0"
    // is r-1 here.
    page->individual_result_expand(QStringLiteral("0"));
    page->individual_result_cancel_expand(QStringLiteral("0"));
    // The panels open by animation, so visibility is checked only once the group has stopped.
    QTRY_VERIFY(page->animation_group->state() == QAbstractAnimation::Stopped);
    QVERIFY(amended.marks_title->isVisible());
    QVERIFY(page->result_cards.at(0).cancel_explanation->isVisible());
    QVERIFY(amended.amended_changed->isVisible());
    // The panels' own sentences and links are shown whole, not cut short.
    page->individual_result_expand(QStringLiteral("2"));
    page->individual_result_resurrect_expand(QStringLiteral("2"));
    QTRY_VERIFY(page->animation_group->state() == QAbstractAnimation::Stopped);
    const s_result_display &first = page->result_cards.at(0);
    const s_result_display &cancelled = page->result_cards.at(2);
    // A braced list needs one element type, hence data() on the guarded pointers and the casts of
    // the two links to QLabel.
    for (QLabel *label : {first.cancel_explanation_text.data(), static_cast<QLabel *>(first.cancel_link.data()),
                          cancelled.resurrect_explanation_text.data(),
                          static_cast<QLabel *>(cancelled.resurrect_link.data())}) {
        QVERIFY(label && label->isVisible());
        // The cast gives null for a plain label, which passes the next check; the width check
        // below still applies to it.
        auto *name = qobject_cast<bw_name_label *>(label);
        QVERIFY2(!name || !name->elided(), qPrintable(label->text()));
        // A label has to be as wide as its text set on one line, unless it wraps: 240 pixels of
        // text in a label of 200 pass only with word wrap on.
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()) || label->wordWrap(),
                 qPrintable(label->text()));
    }

    // Pictures are taken only when the variable names a folder; no check depends on them, and
    // other runs skip the waits too.
    const QString pictures = qEnvironmentVariable("BW_TEST_PICTURES");
    if (!pictures.isEmpty()) {
        window->grab().save(pictures + QStringLiteral("/users_result_cards.png"));
        for (QScrollArea *area : page->findChildren<QScrollArea *>())
            if (area->widget() && area->widget()->isAncestorOf(amended.card))
                area->ensureWidgetVisible(page->result_cards.at(2).card);
        QTest::qWait(100);
        window->grab().save(pictures + QStringLiteral("/users_result_cards_amended.png"));
        // The larger of each dimension is taken: a hint of 900 by 500 would give 900 by 600.
        window->resize(window->minimumSizeHint().expandedTo(QSize(800, 600)));
        QTest::qWait(200);
        window->grab().save(pictures + QStringLiteral("/users_result_cards_small.png"));
    }
    window->close();
}

// Amend one result, cancel another and resurrect it: each reply changes its
// card in place, and the cards built from the station's results when the
// user is opened again show the same.
void test_bw_page_users_cards_station::amend_cancel_and_resurrect_agree_with_the_station()
{
    station_window f;
    f.open();
    if (QTest::currentTestFailed())
        return;
    bw_page_users *page = f.page;
    page->view_button_slot(QStringLiteral("u-candidate"));
    QTRY_COMPARE(page->result_records.size(), 3);
    // Cancelled results are held back unless this is ticked, and r-2 must keep its card once it is
    // cancelled below.
    page->results_display_cancelled.check_box->setChecked(true);
    QCOMPARE(page->result_cards.size(), 3);
    f.open_cards();
    // Looked up by result id at every use, so no reference outlives a change of the list. The
    // return type is spelled out because a lambda would otherwise return a copy. An unknown id
    // gives the first card, which needs a list that is not empty; the size check above sees to
    // that.
    const auto card = [page](const char *ruid) -> const s_result_display & {
        for (const s_result_display &c : std::as_const(page->result_cards))
            if (c.ruid == QLatin1String(ruid))
                return c;
        return page->result_cards.first();
    };
    const auto index = [page](const char *ruid) {
        for (int i = 0; i < page->result_cards.size(); ++i)
            if (page->result_cards.at(i).ruid == QLatin1String(ruid))
                return QString::number(i);
        return QString();
    };
    const QString title_cancelled = page->spec.get_string(QStringLiteral("cancelled_title"));
    const QString title_resurrected = page->spec.get_string(QStringLiteral("resurrected_title"));
    // With an empty title the comparisons below would also hold for a label that was never filled.
    QVERIFY(!title_cancelled.isEmpty() && !title_resurrected.isEmpty());

    // The first attempt: amended to the second level at 55.5 %.
    QVERIFY(card("r-1").amend_pass_level && card("r-1").amend_percent && card("r-1").amend_explanation);
    // The box counts from 0, so index 1 is the exam's second level, "Pass".
    card("r-1").amend_pass_level->setCurrentIndex(1);
    card("r-1").amend_percent->setValue(55.5);
    card("r-1").amend_explanation->setText(QStringLiteral("The second question was marked wrongly"));
    page->individual_result_amend(index("r-1"));
    // The amender is the station's logged-on user.
    QTRY_VERIFY(card("r-1").amender->text().endsWith(QStringLiteral(" (admin)")));
    QVERIFY(!card("r-1").amender->isHidden());
    // Only the start is compared, since the label goes on after the number, as in "70.00* %".
    QVERIFY2(card("r-1").percent_label->text().startsWith(QStringLiteral("55.5")), qPrintable(card("r-1").percent_label->text()));
    QCOMPARE(card("r-1").pass_level_label->text(), QStringLiteral("Pass"));

    // The second attempt: cancelled, then resurrected.
    card("r-2").cancel_explanation->setText(QStringLiteral("Sat in the wrong room entirely"));
    // The argument is the card's place, the result id and a flag, joined by "bwsep": r-2 in place
    // 1 gives "1bwsepr-2bwsep1". The flag 1 cancels and 0 resurrects, and the station's lines end
    // in the same figure.
    page->individual_result_cancel_resurrect(index("r-2") + QStringLiteral("bwsepr-2bwsep1"));
    QTRY_COMPARE(card("r-2").cancelled_title->text(), title_cancelled);
    QVERIFY(!card("r-2").cancelled_title->isHidden());
    QCOMPARE(card("r-2").cancelled_explanation->text(), QStringLiteral("Sat in the wrong room entirely"));
    QVERIFY(card("r-2").cancel_title->isHidden());
    page->individual_result_cancel_resurrect(index("r-2") + QStringLiteral("bwsepr-2bwsep0"));
    QTRY_COMPARE(card("r-2").cancelled_title->text(), title_resurrected);
    // The title label now tells of the resurrection, and the offer to resurrect has to be gone.
    QVERIFY(card("r-2").resurrect_title->isHidden());
    QVERIFY(f.station.lines().contains(QStringLiteral("cancel_resurrect_result r-2 1")));
    QVERIFY(f.station.lines().contains(QStringLiteral("cancel_resurrect_result r-2 0")));

    // Taken after the last change and before the candidate is opened again, while the cards are
    // still those changed in place.
    const QStringList in_place = f.shown_cards();
    // Opened again, the cards come from the station's results alone.
    page->view_button_slot(QStringLiteral("u-candidate"));
    // The first opening already left one such line, so only a count of 2 proves that the station
    // was asked again.
    QTRY_COMPARE(f.station.lines().count(QStringLiteral("user_results u-candidate 3")), 2);
    QTRY_COMPARE(page->result_cards.size(), 3);
    // The rebuilt cards are opened as the earlier ones were, because the listing tells hidden
    // labels from shown ones.
    f.open_cards();
    QCOMPARE(f.shown_cards(), in_place);
    // The 55.5 typed into the card comes back from the station in hundredths, 5550.
    QCOMPARE(page->result_records.at(0).percent_int_manual, 5550);
    const QString pictures = qEnvironmentVariable("BW_TEST_PICTURES");
    if (!pictures.isEmpty()) {
        QTest::qWait(300);
        f.window->grab().save(pictures + QStringLiteral("/users_result_cards_after_changes.png"));
    }
    f.window->close();
}

// The class is declared in a source file, so the code moc generates for it has to be included
// here, below its definition.
BW_TEST_MAIN(test_bw_page_users_cards_station)
#include "test_bw_page_users_cards_station.moc"
