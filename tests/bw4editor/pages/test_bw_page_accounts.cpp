#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <malloc.h>
#include "bw_test_main.h"

#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw_test_rows.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "bw_test_tips.h"
#include "pages_fixture.h"

namespace {
QString account(const QString &bwid, const QString &name, const QString &extra = QString())
{
    return QStringLiteral("<bwid>%1</bwid><name>%2</name><id_number>ID-%1</id_number><status>1</status>"
                          "<expiry>21000101</expiry><maximum_users>50</maximum_users><number_of_users>7</number_of_users>"
                          "<number_of_results>11</number_of_results>%3")
        .arg(bwid, name, extra);
}

// The station's limit of listed rows: "Account 000" to "Account 299".
QStringList three_hundred_accounts()
{
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << account(QStringLiteral("ac-%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("Account %1").arg(i, 3, 10, QLatin1Char('0')));
    return many;
}

QString day(int from_today)
{
    return QDate::currentDate().addDays(from_today).toString(QStringLiteral("yyyyMMdd"));
}

QString notice(const QString &bwid, const QString &tags, const QString &data)
{
    return QStringLiteral("<bwid>") + bwid + QStringLiteral("</bwid><tags_changed>") + tags
           + QStringLiteral("</tags_changed><data_changed>") + data + QStringLiteral("</data_changed>");
}

// A page on a local table of three accounts, one of them special.
class accounts_page
{
public:
    pages_fixture::table accounts{QStringLiteral("accounts"),
                                  {account(QStringLiteral("ac-a"), QStringLiteral("Alpha")),
                                   account(QStringLiteral("ac-b"), QStringLiteral("Beta")),
                                   account(QStringLiteral("any_account"), QStringLiteral("Any account"),
                                           QStringLiteral("<special>1</special>"))}};
    bw_page_accounts page;
    pages_fixture::recorder said;

    explicit accounts_page(const QString &levels = QString())
        : page(nullptr, pages_fixture::page_spec(QStringLiteral("accounts_spec")), levels), said(&page)
    {
    }

    void log_on(int type, const QString &rights = QString(), const QString &settings = QString(),
                bw_table *table = nullptr)
    {
        page.update_settings(settings, e_user_type(type),
                             QStringLiteral("<bwid>me</bwid><account_id>ac-a</account_id><edit_rs>") + rights
                                 + QStringLiteral("</edit_rs>"),
                             table ? table : accounts.get());
    }

    // Station notices as the connection hands them on: those of accounts
    // stored in the local table first, then told to the page.
    void station_change(const QStringList &types, const QStringList &notices)
    {
        for (qsizetype i = 0; i < qMin(types.size(), notices.size()); ++i)
            if (types.at(i) == QLatin1String("accounts"))
                pages_fixture::store_notice(accounts.get(), notices.at(i));
        page.update_data(types, notices);
    }

    int found_row(const QString &bwid) const
    {
        for (int row = 0; row < page.found_table->rowCount(); ++row)
            if (page.found_model->text(row, 0) == bwid)
                return row;
        return -1;
    }

    void view(const QString &bwid)
    {
        QMetaObject::invokeMethod(&page, "view_button_slot", Q_ARG(QString, bwid));
    }

    // The page in an active window, logged on as a super user.
    bool shown_logged_on()
    {
        page.show();
        if (!QTest::qWaitForWindowActive(&page))
            return false;
        log_on(ut_super_user);
        return true;
    }

    static void type(const bw_widget &row, const QString &typed)
    {
        row.line_edit->setText(typed);
        emit row.line_edit->textEdited(typed);
    }
};

// The file dialog answers with one path for as long as the object lives.
class chosen_file
{
public:
    explicit chosen_file(const QString &path) : previous(bw_dialog_hooks::open_files)
    {
        bw_dialog_hooks::open_files = [path](QWidget *, const QString &, const QString &, const QString &, bool) {
            return QStringList{path};
        };
    }
    ~chosen_file() { bw_dialog_hooks::open_files = previous; }

private:
    bw_dialog_hooks::files_hook previous;
};

QByteArray image_bytes(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
}  // namespace

class test_bw_page_accounts : public QObject
{
    Q_OBJECT

private slots:
    void built_from_shipped_texts();
    void levels_and_rights_data();
    void levels_and_rights();
    void expiry_cells_data();
    void expiry_cells();
    void a_log_on_reads_numbers_as_a_record_does_data();
    void a_log_on_reads_numbers_as_a_record_does();
    void the_expiry_editor_shows_the_cells_form();
    void the_expiry_cell_tells_a_day_it_cannot_read();
    void no_details_cell_is_drawn_chosen_when_the_page_opens();
    void view_edits_and_save();
    void a_field_left_shows_what_the_save_sends_data();
    void a_field_left_shows_what_the_save_sends();
    void the_heading_shows_the_name_being_typed();
    void a_typed_expiry_is_what_the_save_sends_data();
    void a_typed_expiry_is_what_the_save_sends();
    void an_empty_expiry_s_calendar_opens_at_this_month();
    void a_page_closed_while_a_name_is_typed();
    void shown_account_found_again();
    void a_station_change_under_an_edit_is_a_conflict_data();
    void a_station_change_under_an_edit_is_a_conflict();
    void find_data();
    void find();
    void create_data();
    void create();
    void notices();
    void global_edit();
    void logo_and_icon();
    void a_logo_or_icon_change_the_queue_refuses_changes_nothing_shown();
    void the_queue_holds_each_account_s_limits();
    void expiry_editor_follows_its_account_when_sorted();
    void a_year_is_typed_into_the_expires_cell();
    void logo_and_icon_files_are_bounded();
    void a_logo_past_one_pictures_limit_shows_none_and_stays_stored();
    void view_buttons_come_with_the_rows_in_sight();
    void listed_rows_make_no_object_each();
    void against_the_station();
};

void test_bw_page_accounts::built_from_shipped_texts()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    for (int tab = 0; tab < page.tab_widget->count(); ++tab)
        QVERIFY(!page.tab_widget->tabText(tab).isEmpty());
    for (const bw_widget *row :
         {&page.find_acn_name, &page.find_acn_id_number, &page.find_acn_status, &page.find_acn_any_text,
          &page.global_edit_what_to_change, &page.individual_name, &page.individual_id_number, &page.individual_status,
          &page.individual_expiry, &page.individual_max_users, &page.individual_max_logged_on_users,
          &page.individual_max_results, &page.individual_numer_of_users, &page.individual_numer_of_results,
          &page.individual_service_display_name, &page.create_import_end_date})
        QVERIFY2(row->caption && !row->caption->text().isEmpty(), qPrintable(row->spec.text));
    for (const QPushButton *button : {page.find_button, page.save_button, page.previous_button, page.next_button,
                                      page.individual_save_button, page.history_button, page.import_button,
                                      page.create_button, page.logo_button, page.icon_button,
                                      page.global_edit_change_button.push_button.data()})
        QVERIFY(!button->text().isEmpty());
    QCOMPARE(page.found_table->columnCount(), 8);
    QCOMPARE(page.create_table->columnCount(), 6);
    QCOMPARE(page.create_table->rowCount(), 1);
    QCOMPARE(page.individual_numer_of_users.text_label->textFormat(), Qt::PlainText);
    QCOMPARE(page.icon_label->textFormat(), Qt::PlainText);
    QVERIFY(page.logo_button->isHidden());
    QVERIFY(!page.individual_change_history.tag_names.isEmpty());
}

void test_bw_page_accounts::levels_and_rights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("highest");
    QTest::addColumn<bool>("may_change");
    QTest::addColumn<int>("new_accounts_period");
    QTest::addColumn<int>("end_days");

    QTest::newRow("super user held back") << 5 << QStringLiteral("<cannot_edit_accounts>1</cannot_edit_accounts>") << 2
                                          << true << 5 << 5;
    QTest::newRow("database manager held back")
        << 4 << QStringLiteral("<cannot_edit_accounts>1</cannot_edit_accounts>") << 1 << false << 4 << 365;
    QTest::newRow("database manager, global") << 4 << QStringLiteral("<global_edit>1</global_edit>") << 2 << true << 0
                                              << 365;
    QTest::newRow("read only") << 4 << QStringLiteral("<read_only>1</read_only>") << 1 << false << 30 << 30;
}

// Saved levels clamped to what the user may reach, the rights on the create
// and save controls and in the queue, and the default expiry of new accounts.
void test_bw_page_accounts::levels_and_rights()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(int, highest);
    QFETCH(bool, may_change);
    QFETCH(int, new_accounts_period);
    QFETCH(int, end_days);
    accounts_page fixture(QStringLiteral("<account_dl><find_advanced_detail>5</find_advanced_detail>"
                                         "<individual_display_level>1</individual_display_level></account_dl>"));
    bw_page_accounts &page = fixture.page;
    QCOMPARE(page.find_advanced_detail, 1);
    QCOMPARE(page.individual_display_level, 1);
    QVERIFY(!page.logo_button->isHidden());
    fixture.log_on(type, rights,
                   QStringLiteral("<new_accounts_period>%1</new_accounts_period>").arg(new_accounts_period));
    QCOMPARE(page.find_max_detail, highest);
    QCOMPARE(page.find_advanced_detail, highest);
    QCOMPARE(page.global_edit_line->isHidden(), highest < 2);
    QCOMPARE(page.found_table->isColumnHidden(1), highest < 2);
    QCOMPARE(page.create_import_end_date.date_edit->date(), QDate::currentDate().addDays(end_days));
    // Every level fits the main window's smallest view.
    QVERIFY2(page.minimumSizeHint().width() <= 720, qPrintable(QString::number(page.minimumSizeHint().width())));
    for (QWidget *control : {static_cast<QWidget *>(page.create_button), static_cast<QWidget *>(page.import_button),
                             static_cast<QWidget *>(page.create_table), static_cast<QWidget *>(page.save_button),
                             static_cast<QWidget *>(page.individual_save_button)})
        QCOMPARE(control->testAttribute(Qt::WA_ForceDisabled), !may_change);
    page.add_change_to_queue(QStringLiteral("ac-a"), QStringLiteral("id_number"), QStringLiteral("X-1"));
    QCOMPARE(page.change_queue.size(), may_change ? 1 : 0);
    bw_change_queue::add(page.change_queue, QStringLiteral("ac-a"), QStringLiteral("maximum_users"), QStringLiteral("9"));
    QCOMPARE(page.check_for_save(false), may_change);
    QCOMPARE(fixture.said.sent.size(), may_change ? 1 : 0);

