#include <QScrollArea>
#include <QWindow>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "content_window_fixture.h"

// The content page's results tab and change history in the real main window
// against the stand-in station, on the shipped texts. BW_CONTENT_PNG_DIR
// names a folder for pictures of the tab.
class test_bw_page_content_results_window : public QObject
{
    Q_OBJECT

private slots:
    void results_history_and_groups_of_a_shown_record();
};

using namespace content_window;

namespace {

// Searches all descendants of the page for an exact label and takes the first match. It gives null
// when none matches, so check the result before clicking.
QPushButton *button_labelled(QWidget *page, const QString &text)
{
    for (QPushButton *button : page->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Flattens each row to one string, so a check can look for a cell without knowing its column.
// Cells "admin", none and "Description" become "admin |  | Description".
QStringList history_rows(QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        // A cell that was never filled has no item; it becomes an empty text, so the later cells
        // keep their place in the row.
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

}  // namespace

void test_bw_page_content_results_window::results_history_and_groups_of_a_shown_record()
{
    // Declared before the window fixture, so it is destroyed after it and the window never
    // outlives the station it talks to.
    bw_test::station station;
    QVERIFY(station.started());
    // An exam published twice, the second version current, and a user group
    // that takes it.
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-9</bwid><name>Station exam</name><c_type>1</c_type><status>1</status>"
                                          "<description>Before</description><account_id><a>ac-1</a></account_id>"
                                          "<version0>v1</version0><version1>v2</version1><current_version>1</current_version>")));
    // The group is tied to the exam by c-9 in its linked_content, the bwid of the record above.
    QVERIFY(station.create(QStringLiteral("usergroups"),
                           QStringLiteral("<bwid>ug-9</bwid><name>Evening class</name><status>1</status>"
                                          "<account_id><a>ac-1</a></account_id><linked_content><c>c-9</c></linked_content>")));
    station_window fixture;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw4editor *window = fixture.window.get();
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    // Labels are looked up in the page's own texts, so rewording a shipped text does not break the
    // checks below.
    const bw_string &texts = page->spec;

    QVERIFY(show_found(page, QStringLiteral("station exam"), QStringLiteral("Station exam")));

    // A change saved on the station stands in the record's history.
    page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
    page->individual_description.text_edit->setPlainText(QStringLiteral("After"));
    QTest::mouseClick(page->individual_save_button, Qt::LeftButton);
    // The save must have reached the station before the history is opened, or the history could be
    // asked for before there is a change to list.
    QTRY_VERIFY(station.received().contains(QStringLiteral("editor_content_change")));
    QVERIFY(page->individual_history_button->isVisibleTo(page));
    QTest::mouseClick(page->individual_history_button, Qt::LeftButton);
    QTableWidget *history = page->individual_change_history.history_table;
    // The row count is tested first, because first() on an empty list is not allowed while the
    // rows are still on their way.
    QTRY_VERIFY(history->rowCount() == 1 && history_rows(history).first().contains(QStringLiteral("admin")));
    QVERIFY2(history_rows(history).first().contains(QStringLiteral("| Description")), qPrintable(history_rows(history).join('\n')));
    QVERIFY(station.received().contains(QStringLiteral("send_change_history")));

    // The groups that take the record, in a window of their own.
    QPushButton *groups = button_labelled(page, texts.get_string(QStringLiteral("individual_show_user_groups_button_label")));
    QVERIFY(groups);
    QTest::mouseClick(groups, Qt::LeftButton);
    QVERIFY(page->linked_user_groups_list && page->linked_user_groups_list->isWindow());
    QCOMPARE(page->linked_user_groups_list->count(), 1);
    QCOMPARE(page->linked_user_groups_list->item(0)->text(), QStringLiteral("Evening class"));
    // It stands at the editor's window, and above it: a click on the page
    // no longer hides it behind.
    QCOMPARE(page->linked_user_groups_list->pos(), window->pos());
    // windowHandle() is null until a native window exists, and the next line calls through it.
    QVERIFY(page->linked_user_groups_list->windowHandle());
    QCOMPARE(page->linked_user_groups_list->windowHandle()->transientParent(), window->windowHandle());
    if (const QString folder = qEnvironmentVariable("BW_CONTENT_PNG_DIR"); !folder.isEmpty()) {
        QTest::qWait(200);
        page->linked_user_groups_list->grab().save(folder + QStringLiteral("/results_linked_groups.png"));
    }
    page->linked_user_groups_list->hide();
    picture(window, page, bw_content_page_keys::view_tab_index, QStringLiteral("results_history"));