    const bw_string stored(bw_string(page.find_display_level()).get_string(QStringLiteral("account_dl")));
    QCOMPARE(stored.get_int(QStringLiteral("find_advanced_detail"), -1), highest);
    page.clear();
    QCOMPARE(page.find_advanced_detail, 0);
    QCOMPARE(page.individual_display_level, 0);
    QVERIFY(page.logo_button->isHidden());
}

void test_bw_page_accounts::expiry_cells_data()
{
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("tip");

    const auto dashed = [](const QString &digits) {
        return digits.left(4) + QLatin1Char('-') + digits.mid(4, 2) + QLatin1Char('-') + digits.mid(6);
    };
    QTest::newRow("yesterday") << day(-1) << dashed(day(-1)) << "#ff8888" << "expired_tooltip";
    QTest::newRow("today") << day(0) << dashed(day(0)) << "#ffff00" << "about_to_expire_tooltip";
    QTest::newRow("in 39 days") << day(39) << dashed(day(39)) << "#ffff00" << "about_to_expire_tooltip";
    QTest::newRow("in 40 days") << day(40) << dashed(day(40)) << "transparent" << "";
    QTest::newRow("too short") << "202612" << "" << "#ff8888" << "expired_tooltip";
    // The station's own account has no expiry, and nothing to pass.
    QTest::newRow("none") << "" << "" << "transparent" << "";
}

// The found table's expiry column, by the search and by a change notice.
void test_bw_page_accounts::expiry_cells()
{
    QFETCH(QString, expiry);
    QFETCH(QString, shown);
    QFETCH(QString, colour);
    QFETCH(QString, tip);
    accounts_page fixture;
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-a"), QStringLiteral("Alpha"))
                                             .replace(QStringLiteral("21000101"), expiry));
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-c"), QStringLiteral("Charlie"))
                                             .replace(QStringLiteral("21000101"), day(-1)));
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    const auto check = [&](int row) {
        const QModelIndex cell = page.found_model->index(row, 6);
        QCOMPARE(page.found_model->text(row, 6), shown);
        const QColor background = cell.data(Qt::BackgroundRole).value<QBrush>().color();
        QCOMPARE(background.alpha() == 0 ? QStringLiteral("transparent") : background.name(), colour);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), tip.isEmpty() ? QString() : page.text(tip));
    };
    check(fixture.found_row(QStringLiteral("ac-a")));
    // The same expiry arriving by notice on another account.
    fixture.station_change({QStringLiteral("accounts")},
                     {notice(QStringLiteral("ac-b"), QStringLiteral("<tag>expiry</tag>"),
                             QStringLiteral("<expiry>") + expiry + QStringLiteral("</expiry>"))});
    check(fixture.found_row(QStringLiteral("ac-b")));
    // The same expiry chosen in the cell's date editor, on an account that
    // had expired: the cell looks as the date it now shows.
    if (const QDate chosen = QDate::fromString(expiry, QStringLiteral("yyyyMMdd")); chosen > QDate::currentDate()) {
        QMetaObject::invokeMethod(&page, "user_cell_clicked", Q_ARG(int, fixture.found_row(QStringLiteral("ac-c"))),
                                  Q_ARG(int, bw_page_accounts::col_expiry));
        QVERIFY(page.cell_editor);
        page.cell_editor->setDate(chosen);
        check(fixture.found_row(QStringLiteral("ac-c")));
    }
}

void test_bw_page_accounts::a_log_on_reads_numbers_as_a_record_does_data()
{
    QTest::addColumn<QString>("value");
    for (const char *value : {"7", "007", "0", "-12", "-0", "-", "", "+5", " 5", "5 ", "12a", "1-2", "--3",
                              "999999999999999999", "-999999999999999999", "9223372036854775807",
                              "9223372036854775808", "-9223372036854775808", "0x10", "\u0661\u0662"})
        QTest::newRow(value) << QString::fromUtf8(value);
}

// A log-on reads thousands of numbers from records' bytes: each as the
// record itself reads it, the wrong and the too large included.
void test_bw_page_accounts::a_log_on_reads_numbers_as_a_record_does()
{
    QFETCH(QString, value);
    accounts_page fixture;
    fixture.accounts.store->amend_record(
        account(QStringLiteral("ac-a"), QStringLiteral("Alpha"))
            .replace(QStringLiteral("<number_of_users>7<"), QStringLiteral("<number_of_users>") + value + '<'));
    fixture.log_on(ut_super_user);
    const bw_account_list &list = fixture.page.account_list;
    const qsizetype at = list.index_of(u"ac-a");
    QVERIFY(at >= 0);
    QCOMPARE(list.numbers(at).number_of_users, bw_string::to_int(value, 0));
}

// The date editor opened in an expiry cell writes the date as the cell does.
void test_bw_page_accounts::the_expiry_editor_shows_the_cells_form()
{
    accounts_page fixture;
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-a"), QStringLiteral("Alpha"))
                                             .replace(QStringLiteral("21000101"), QStringLiteral("20991214")));
    bw_page_accounts &page = fixture.page;
    page.show();
    fixture.log_on(ut_super_user);
    const int row = fixture.found_row(QStringLiteral("ac-a"));
    const QString shown = page.found_model->text(row, 6);
    QCOMPARE(shown, QStringLiteral("2099-12-14"));
    QMetaObject::invokeMethod(&page, "user_cell_clicked", Q_ARG(int, row), Q_ARG(int, 6));
    auto *editor = qobject_cast<QDateEdit *>(page.found_table->cellWidget(row, 6));
    QVERIFY(editor);
    QCOMPARE(editor->text(), shown);
    // And so does the view's expiry row.
    fixture.view(QStringLiteral("ac-a"));
    QCOMPARE(page.individual_expiry.date_edit->text(), shown);
}

// A day typed in the expiry cell that reads as no date is told under the
// cell, whose editor stays open for it to be typed again; nothing is queued.
// A day it reads closes the editor and is queued.
void test_bw_page_accounts::the_expiry_cell_tells_a_day_it_cannot_read()
{
    // As the window sets it at its start.
    bw_date_field_set_refusal_note(pages_fixture::shipped().get_string(QStringLiteral("date_unread_note")));
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    page.show();
    fixture.log_on(ut_super_user);
    const int row = fixture.found_row(QStringLiteral("ac-a"));
    QMetaObject::invokeMethod(&page, "user_cell_clicked", Q_ARG(int, row), Q_ARG(int, 6));
    auto *editor = qobject_cast<QDateEdit *>(page.found_table->cellWidget(row, 6));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("31/13"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(page.found_table->cellWidget(row, 6), editor);
    const QLabel *note = bw_refusal::limit_note(editor);
    QVERIFY(note && note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("\"31/13\"")), qPrintable(note->text()));
    QString waiting;
    QVERIFY(!bw_change_queue::queued_value(page.change_queue, QStringLiteral("ac-a"), QStringLiteral("expiry"), waiting));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("2099-03-15"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!page.found_table->cellWidget(row, 6));
    QVERIFY(bw_change_queue::queued_value(page.change_queue, QStringLiteral("ac-a"), QStringLiteral("expiry"), waiting));
    QCOMPARE(waiting, QStringLiteral("20990315"));
}