    // The results summary: eight panels filled from the station's figures.
    page->content_tabs->setCurrentIndex(bw_content_page_keys::results_tab_index);
    QCOMPARE(page->results_title->text(), QStringLiteral("Station exam"));
    // Selecting an entry is what asks the station: entry 1 is the summary, entry 2 further down
    // the question analysis.
    page->report_selector->setCurrentIndex(1);
    const QString analysed = texts.get_string(QStringLiteral("analysed_label")) + QLatin1Char(' ');
    QTRY_VERIFY(page->results_browser.analysed_line->text().startsWith(analysed));
    for (int i = 0; i < s_results_browser::package_count; ++i) {
        const s_results_package &package = *page->results_browser.package(i);
        QVERIFY(package.panel->isVisibleTo(page));
        QVERIFY(package.percent_correct.figure->text().endsWith(QStringLiteral(" %")));
        QCOMPARE(package.explanation->text(), QStringLiteral("Results of Station exam."));
    }
    // The bar is read only once the animation has stopped, so a bar still at its start is not
    // taken for a figure of zero.
    QTRY_COMPARE(page->results_animation->state(), QAbstractAnimation::Stopped);
    QVERIFY(page->results_browser.package_0_0.percent_correct.bar->value() > 0);
    picture(window, page, bw_content_page_keys::results_tab_index, QStringLiteral("results_summary"));

    // One set's list of results, with its links left alone.
    QTest::mouseClick(page->results_browser.package_1_2.results_button, Qt::LeftButton);
    QTRY_VERIFY(page->results_browser.package_1_2.status->text().contains(QStringLiteral("candidate")));
    // The station's text names the set, which shows that the answer is the one for the button
    // pressed; the neighbouring set must stay empty.
    QVERIFY(page->results_browser.package_1_2.status->text().contains(QStringLiteral("<p>1_2</p>")));
    QVERIFY(page->results_browser.package_1_1.status->text().isEmpty());
    // A QScrollArea holds its widget inside a viewport, hence two parents up. If the cast fails,
    // only the scrolling before the picture is skipped.
    if (auto *area = qobject_cast<QScrollArea *>(page->results_splitter->parentWidget()->parentWidget()))
        area->ensureWidgetVisible(page->results_browser.package_1_2.status);
    picture(window, page, bw_content_page_keys::results_tab_index, QStringLiteral("results_list"));

    // The question analysis: the current version first, the other below.
    page->report_selector->setCurrentIndex(2);
    const s_qa_browser &qb = page->qa_browser;
    QTRY_VERIFY(qb.explanation->text().contains(QStringLiteral("Station exam")));
    QVERIFY(qb.report_labels.at(0)->isVisibleTo(page));
    // current_version counts from zero: 1 points at version1, which the author reads as "Version
    // 2". Version0 then follows as "Version 1".
    QVERIFY(qb.report_labels.at(0)->text().contains(QStringLiteral("Version 2")));
    QCOMPARE(qb.current_handle->name, QStringLiteral("Current version (version 2)"));
    QVERIFY(qb.report_labels.at(1)->isVisibleTo(page));
    QVERIFY(qb.report_labels.at(1)->text().contains(QStringLiteral("Version 1")));
    // The exam has two versions, so the third label has nothing to show.
    QVERIFY(qb.report_labels.at(2)->isHidden());
    QVERIFY(qb.analysed_line->text().startsWith(analysed));
    picture(window, page, bw_content_page_keys::results_tab_index, QStringLiteral("results_questions"));

    // Exactly three requests, in this order: the summary, the one set whose button was pressed,
    // and the analysis. Changing tabs or taking pictures must not ask again.
    const QStringList asked = station.lines().filter(QStringLiteral("content_report "));
    QCOMPARE(asked, (QStringList{QStringLiteral("content_report results c-9 _e"), QStringLiteral("content_report results c-9 _1_2"),
                                 QStringLiteral("content_report questions c-9 _e")}));
}

BW_TEST_MAIN(test_bw_page_content_results_window)
#include "test_bw_page_content_results_window.moc"