// The page opens with no cell of its table drawn as chosen: the keyboard,
// moving on from the find fields, lands on no widget of the table's rows,
// and a select-all takes no details cell; in the table the keys reach a
// row's details button, and a Space on it shows the row's record.
void test_bw_page_accounts::no_details_cell_is_drawn_chosen_when_the_page_opens()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page, bw_test::wait_ms));
    fixture.log_on(ut_super_user);
    QVERIFY(page.found_table->rowCount() > 0);
    QVERIFY(page.found_table->has_row_button(0));
    page.find_button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(page.find_button->hasFocus());
    for (int step = 0; step < 60; ++step) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->parentWidget() != page.found_table->viewport(),
                 qPrintable(QStringLiteral("step %1").arg(step)));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    page.found_table->setFocus(Qt::TabFocusReason);
    const int details = page.found_table->columnCount() - 1;
    page.found_table->setCurrentCell(0, 2);
    for (int step = 0; step < 3 * page.found_table->columnCount() && page.found_table->currentIndex().column() != details;
         ++step)
        QTest::keyClick(page.found_table, Qt::Key_Right);
    QCOMPARE(page.found_table->currentIndex().column(), details);
    const QString name = page.found_model->text(page.found_table->currentIndex().row(), 2);
    QTest::keyClick(page.found_table, Qt::Key_Space);
    QCOMPARE(page.view_title_label->text(), name);
    page.found_table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page.found_table, Qt::Key_A, Qt::ControlModifier);
    for (const QModelIndex &chosen : page.found_table->selectionModel()->selectedIndexes())
        QVERIFY(chosen.column() != details);
}

// View edits and found-table edits go out as one command; fields equal to the
// stored ones and refused names are dropped before it.
void test_bw_page_accounts::a_page_closed_while_a_name_is_typed()
{
    accounts_page fixture;
    auto page = std::make_unique<bw_page_accounts>(nullptr, pages_fixture::page_spec(QStringLiteral("accounts_spec")),
                                                   QString());
    page->show();
    QVERIFY(QTest::qWaitForWindowActive(page.get(), bw_test::wait_ms));
    page->update_settings(QString(), ut_super_user, QStringLiteral("<bwid>me</bwid><account_id>ac-a</account_id>"),
                          fixture.accounts.get());
    int row = 0;
    while (row < page->found_table->rowCount() && page->found_model->text(row, 0) != QLatin1String("ac-b"))
        ++row;
    page->found_table->edit(page->found_model->index(row, 2));
    auto *typing = page->found_table->findChild<QLineEdit *>();
    QVERIFY(typing);
    typing->setFocus();
    QTest::keyClicks(typing, QStringLiteral("Beta <b>"));
    // Closing ends the editor, which hands its text to a page already half gone.
    page.reset();
}

void test_bw_page_accounts::view_edits_and_save()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    QVERIFY(page.found_model->closed(fixture.found_row(QStringLiteral("any_account")), 2));
    fixture.view(QStringLiteral("ac-b"));
    QCOMPARE(page.view_title_label->text(), QStringLiteral("Beta"));
    QCOMPARE(page.individual_numer_of_users.text_label->text(), QStringLiteral("7"));
    QVERIFY(page.individual_status.combo_box->isEnabled());
    page.individual_max_users.spin_box->setValue(60);
    accounts_page::type(page.individual_name, QStringLiteral("alpha"));
    accounts_page::type(page.individual_service_display_name, QStringLiteral("Beta <i>school</i>"));
    // The refusal stands beside the field; saving sends nothing and opens no
    // message that would take the keys typed next: the note says it all.
    const QLabel *note = bw_refusal::note(page.individual_service_display_name.line_edit);
    QVERIFY(note);
    QCOMPARE(note->text(), page.text(QStringLiteral("angle_brackets_warning")));
    const qsizetype messages_before = fixture.said.messages.size();
    page.individual_save_button->click();
    QVERIFY(fixture.said.sent.isEmpty());
    QCOMPARE(fixture.said.messages.size(), messages_before);
    QVERIFY(bw_refusal::note(page.individual_service_display_name.line_edit));
    // Typed back to its stored (empty) text, the field refuses nothing.
    accounts_page::type(page.individual_service_display_name, QString());
    QVERIFY(!bw_refusal::note(page.individual_service_display_name.line_edit));

    page.tab_widget->blockSignals(true);
    page.tab_widget->setCurrentIndex(0);
    page.tab_widget->blockSignals(false);
    const int a = fixture.found_row(QStringLiteral("ac-a"));
    // A refused cell is told beside the table, not in the message window that
    // would take the keys typed into the next cell; the cell keeps the text
    // and nothing is saved until it is corrected.
    const qsizetype messages = fixture.said.messages.size();
    page.found_model->setData(page.found_model->index(a, 5), QStringLiteral("x</b>"), Qt::EditRole);
    QCOMPARE(fixture.said.messages.size(), messages);
    const QLabel *cell_note = bw_refusal::note(page.found_table);
    QVERIFY(cell_note);
    QCOMPARE(cell_note->text(), page.text(QStringLiteral("angle_brackets_warning")));
    QCOMPARE(page.found_model->text(a, 5), QStringLiteral("x</b>"));
    page.save_button->click();
    QVERIFY(fixture.said.sent.isEmpty());
    page.found_model->setData(page.found_model->index(a, 5), QStringLiteral("  new   id "), Qt::EditRole);
    QVERIFY(!bw_refusal::note(page.found_table));
    page.found_model->setData(page.found_model->index(a, 2), QStringLiteral("BETA"), Qt::EditRole);
    QCOMPARE(page.found_model->text(a, 2), QStringLiteral("Alpha"));
    QCOMPARE(fixture.said.messages.last(), page.text(QStringLiteral("name_not_unique_warning")));
    // An emptied name is refused naming the account by the name it keeps.
    page.found_model->setData(page.found_model->index(a, 2), QString(), Qt::EditRole);
    QCOMPARE(page.found_model->text(a, 2), QStringLiteral("Alpha"));
    QCOMPARE(fixture.said.messages.last(),
             QStringLiteral("An account's name needs at least two characters, so \"Alpha\" keeps its name."));
    bw_change_queue::add(page.change_queue, QStringLiteral("ac-a"), QStringLiteral("maximum_users"), QStringLiteral("50"));
    page.save_button->click();
    QCOMPARE(fixture.said.sent,
             QStringList{QStringLiteral("<cmd>editor_accounts_change</cmd>"
                                        "<account0><bwid>ac-b</bwid><change_list><tag>maximum_users</tag></change_list>"
                                        "<change_data><maximum_users>60</maximum_users>\n\n</change_data></account0>"
                                        "<account1><bwid>ac-a</bwid><change_list><tag>id_number</tag></change_list>"
                                        "<change_data><id_number>new id</id_number>\n\n</change_data></account1>")});
    QVERIFY(fixture.said.messages.contains(page.text(QStringLiteral("name_not_unique_warning"))));

    // A special account is shown but not edited.
    fixture.view(QStringLiteral("any_account"));
    QVERIFY(!page.individual_name.line_edit->isEnabled());
    QVERIFY(!page.logo_button->isEnabled());
    accounts_page::type(page.individual_name, QStringLiteral("Renamed"));
    QVERIFY(page.change_queue.isEmpty());
    // The user's own account keeps its status.
    fixture.view(QStringLiteral("ac-a"));
    QVERIFY(page.individual_name.line_edit->isEnabled());
    QVERIFY(!page.individual_status.combo_box->isEnabled());
    // Refused over a name that waits, the row and the view show the name the
    // save sends.
    const int row = fixture.found_row(QStringLiteral("ac-a"));
    page.found_model->setData(page.found_model->index(row, 2), QStringLiteral("Alpha two"), Qt::EditRole);
    page.found_model->setData(page.found_model->index(row, 2), QStringLiteral("BETA"), Qt::EditRole);
    QCOMPARE(page.found_model->text(fixture.found_row(QStringLiteral("ac-a")), 2), QStringLiteral("Alpha two"));
    QCOMPARE(page.individual_name.line_edit->text(), QStringLiteral("Alpha two"));
    QString waiting;
    QVERIFY(bw_change_queue::queued_value(page.change_queue, QStringLiteral("ac-a"), QStringLiteral("name"), waiting));
    QCOMPARE(waiting, QStringLiteral("Alpha two"));
}

void test_bw_page_accounts::a_field_left_shows_what_the_save_sends_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("name") << "name" << "beta   school " << "Beta school";
    QTest::newRow("id number") << "id_number" << " new   id" << "new id";
    QTest::newRow("service name") << "service_display_name" << "our  school " << "our school";
}

// While typed the field keeps the user's form of the text; left, it shows
// the text as the save sends it.
void test_bw_page_accounts::a_field_left_shows_what_the_save_sends()
{
    QFETCH(QString, tag);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    QVERIFY(fixture.shown_logged_on());
    fixture.view(QStringLiteral("ac-b"));
    QLineEdit *field = tag == QLatin1String("name")        ? page.individual_name.line_edit
                       : tag == QLatin1String("id_number") ? page.individual_id_number.line_edit
                                                           : page.individual_service_display_name.line_edit;
    // The service name shows at the view's second level.
    if (page.individual_display_level == 0)
        page.individual_show_button->click();
    QTRY_VERIFY(field->isVisible() && field->isEnabled());
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);
    QString waiting;
    QVERIFY(bw_change_queue::queued_value(page.change_queue, QStringLiteral("ac-b"), tag, waiting));
    QCOMPARE(waiting, sent);
    QTest::keyClick(field, Qt::Key_Tab);
    QTRY_VERIFY(!field->hasFocus());
    QCOMPARE(field->text(), sent);
    page.individual_save_button->click();
    QCOMPARE(fixture.said.sent.size(), 1);
    QVERIFY2(fixture.said.sent.first().contains(bw_string::element(tag, sent)), qPrintable(fixture.said.sent.first()));
}

// The heading is drawn from the stored name with the pending one over it,
// as the field and the found row are, while the name is typed and after.
void test_bw_page_accounts::the_heading_shows_the_name_being_typed()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    QVERIFY(fixture.shown_logged_on());
    fixture.view(QStringLiteral("ac-b"));
    QLineEdit *field = page.individual_name.line_edit;
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("beta  school"));
    QCOMPARE(page.view_title_label->text(), QStringLiteral("Beta school"));
    QCOMPARE(page.found_model->text(fixture.found_row(QStringLiteral("ac-b")), 2), QStringLiteral("Beta school"));
    // Typed back to the stored name, the heading shows it again.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Beta"));
    QVERIFY(page.change_queue.isEmpty());
    QCOMPARE(page.view_title_label->text(), QStringLiteral("Beta"));
}

void test_bw_page_accounts::a_typed_expiry_is_what_the_save_sends_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("all_chosen");  // the field's text chosen before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("left");  // the field left before the save, else saved while typed in
    QTest::addColumn<QString>("sent");  // the expiry sent; empty when the date is refused
    QTest::newRow("a whole date into an empty expiry") << "" << false << "2027-03-15" << true << "20270315";
    QTest::newRow("a whole date, saved while typed in") << "" << false << "2027-03-15" << false << "20270315";
    QTest::newRow("a whole date over another") << "20991231" << true << "2027-03-15" << false << "20270315";
    QTest::newRow("day/month/year, left") << "" << false << "15/03/2027" << true << "";
    QTest::newRow("day/month/year, saved while typed in") << "" << false << "15/03/2027" << false << "";
    QTest::newRow("half a date over another") << "20991231" << true << "2027-03" << true << "";
}

// A date typed in the Expires field is read whole, in the field's form; one
// that reads as no date is told under the field, and the field shows the
// expiry the save sends. Nothing is saved while it stands refused.
void test_bw_page_accounts::a_typed_expiry_is_what_the_save_sends()
{
    QFETCH(QString, stored);
    QFETCH(bool, all_chosen);
    QFETCH(QString, typed);
    QFETCH(bool, left);
    QFETCH(QString, sent);
    // As the window sets it at its start.
    bw_date_field_set_refusal_note(pages_fixture::shipped().get_string(QStringLiteral("date_unread_note")));
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    QVERIFY(fixture.shown_logged_on());
    fixture.station_change({QStringLiteral("accounts")},
                           {notice(QStringLiteral("ac-b"), QStringLiteral("<tag>expiry</tag>"),
                                   bw_string::element(QStringLiteral("expiry"), stored))});
    fixture.view(QStringLiteral("ac-b"));
    QDateEdit *field = page.individual_expiry.date_edit;
    const QString shown_before = field->text().trimmed();
    QCOMPARE(shown_before, stored.isEmpty() ? QString() : QStringLiteral("2099-12-31"));
    QTest::keyClicks(page.individual_name.line_edit, QStringLiteral(" school"));
    // A click into the field's text, as a person clicks into it.
    QLineEdit *text_part = field->findChild<QLineEdit *>();
    QVERIFY(text_part);
    QTest::mouseClick(text_part, Qt::LeftButton, Qt::NoModifier, QPoint(4, text_part->height() / 2));
    QTRY_VERIFY(field->hasFocus());
    if (all_chosen)
        field->selectAll();
    QTest::keyClicks(field, typed);
    // Shown as typed, and nothing of it queued while it is typed.
    QCOMPARE(field->text(), typed);
    QString waiting;
    QVERIFY2(!bw_change_queue::queued_value(page.change_queue, QStringLiteral("ac-b"), QStringLiteral("expiry"), waiting),
             qPrintable(waiting));
    if (left) {
        page.individual_name.line_edit->setFocus();
        QTRY_VERIFY(!field->hasFocus());
    }
    if (sent.isEmpty()) {
        // Told as the field is left, or else by the save, which sends nothing then.
        if (!left) {
            page.individual_save_button->click();
            QVERIFY(fixture.said.sent.isEmpty());
        }
        // Told under the field, and still after the page has drawn the expiry again.
        QCoreApplication::processEvents();
        const QLabel *note = bw_refusal::limit_note(field);
        QVERIFY(note && note->isVisible());
        QVERIFY2(note->text().contains(typed), qPrintable(note->text()));
        QCOMPARE(field->text().trimmed(), shown_before);
        // What the page shows goes: the name alone.
        page.individual_save_button->click();
        QCOMPARE(fixture.said.sent.size(), 1);
        QVERIFY(!fixture.said.sent.first().contains(QStringLiteral("<expiry>")));
        return;
    }
    page.individual_save_button->click();
    QCOMPARE(field->text(), QDate::fromString(sent, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(fixture.said.sent.size(), 1);
    QVERIFY2(fixture.said.sent.first().contains(bw_string::element(QStringLiteral("expiry"), sent)),
             qPrintable(fixture.said.sent.first()));
    QVERIFY(fixture.said.sent.first().contains(QStringLiteral("<name>Beta school</name>")));
}

void test_bw_page_accounts::an_empty_expiry_s_calendar_opens_at_this_month()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    QVERIFY(fixture.shown_logged_on());
    fixture.station_change({QStringLiteral("accounts")},
                           {notice(QStringLiteral("ac-b"), QStringLiteral("<tag>expiry</tag>"),
                                   QStringLiteral("<expiry></expiry>"))});
    fixture.view(QStringLiteral("ac-b"));
    QDateEdit *field = page.individual_expiry.date_edit;
    QCOMPARE(field->text().trimmed(), QString());
    // The arrow at the field's right end opens the calendar.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() - 6, field->height() / 2));
    QCalendarWidget *calendar = field->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
    QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
    calendar->window()->close();
}

// A rebuild of the list keeps the account on view, not its old position.
void test_bw_page_accounts::shown_account_found_again()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    fixture.view(QStringLiteral("ac-b"));
    QCOMPARE(page.shown_account, 1);
    pages_fixture::table reordered(QStringLiteral("accounts"), {account(QStringLiteral("ac-b"), QStringLiteral("Beta")),
                                                               account(QStringLiteral("ac-a"), QStringLiteral("Alpha"))});
    fixture.log_on(ut_super_user, QString(), QString(), reordered.get());
    QCOMPARE(page.shown_account, 0);
    // The notice reaches the table the page is logged on to first.
    const QString renamed = notice(QStringLiteral("ac-b"), QStringLiteral("<tag>name</tag>"),
                                   QStringLiteral("<name>Beta school</name>"));
    pages_fixture::store_notice(reordered.get(), renamed);
    page.update_data({QStringLiteral("accounts")}, {renamed});
    QCOMPARE(page.view_title_label->text(), QStringLiteral("Beta school"));
    accounts_page::type(page.individual_id_number, QStringLiteral("B-2"));
    QCOMPARE(page.change_queue.size(), 1);
    QCOMPARE(page.change_queue.first().bwid, QStringLiteral("ac-b"));
}

void test_bw_page_accounts::a_station_change_under_an_edit_is_a_conflict_data()
{
    QTest::addColumn<bool>("in_cell");
    QTest::addColumn<QString>("station");
    QTest::addColumn<bool>("conflict");
    QTest::newRow("view, another name") << false << QStringLiteral("Beta school") << true;
    QTest::newRow("view, the name again") << false << QStringLiteral("Beta") << false;
    QTest::newRow("cell being typed, another name") << true << QStringLiteral("Beta school") << true;
    QTest::newRow("cell being typed, the name again") << true << QStringLiteral("Beta") << false;
    QTest::newRow("view, a name that looks like markup") << false << QStringLiteral("<h1>Beta</h1>") << true;
}

// The table holds a notice before the page is told it: the page still knows
// what the field was under the user's edit, and only a value the station
// changed is a conflict, told and marked.
void test_bw_page_accounts::a_station_change_under_an_edit_is_a_conflict()
{
    QFETCH(bool, in_cell);
    QFETCH(QString, station);
    QFETCH(bool, conflict);
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    fixture.log_on(ut_super_user);
    const QString bwid = QStringLiteral("ac-b");
    if (in_cell) {
        page.tab_widget->setCurrentIndex(0);
        const int row = fixture.found_row(bwid);
        QVERIFY(row >= 0);
        page.found_table->setCurrentCell(row, bw_page_accounts::col_name);
        page.found_table->edit(page.found_model->index(row, bw_page_accounts::col_name));
        QLineEdit *typing = page.found_table->viewport()->findChild<QLineEdit *>();
        QVERIFY(typing);
        typing->selectAll();
        QTest::keyClicks(typing, QStringLiteral("Mine"));
        QVERIFY(page.change_queue.isEmpty());
    } else {
        fixture.view(bwid);
        accounts_page::type(page.individual_name, QStringLiteral("Mine"));
        QCOMPARE(page.change_queue.size(), 1);
    }
    fixture.said.messages.clear();
    fixture.station_change({QStringLiteral("accounts")},
                           {notice(bwid, QStringLiteral("<tag>name</tag>"),
                                   QStringLiteral("<name>") + station + QStringLiteral("</name>"))});
    QCOMPARE(page.conflicts.find(bwid, QStringLiteral("name")) != nullptr, conflict);
    const QString told = fixture.said.messages.join(QLatin1Char('\n'));
    QCOMPARE(told.contains(QStringLiteral("Mine")) && told.contains(station), conflict);
    if (in_cell)
        return;
    QCOMPARE(!bw_page_conflicts::mark_of(page.individual_name.line_edit).isEmpty(), conflict);
    // The mark's tip tells the station's value as it came.
    const QString tip = page.individual_name.line_edit->toolTip();
    if (conflict)
        QVERIFY2(bw_test::tip_as_read(tip).contains(station), qPrintable(tip));
}

// The find compares names and id numbers whatever their case, after a
// log-on as after a rename.
void test_bw_page_accounts::find_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id_number");
    QTest::addColumn<QString>("renamed");     // Beta's name as a notice gives it; none where empty
    QTest::addColumn<bool>("found_before");  // a find by name before the notice
    QTest::addColumn<QStringList>("found");

    QTest::newRow("everything") << QString() << QString() << QString() << false
                                << QStringList{"ac-a", "ac-b", "any_account"};
    QTest::newRow("name in capitals") << QStringLiteral("ALP") << QString() << QString() << false << QStringList{"ac-a"};
    QTest::newRow("part of names") << QStringLiteral("a") << QString() << QString() << false
                                   << QStringList{"ac-a", "ac-b", "any_account"};
    QTest::newRow("id number in small letters") << QString() << QStringLiteral("id-ac-b") << QString() << false
                                                << QStringList{"ac-b"};
    QTest::newRow("name and id number") << QStringLiteral("beta") << QStringLiteral("ID-AC-A") << QString() << false
                                        << QStringList();
    QTest::newRow("a name given by a notice") << QStringLiteral("GAMMA") << QString() << QStringLiteral("Gamma")
                                              << false << QStringList{"ac-b"};
    QTest::newRow("a name a notice took away") << QStringLiteral("beta") << QString() << QStringLiteral("Gamma")
                                               << false << QStringList();
    QTest::newRow("a name given by a notice after a find") << QStringLiteral("GAMMA") << QString()
                                                           << QStringLiteral("Gamma") << true << QStringList{"ac-b"};
    QTest::newRow("a name a notice took away after a find") << QStringLiteral("beta") << QString()
                                                            << QStringLiteral("Gamma") << true << QStringList();
    QTest::newRow("a name of other letters in capitals")
        << QStringLiteral("ÉCOLE") << QString() << QStringLiteral("Ölmühle École") << true << QStringList{"ac-b"};
}

void test_bw_page_accounts::find()
{
    QFETCH(QString, name);
    QFETCH(QString, id_number);
    QFETCH(QString, renamed);
    QFETCH(bool, found_before);
    QFETCH(QStringList, found);
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    if (found_before) {
        page.find_acn_name.line_edit->setText(QStringLiteral("a"));
        page.find_button->click();
    }
    if (!renamed.isEmpty())
        fixture.station_change({QStringLiteral("accounts")},
                               {notice(QStringLiteral("ac-b"), QStringLiteral("<tag>name</tag>"),
                                       QStringLiteral("<name>%1</name>").arg(renamed))});
    // Found alike from the page's own list and from the table the next log-on reads.
    for (const bool again : {false, true}) {
        if (again)
            fixture.log_on(ut_super_user);
        page.find_acn_name.line_edit->setText(name);
        page.find_acn_id_number.line_edit->setText(id_number);
        page.find_button->click();
        QStringList rows;
        for (int row = 0; row < page.found_table->rowCount(); ++row)
            rows << page.found_model->text(row, 0);
        rows.sort();
        QCOMPARE(rows, found);
        if (renamed.isEmpty())
            continue;
        if (const int b = fixture.found_row(QStringLiteral("ac-b")); b >= 0)
            QCOMPARE(page.found_model->text(b, bw_page_frame::col_name), renamed);
        // The name the notice gave is taken, the one it took away is free.
        QVERIFY(!page.check_name(QStringLiteral("ac-a"), renamed.toUpper(), -1));
        QVERIFY(page.check_name(QStringLiteral("ac-a"), QStringLiteral("Beta"), -1));
    }
}

void test_bw_page_accounts::create_data()
{
    QTest::addColumn<QStringList>("rows");  // name|users|results|id; "~" for no cell
    QTest::addColumn<QString>("marked");    // row,column,key of the tool tip
    QTest::addColumn<QString>("message");

    QTest::newRow("short name") << QStringList{"x|0|0|"} << "0,2,name_too_short_warning" << "create_problems_warning";
    QTest::newRow("angle brackets") << QStringList{"<b>|0|0|"} << "0,2,angle_brackets_warning"
                                    << "create_problems_warning";
    QTest::newRow("users no number") << QStringList{"Good|ten|0|"} << "0,3,create_number_of_users_warning"
                                     << "create_problems_warning";
    QTest::newRow("imported name only") << QStringList{"Good||~|"} << "0,3,create_number_of_users_warning"
                                        << "create_problems_warning";
    QTest::newRow("results no number") << QStringList{"Good|1|1.5|"} << "0,4,create_number_of_results_warning"
                                       << "create_problems_warning";
    QTest::newRow("stored name") << QStringList{"BETA|0|0|"} << "0,2,create_name_not_unique_warning"
                                 << "create_problems_warning";
    QTest::newRow("listed twice") << QStringList{"New one|0|0|", "new  ONE|0|0|"}
                                  << "1,2,create_name_not_unique_in_list_warning" << "create_problems_warning";
    QTest::newRow("numbers only") << QStringList{"|5|5|"} << "" << "create_no_accounts_warning";
}

// Each check marks its cell, and any failure sends nothing.
void test_bw_page_accounts::create()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, marked);
    QFETCH(QString, message);
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    page.create_table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows.at(row).split(QLatin1Char('|'));
        for (int column = 2; column <= 5; ++column)
            if (cells.at(column - 2) != QStringLiteral("~"))
                page.create_table->setItem(row, column, new QTableWidgetItem(cells.at(column - 2)));
    }
    page.create_button->click();
    QVERIFY(fixture.said.sent.isEmpty());
    QCOMPARE(fixture.said.messages.last(), page.text(message));
    if (!marked.isEmpty()) {
        const QStringList where = marked.split(QLatin1Char(','));
        const QTableWidgetItem *cell = page.create_table->item(where.at(0).toInt(), where.at(1).toInt());
        QCOMPARE(cell->background().color(), QColor(QStringLiteral("#ff8888")));
        QCOMPARE(cell->toolTip(), page.text(where.at(2)));
    }

    // Mended, the same table sends its accounts with the numbers as typed.
    if (QTest::currentDataTag() == QLatin1String("imported name only")) {
        page.create_table->item(0, 3)->setText(QStringLiteral("+5"));
        page.create_table->setItem(0, 5, new QTableWidgetItem(QStringLiteral(" ID  7 ")));
        page.create_import_end_date.date_edit->setDate(QDate(2031, 2, 3));
        page.create_button->click();
        QCOMPARE(fixture.said.sent,
                 QStringList{QStringLiteral(
                     "<cmd>editor_new_accounts</cmd><account>\t<name>Good</name>\n\t<id_number>ID 7</id_number>\n"
                     "\t<expiry>20310203</expiry>\n\t<maximum_users>+5</maximum_users>\n"
                     "\t<maximum_logged_on_users>10</maximum_logged_on_users>\n\t<maximum_results>0</maximum_results>\n"
                     "\t<number_of_users>0</number_of_users>\n\t<number_of_results>0</number_of_results>\n"
                     "\t<status>1</status>\n</account>")});
        QCOMPARE(fixture.said.time_outs, QList<int>{20000});
        QVERIFY(!page.create_button->isEnabled());
        page.data_available_slot(QStringLiteral("new_accounts_feedback"), QStringLiteral("<account_counter>1</account_counter>"));
        QVERIFY(page.create_button->isEnabled());
        QCOMPARE(page.create_table->rowCount(), 1);
        QCOMPARE(fixture.said.messages.last(), QStringLiteral("1 account was created."));
        page.data_available_slot(QStringLiteral("new_accounts_feedback"), QStringLiteral("<account_counter>3</account_counter>"));
        QCOMPARE(fixture.said.messages.last(), QStringLiteral("3 accounts were created."));
    }
}

// Notices update the list, the found table and the account on view; special
// accounts are never changed by them.
void test_bw_page_accounts::notices()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    fixture.view(QStringLiteral("ac-b"));
    const QString accounts = QStringLiteral("accounts");
    fixture.station_change({accounts, accounts, QStringLiteral("users")},
                     {notice(QStringLiteral("ac-b"), QStringLiteral("<tag>name</tag><tag>number_of_users</tag>"),
                             QStringLiteral("<name>Beta school</name><number_of_users>x</number_of_users>")),
                      notice(QStringLiteral("any_account"), QStringLiteral("<tag>name</tag>"),
                             QStringLiteral("<name>Changed</name>"))});
    const int b = fixture.found_row(QStringLiteral("ac-b"));
    QCOMPARE(page.found_model->text(b, 2), QStringLiteral("Beta school"));
    QCOMPARE(page.found_model->text(b, 3), QStringLiteral("0"));
    QCOMPARE(page.individual_name.line_edit->text(), QStringLiteral("Beta school"));
    QCOMPARE(page.view_title_label->text(), QStringLiteral("Beta school"));
    QCOMPARE(page.individual_numer_of_users.text_label->text(), QStringLiteral("0"));
    QCOMPARE(page.account_list.at(2).name, QStringLiteral("Any account"));
    QVERIFY(page.change_queue.isEmpty());

    // A new account says itself whether it is special.
    fixture.station_change({accounts}, {notice(QStringLiteral("ac-s"), QStringLiteral("<tag>create</tag><tag>name</tag>"),
                                         account(QStringLiteral("ac-s"), QStringLiteral("Second special"),
                                                 QStringLiteral("<special>1</special>")))});
    QCOMPARE(page.account_list.size(), 4);
    QVERIFY(page.account_list.last().special);
    QCOMPARE(page.account_list.last().status, 1);

    page.filling = true;
    fixture.station_change({accounts}, {});
    QVERIFY(page.filling);
    page.filling = false;
}

// One number for the ticked accounts, special ones never touched.
void test_bw_page_accounts::global_edit()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    QMetaObject::invokeMethod(&page, "find_hide_show_plus_slot", Q_ARG(bool, false));
    QMetaObject::invokeMethod(&page, "find_hide_show_plus_slot", Q_ARG(bool, false));
    QCOMPARE(page.find_advanced_detail, 2);
    page.global_edit_what_to_change.set(QString(), QStringLiteral("set_max_users"));
    QVERIFY(!page.global_edit_numbers.spin_box->isHidden());
    QVERIFY(page.global_edit_status.combo_box->isHidden());
    page.global_edit_numbers.spin_box->setValue(50);
    QMetaObject::invokeMethod(&page, "header_clicked", Q_ARG(int, 1));
    page.global_edit_range.set(QString(), QStringLiteral("selected"));
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::Yes});
    page.global_edit_change_button.push_button->click();
    // Alpha and Beta are ticked; both hold 50 already, and the user reads so.
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().text, QStringLiteral("2 accounts may be changed. Go on?"));
    const bw_string left(page.spec.get_string(QStringLiteral("global_edit_left")));
    QCOMPARE(fixture.said.messages.last(),
             page.text(QStringLiteral("global_edit_accounts_none_affected_warning")) + QLatin1Char('\n')
                 + left.get_string(QStringLiteral("lead")) + QLatin1Char('\n')
                 + bw_string::filled(left.get_string(QStringLiteral("line")),
                                     {{QStringLiteral("__names__"), QStringLiteral("Alpha, Beta")},
                                      {QStringLiteral("__why__"), left.get_string(QStringLiteral("same"))}}));
    page.global_edit_numbers.spin_box->setValue(75);
    page.global_edit_change_button.push_button->click();
    QCOMPARE(answers.asked.size(), 3);
    QCOMPARE(fixture.said.sent.size(), 1);
    QVERIFY(fixture.said.sent.first().contains(QStringLiteral("<maximum_users>75</maximum_users>")));
    QVERIFY(!fixture.said.sent.first().contains(QStringLiteral("any_account")));
}

// A logo is kept as what its bytes are, scaled into 200 x 90 as a PNG when
// larger; an icon keeps a plain name.
void test_bw_page_accounts::logo_and_icon()
{
    QCOMPARE(bw_page_accounts::logo_value(QByteArray("not a picture")), QString());
    const QString large = bw_page_accounts::logo_value(image_bytes(300, 180, "PNG"));
    QVERIFY(large.startsWith(QStringLiteral(
        "<lhtml><img src=\"bw_account_logo.png\" width=\"150\" height=\"90\" border=\"0\"></lhtml><flogo_data>")));
    QImage stored;
    QVERIFY(stored.loadFromData(QByteArray::fromBase64(bw_string(large).get_bytes(QStringLiteral("flogo_data"))), "PNG"));
    QCOMPARE(stored.size(), QSize(150, 90));
    QVERIFY(bw_page_accounts::logo_value(image_bytes(400, 100, "PNG")).contains(QStringLiteral("width=\"200\" height=\"50\"")));
    const QByteArray jpeg = image_bytes(120, 60, "JPEG");
    QCOMPARE(bw_page_accounts::logo_value(jpeg),
             QStringLiteral("<lhtml><img src=\"bw_account_logo.jpeg\" width=\"120\" height=\"60\" border=\"0\"></lhtml>"
                            "<flogo_data>")
                 + QString::fromLatin1(jpeg.toBase64()) + QStringLiteral("</flogo_data>"));
    // Formats a page may not show are stored as PNG.
    QVERIFY(bw_page_accounts::logo_value(image_bytes(20, 20, "BMP")).contains(QStringLiteral("bw_account_logo.png")));

    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    QMetaObject::invokeMethod(&page, "individual_show_button_slot", Q_ARG(bool, false));
    QTemporaryDir dir;
    // The name says GIF, the bytes are a PNG: the element says what they are.
    const QString logo_path = dir.path() + QStringLiteral("/logo.\"onerror=x.gif");
    QVERIFY(bw_test::write_file(logo_path, image_bytes(60, 30, "PNG")));
    {
        chosen_file chosen(logo_path);
        page.logo_button->click();
        QVERIFY(page.change_queue.isEmpty());
        fixture.view(QStringLiteral("ac-b"));
        page.logo_button->click();
    }
    QCOMPARE(page.logo_button->text(), page.text(QStringLiteral("individual_logo_button.label_unload")));
    QVERIFY(!page.logo_label->pixmap().isNull());
    const QString logo = page.change_queue.first().change_data.get_string(QStringLiteral("logo_data"));
    QVERIFY(logo.startsWith(QStringLiteral("<lhtml><img src=\"bw_account_logo.png\" width=\"60\" height=\"30\"")));
    // Removed again, the logo is as stored: no change waits.
    page.logo_button->click();
    QVERIFY(page.change_queue.isEmpty());
    QVERIFY(page.logo_label->pixmap().isNull());

    const QString icon_path = dir.path() + QStringLiteral("/my.<b>.site.ico");
    QVERIFY(bw_test::write_file(icon_path, QByteArray("icon bytes")));
    {
        chosen_file chosen(icon_path);
        page.icon_button->click();
    }
    QCOMPARE(page.icon_label->text(), QStringLiteral("my.ico"));
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("fav_icon_data")),
             QString::fromLatin1(QByteArray("icon bytes").toBase64()));
    page.icon_button->click();
    QCOMPARE(page.icon_label->text(), QString());
    QCOMPARE(page.icon_button->text(), page.text(QStringLiteral("individual_icon_button.label_load")));
}

// The station's own account takes no change: removing its logo or icon, or
// loading others, leaves both shown as they are.
void test_bw_page_accounts::a_logo_or_icon_change_the_queue_refuses_changes_nothing_shown()
{
    accounts_page fixture;
    const QString logo = bw_page_accounts::logo_value(image_bytes(40, 20, "PNG"));
    fixture.accounts.store->amend_record(account(QStringLiteral("any_account"), QStringLiteral("Any account"),
                                                 QStringLiteral("<special>1</special><fav_icon_name>own.ico</fav_icon_name>"
                                                                "<logo_data>")
                                                     + logo + QStringLiteral("</logo_data>")));
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    QMetaObject::invokeMethod(&page, "individual_show_button_slot", Q_ARG(bool, false));
    fixture.view(QStringLiteral("any_account"));
    const QString unload_logo = page.text(QStringLiteral("individual_logo_button.label_unload"));
    QCOMPARE(page.logo_button->text(), unload_logo);
    QCOMPARE(page.icon_label->text(), QStringLiteral("own.ico"));
    QMetaObject::invokeMethod(&page, "change_logo");
    QMetaObject::invokeMethod(&page, "change_fav_icon");
    QVERIFY(page.change_queue.isEmpty());
    QCOMPARE(page.logo_button->text(), unload_logo);
    QVERIFY(!page.logo_label->pixmap().isNull());
    QCOMPARE(page.icon_label->text(), QStringLiteral("own.ico"));
}

// The queue holds the limits of each account, as the disabled view does: a
// special account takes no change (its logo and icon neither), and nobody
// changes the status of their own account.
void test_bw_page_accounts::the_queue_holds_each_account_s_limits()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    const struct
    {
        const char *account;
        const char *tag;
        bool queued;
    } cases[] = {
        {"any_account", "name", false},     {"any_account", "logo_data", false},
        {"any_account", "fav_icon_data", false}, {"ac-a", "status", false},
        {"ac-a", "name", true},              {"ac-b", "status", true},
        {"ac-none", "name", false},
    };
    for (const auto &c : cases) {
        page.add_change_to_queue(QLatin1String(c.account), QLatin1String(c.tag), QStringLiteral("0"));
        QVERIFY2(page.change_queue.size() == (c.queued ? 1 : 0), c.account);
        page.change_queue.clear();
    }
}

// The in-cell expiry editor queues every change under its own account and
// writes its own row, which stays under the editor in a table sorted by
// expiry; the next sort gives it its place.
void test_bw_page_accounts::expiry_editor_follows_its_account_when_sorted()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    page.found_table->sortByColumn(bw_page_accounts::col_expiry, Qt::DescendingOrder);
    const int first_row = fixture.found_row(QStringLiteral("ac-a"));
    QVERIFY(first_row < page.found_table->rowCount() - 1);
    QMetaObject::invokeMethod(&page, "user_cell_clicked", Q_ARG(int, first_row), Q_ARG(int, bw_page_accounts::col_expiry));
    QVERIFY(page.cell_editor);
    const QDate sooner = QDate::currentDate().addDays(10);
    const QDate later = QDate::currentDate().addDays(20);
    page.cell_editor->setDate(sooner);
    QCOMPARE(fixture.found_row(QStringLiteral("ac-a")), first_row);
    page.cell_editor->setDate(later);
    QCOMPARE(fixture.found_row(QStringLiteral("ac-a")), first_row);
    const auto expiry = [&](const char *bwid) {
        return page.found_model->text(fixture.found_row(QLatin1String(bwid)), bw_page_accounts::col_expiry);
    };
    QCOMPARE(expiry("ac-a"), later.toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(expiry("ac-b"), QStringLiteral("2100-01-01"));
    QCOMPARE(page.change_queue.size(), 1);
    QCOMPARE(page.change_queue.first().bwid, QStringLiteral("ac-a"));
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("expiry")),
             later.toString(QStringLiteral("yyyyMMdd")));
    page.found_table->sortByColumn(bw_page_accounts::col_expiry, Qt::DescendingOrder);
    QVERIFY(fixture.found_row(QStringLiteral("ac-a")) > fixture.found_row(QStringLiteral("ac-b")));
}

// A click on an Expires cell opens its date editor with the keys: Home, a
// year typed and Return set the date, as the arrow keys do.
void test_bw_page_accounts::a_year_is_typed_into_the_expires_cell()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    page.resize(1000, 500);
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    bw_table_view *table = page.found_table;
    const int row = fixture.found_row(QStringLiteral("ac-a"));
    const QRect cell = table->visualRect(page.found_model->index(row, bw_page_accounts::col_expiry));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTRY_VERIFY(page.cell_editor);
    // The keys go where the keyboard is, as a person's do.
    QWidget *keys = QApplication::focusWidget();
    QVERIFY(keys);
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_2, Qt::Key_0, Qt::Key_2, Qt::Key_8, Qt::Key_Return})
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : keys, key);
    QCOMPARE(page.change_queue.size(), 1);
    const QString expiry = page.change_queue.first().change_data.get_string(QStringLiteral("expiry"));
    QVERIFY2(expiry.startsWith(QStringLiteral("2028")), qPrintable(expiry));
}

// A logo or icon file larger than the imports' bound is not read.
void test_bw_page_accounts::logo_and_icon_files_are_bounded()
{
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    QMetaObject::invokeMethod(&page, "individual_show_button_slot", Q_ARG(bool, false));
    fixture.view(QStringLiteral("ac-b"));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/big.png");
    QByteArray big = image_bytes(60, 30, "PNG");
    big.append(QByteArray(5 * 1024 * 1024, '\0'));
    QVERIFY(bw_test::write_file(path, big));
    chosen_file chosen(path);
    for (QPushButton *button : {page.logo_button, page.icon_button}) {
        fixture.said.messages.clear();
        button->click();
        QVERIFY(page.change_queue.isEmpty());
        QCOMPARE(fixture.said.messages, QStringList{page.text(QStringLiteral("picture_too_large_warning"))});
    }
    QVERIFY(!page.text(QStringLiteral("picture_too_large_warning")).isEmpty());
}

// A crafted logo, the station's or a chosen file, is never decoded: the page
// shows no logo, not the last account's, and the station's stays as it is.
void test_bw_page_accounts::a_logo_past_one_pictures_limit_shows_none_and_stays_stored()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    const QByteArray crafted = bw_test::png_declaring(20000, 20000);
    QCOMPARE(bw_page_accounts::logo_value(crafted), QString());
    accounts_page fixture;
    const QString stored = QStringLiteral("<logo_data><lhtml><img src=\"bw_account_logo.png\" width=\"200\" "
                                          "height=\"90\" border=\"0\"></lhtml><flogo_data>")
                           + QString::fromLatin1(crafted.toBase64()) + QStringLiteral("</flogo_data></logo_data>");
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-b"), QStringLiteral("Beta"), stored));
    const QString good = QStringLiteral("<logo_data>") + bw_page_accounts::logo_value(image_bytes(40, 20, "PNG"))
                         + QStringLiteral("</logo_data>");
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-a"), QStringLiteral("Alpha"), good));
    const QString before = fixture.accounts.store->get_record(QStringLiteral("ac-b"));
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user);
    QMetaObject::invokeMethod(&page, "individual_show_button_slot", Q_ARG(bool, false));
    fixture.view(QStringLiteral("ac-a"));
    QVERIFY(!page.logo_label->pixmap().isNull());
    fixture.view(QStringLiteral("ac-b"));
    QVERIFY(page.logo_label->pixmap().isNull());
    QCOMPARE(page.logo_button->text(), page.text(QStringLiteral("individual_logo_button.label_unload")));
    QVERIFY(page.change_queue.isEmpty());
    QCOMPARE(fixture.accounts.store->get_record(QStringLiteral("ac-b")), before);
    QVERIFY(home.read_editor_log().contains(QStringLiteral("pass the limit of one picture")));
}

// The page on the real main window against the stand-in station: an account
// is created and renamed, each coming back through the notices.
void test_bw_page_accounts::view_buttons_come_with_the_rows_in_sight()
{
    pages_fixture::table accounts(QStringLiteral("accounts"), three_hundred_accounts());
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    page.resize(900, 600);
    page.show();
    fixture.log_on(ut_super_user, QString(), QString(), accounts.get());
    bw_table_view *found = page.found_table;
    const int view_column = found->columnCount() - 1;
    QCOMPARE(found->rowCount(), 300);
    QVERIFY(bw_test::click_row_button(found, 299, view_column));
    QCOMPARE(page.view_title_label->text(), page.found_model->text(299, 2));
    QVERIFY(found->viewport()->findChildren<QWidget *>().isEmpty());
    // Found anew, the rows' buttons show the records they show now.
    found->scrollToTop();
    page.find_button->click();
    QVERIFY(bw_test::click_row_button(found, 0, view_column));
    QCOMPARE(page.view_title_label->text(), page.found_model->text(0, 2));
}

// A found row is a record's place and a few flags, its texts read where the
// page keeps the records: listing two hundred rows more holds a few bytes a
// row, where a table of items held an item and its texts for every cell.
void test_bw_page_accounts::listed_rows_make_no_object_each()
{
    pages_fixture::table accounts(QStringLiteral("accounts"), three_hundred_accounts());
    accounts_page fixture;
    bw_page_accounts &page = fixture.page;
    fixture.log_on(ut_super_user, QString(), QString(), accounts.get());
    // The bytes the heap holds once the rows of the names are listed, the
    // widgets of the rows listed before gone.
    const auto held_listing = [&page](const QString &name) {
        page.find_acn_name.line_edit->setText(name);
        page.find_button->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    // Both lists make the same view buttons, for the rows in sight.
    held_listing(QStringLiteral("Account"));
    const qint64 hundred = held_listing(QStringLiteral("Account 0"));
    QCOMPARE(page.found_table->rowCount(), 100);
    const qint64 three_hundred = held_listing(QStringLiteral("Account"));
    QCOMPARE(page.found_table->rowCount(), 300);
    const qint64 per_row = (three_hundred - hundred) / 200;
    QVERIFY2(per_row < 200, qPrintable(QStringLiteral("%1 bytes a row").arg(per_row)));
}

void test_bw_page_accounts::against_the_station()
{
    bw_test::station station;
    QVERIFY(station.started());
    bw_test::fresh_home home;
    bw_test::program_folder program;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const quint16 port = bw_test::free_port();
    program.write(QStringLiteral("ports.txt"), QStringLiteral("<local_server_port>%1</local_server_port>"
                                                              "<local_preview_port>%2</local_preview_port>")
                                                   .arg(port)
                                                   .arg(port + 1)
                                                   .toUtf8());
    bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-s</connection_id>"
                                                         "<connection_name>stand-in</connection_name><address>127.0.0.1</address>"
                                                         "<port>%1</port><username>admin</username><password>secret</password>"
                                                         "<auto_log_on>0</auto_log_on></connection>\n</db_connections>"
                                                         "<do_not_check_for_updates>1</do_not_check_for_updates>"
                                                         "<all_docks><base_dock_last_connection>id-s</base_dock_last_connection>"
                                                         "<base_dock_display></base_dock_display></all_docks>")
                                              .arg(station.port())));
    // A result of a user of the main account, which the station counts there.
    QVERIFY(station.command(QStringLiteral("<cmd>result</cmd><user>u-candidate</user><record><ruid>r-1</ruid>"
                                           "<cid>c-1</cid><percent_int>5000</percent_int></record>")));
    std::unique_ptr<bw4editor> window(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1400, 900)));
    window->quit_application = [] {};
    window->resize(1280, 800);
    window->show();
    bw_dock *dock = window->docks.first();
    QTRY_VERIFY_WITH_TIMEOUT(dock->accounts_page && dock->accounts_page->user_type == ut_super_user, 20000);
    bw_page_accounts *page = dock->accounts_page;
    QTRY_VERIFY(page->found_table->rowCount() == 3);
    QMetaObject::invokeMethod(dock, "combo_change", Q_ARG(QString, QStringLiteral("page_accounts")));
    QCOMPARE(dock->page_stack->currentWidget(), page);
    // The main account's row counts the users the station counts for it:
    // four of its own and those it makes up.
    const int main_row = page->found_table->row_of_id(QStringLiteral("ac-1"));
    QVERIFY(main_row >= 0);
    const QString users = page->found_model->text(main_row, bw_page_accounts::col_users);
    QVERIFY2(users.toInt() >= 4, qPrintable(users));
    QCOMPARE(page->found_model->text(main_row, bw_page_accounts::col_results), QStringLiteral("1"));

    page->tab_widget->setCurrentIndex(2);
    page->create_table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("station account")));
    page->create_table->setItem(0, 3, new QTableWidgetItem(QStringLiteral("40")));
    page->create_table->setItem(0, 4, new QTableWidgetItem(QStringLiteral("400")));
    page->create_table->setItem(0, 5, new QTableWidgetItem(QStringLiteral("ST-1")));
    page->create_button->click();
    QTRY_VERIFY(page->account_list.size() == 4);
    QVERIFY(page->create_button->isEnabled());
    QCOMPARE(page->account_list.last().name, QStringLiteral("Station account"));
    const QString made = page->account_list.last().bwid;
    // The page reads the rest of a record from the table.
    const auto stored = [page, &made](const QString &tag) {
        return static_cast<const bw_page_frame *>(page)->current_record(made).get_int(tag, 0);
    };
    QCOMPARE(stored(QStringLiteral("maximum_users")), 40);

    page->tab_widget->setCurrentIndex(0);
    page->find_button->click();
    QCOMPARE(page->found_table->rowCount(), 4);
    QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, made));
    page->individual_name.line_edit->setText(QStringLiteral("Renamed account"));
    emit page->individual_name.line_edit->textEdited(page->individual_name.line_edit->text());
    page->individual_max_results.spin_box->setValue(500);
    // The heading shows the name the save sends, before and after the station holds it.
    QCOMPARE(page->view_title_label->text(), QStringLiteral("Renamed account"));
    page->individual_save_button->click();
    QTRY_COMPARE(stored(QStringLiteral("maximum_results")), 500);
    QCOMPARE(page->view_title_label->text(), QStringLiteral("Renamed account"));
    QCOMPARE(!page->found_model->bwid(0).isEmpty() ? page->found_table->rowCount() : 0, 4);
    QVERIFY(station.received().contains(QStringLiteral("editor_accounts_change")));

    page->history_button->click();
    QTableWidget *history = page->individual_change_history.history_table;
    QTRY_VERIFY(history->rowCount() == 2 && history->item(0, 2)->text().contains(QStringLiteral("Name")));
    QVERIFY(!history->item(0, 1)->text().isEmpty());

    const QString pictures = qEnvironmentVariable("BW_PAGE_PICTURES");
    if (!pictures.isEmpty()) {
        QMetaObject::invokeMethod(page, "individual_show_button_slot", Q_ARG(bool, false));
        window->grab().save(pictures + QStringLiteral("/accounts_view.png"));
        page->tab_widget->setCurrentIndex(0);
        QMetaObject::invokeMethod(page, "find_hide_show_plus_slot", Q_ARG(bool, false));
        QMetaObject::invokeMethod(page, "find_hide_show_plus_slot", Q_ARG(bool, false));
        window->grab().save(pictures + QStringLiteral("/accounts_find.png"));
        page->tab_widget->setCurrentIndex(2);
        window->grab().save(pictures + QStringLiteral("/accounts_create.png"));
    }
}

BW_TEST_MAIN(test_bw_page_accounts)
#include "test_bw_page_accounts.moc"
