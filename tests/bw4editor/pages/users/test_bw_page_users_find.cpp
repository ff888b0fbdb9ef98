#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStyledItemDelegate>
#include "bw_test_main.h"

#include <malloc.h>

#include "bw_test_rows.h"

#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw_test_questions.h"
#include "users_page_fixture.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"

using users_page::fixture;
using users_page::user;

namespace {
// Candidates u-000, u-001, ... named many000, many001, ... in the station's table.
void add_candidates(fixture &f, int count)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray id = QStringLiteral("u-%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        const QByteArray name = QStringLiteral("many%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        f.users->amend_record(users_page::user(id.constData(), 1, name.constData()));
    }
}

// The listed users' ids in the table's order.
QStringList listed_ids(const bw_page_users &p)
{
    QStringList ids;
    for (int row = 0; row < p.users_table->rowCount(); ++row)
        ids << p.users_model->text(row, 0);
    return ids;
}

QStringList found_ids(const bw_page_users &p)
{
    QStringList ids = listed_ids(p);
    ids.sort();
    return ids;
}

// The users found by a part typed into one find field, the others emptied.
QStringList found_by(bw_page_users &p, bw_widget &field, const QString &typed)
{
    for (bw_widget *each : {&p.find_first_name, &p.find_last_name, &p.find_username, &p.find_student_number})
        each->line_edit->clear();
    field.line_edit->setText(typed);
    p.find_users_slot();
    return found_ids(p);
}

// The rows whose cells a table asks the size of, to lay them out.
class measure_count : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable QSet<int> rows;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        rows.insert(index.row());
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

// The widgets put into the cells of a table.
class widget_count : public QObject
{
public:
    int made = 0;
    explicit widget_count(QWidget *viewport) { viewport->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++made;
        return false;
    }
};
}  // namespace

// The find tab's table and the save of what is typed into it, on the shipped texts.
class test_bw_page_users_find : public QObject
{
    Q_OBJECT

private slots:
    void visibility_by_own_type_data();
    void visibility_by_own_type();
    void limit_and_count();
    void finds_by_name_follow_notices();
    void a_user_gone_from_a_whole_reading_leaves_the_page_data();
    void a_user_gone_from_a_whole_reading_leaves_the_page();
    void sorting_orders_the_whole_find_data();
    void sorting_orders_the_whole_find();
    void a_new_order_keeps_alike_users_in_the_order_before();
    void letters_beyond_ascii_are_found_sorted_and_told();
    void save_sends_one_message();
    void a_refused_cell_is_told_beside_the_table();
    void view_buttons_come_with_the_rows_in_sight();
    void a_maximize_or_a_sort_works_on_the_rows_in_sight();
    void no_details_cell_is_drawn_chosen_after_a_maximize();
    void listed_rows_keep_no_objects_of_their_own();
    void a_row_changed_by_the_page_moves_as_in_an_item_table_data();
    void a_row_changed_by_the_page_moves_as_in_an_item_table();
};

void test_bw_page_users_find::visibility_by_own_type_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("tutor: learners only, never oneself") << 2 << "u-tutor" << QStringList{"u-ann", "u-kim"};
    QTest::newRow("learning manager: peers too")
        << 3 << "u-lm" << QStringList{"u-ann", "u-kim", "u-lm", "u-lm2", "u-tutor"};
    QTest::newRow("database manager: not the super user")
        << 4 << "u-dm" << QStringList{"u-ann", "u-dm", "u-kim", "u-lm", "u-lm2", "u-tutor"};
    QTest::newRow("super user: everybody")
        << 5 << "u-super" << QStringList{"u-ann", "u-dm", "u-kim", "u-lm", "u-lm2", "u-super", "u-tutor"};
}

// Who finds whom, and one's own row found but locked, tick box included.
void test_bw_page_users_find::visibility_by_own_type()
{
    QFETCH(int, type);
    QFETCH(QString, own);
    QFETCH(QStringList, found);
    fixture f;
    f.log_on(type, QStringLiteral("<bwid>") + own + QStringLiteral("</bwid>"));
    const bw_page_users &p = *f.page;
    QCOMPARE(found_ids(p), found);
    QCOMPARE(p.found_number_label->text(), f.text("found_number_label") + QLatin1Char(' ')
                                               + QString::number(found.size()));
    const int row = f.row_of(own);
    if (row >= 0)
        for (int column = 1; column <= 6; ++column)
            QCOMPARE(p.users_model->cell_flags(row, column), Qt::NoItemFlags);
}

// The station's limit bounds the rows, never the count; an any-text find
// declined runs on the other criteria.
void test_bw_page_users_find::limit_and_count()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"),
             QStringLiteral("<number_of_users_to_return_in_a_search>2</number_of_users_to_return_in_a_search>"));
    bw_page_users &p = *f.page;
    QCOMPARE(p.users_table->rowCount(), 2);
    // Fewer listed than found: the line says so, and how to list the rest.
    QCOMPARE(p.found_number_label->text(), f.text("found_number_label") + QStringLiteral(" 7 ")
                                               + f.text("found_listed_note").replace(QStringLiteral("__listed__"), QStringLiteral("2")));

    p.db_settings.set(QStringLiteral("number_of_users_to_return_in_a_search"), QStringLiteral("0"));
    p.find_any_text.line_edit->setText(QStringLiteral("no such text"));
    bw_test::question_answerer no(QMessageBox::No);
    p.find_users_slot();
    QCOMPARE(no.asked.size(), 1);
    QCOMPARE(no.asked.first().text, f.text("searching_on_any_text_warning"));
    QCOMPARE(p.users_table->rowCount(), 0);
    QCOMPARE(p.found_number_label->text(), f.text("found_number_label") + QStringLiteral(" 7 ")
                                               + f.text("found_listed_note").replace(QStringLiteral("__listed__"), QStringLiteral("0")));
}

// The finds by first name, last name and student number read the fields as
// the station's notices leave them: a user renamed after a find by name is
// found by the new name and no longer by the old, and a user created since
// is found as well.
void test_bw_page_users_find::finds_by_name_follow_notices()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    const auto find = [&p](bw_widget &field, const QString &typed) { return found_by(p, field, typed); };
    QCOMPARE(find(p.find_first_name, QStringLiteral("fkim")), QStringList{"u-kim"});
    f.station_change(QStringLiteral("u-kim"), {"first_name", "last_name", "studentno"},
                     QStringLiteral("<first_name>Zora</first_name><last_name>Quill</last_name>"
                                    "<studentno>S-77</studentno>"));
    f.station_change(QStringLiteral("u-new"), {"create"},
                     QStringLiteral("<bwid>u-new</bwid><user_type>1</user_type><status>1</status>"
                                    "<first_name>Zoe</first_name><last_name>Quince</last_name>"
                                    "<studentno>S-78</studentno>"));
    const struct
    {
        bw_widget *field;
        const char *typed;
        QStringList found;
    } cases[] = {{&p.find_first_name, "fkim", {}},
                 {&p.find_first_name, "zor", {"u-kim"}},
                 {&p.find_first_name, "ZO", {"u-kim", "u-new"}},
                 {&p.find_last_name, "lkim", {}},
                 {&p.find_last_name, "qui", {"u-kim", "u-new"}},
                 {&p.find_student_number, "s-7", {"u-kim", "u-new"}},
                 {&p.find_student_number, "s-78", {"u-new"}}};
    for (const auto &c : cases)
        QVERIFY2(find(*c.field, QLatin1String(c.typed)) == c.found, c.typed);
}

void test_bw_page_users_find::a_user_gone_from_a_whole_reading_leaves_the_page_data()
{
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("edited");
    const QString deletion = fixture::notice(QStringLiteral("u-lm"), {"delete_record"}, QString());
    for (const bool edited : {false, true}) {
        const QString pending = edited ? QStringLiteral(", an edit of it pending") : QString();
        // The station's warning about users is the table's name alone; a
        // table downloaded whole is its name with an empty entry, beside the
        // changes the same package stored.
        QTest::newRow(qPrintable(QStringLiteral("the station's warning") + pending))
            << QStringList{"users"} << QStringList() << edited;
        QTest::newRow(qPrintable(QStringLiteral("the table sent whole") + pending))
            << QStringList{"users"} << QStringList{QString()} << edited;
        QTest::newRow(qPrintable(QStringLiteral("sent whole beside the deletion") + pending))
            << QStringList{"users", "users"} << QStringList{deletion, QString()} << edited;
    }
}

// The users read again whole as the station holds them: one no longer held,
// listed and on view, in a row of the table between others, leaves the found list, its count and
// the view as a deletion notice takes it out, and an edit of it pending is
// set aside and told as there. The find then stands for the users read: one
// deleted after it leaves the count with its row.
void test_bw_page_users_find::a_user_gone_from_a_whole_reading_leaves_the_page()
{
    QFETCH(QStringList, tables);
    QFETCH(QStringList, entries);
    QFETCH(bool, edited);
    const QString gone = QStringLiteral("u-lm");
    // What the deletion notice's road tells of the edit set aside.
    QString told;
    const auto open_and_edit = [&gone, edited](fixture &f) {
        f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
        f.page->view_button_slot(gone);
        if (edited)
            emit f.page->individual_last_name.line_edit->textEdited(QStringLiteral("Mine"));
        f.messages.clear();
    };
    if (edited) {
        fixture twin;
        open_and_edit(twin);
        QVERIFY(twin.users->delete_record(gone));
        twin.page->update_data({QStringLiteral("users")},
                               {fixture::notice(gone, {"delete_record"}, QString())});
        QCOMPARE(twin.messages.size(), 1);
        told = twin.messages.first();
    }
    fixture f;
    open_and_edit(f);
    bw_page_users &p = *f.page;
    QVERIFY(p.users_tabs->isTabEnabled(1));
    QCOMPARE(f.queued().filter(QRegularExpression(QStringLiteral("^u-lm "))).size(), edited ? 1 : 0);
    QStringList rows = listed_ids(p);
    QVERIFY2(rows.contains(gone), qPrintable(rows.join(QLatin1Char(' '))));
    const auto count = [&f](qsizetype n) { return f.text("found_number_label") + QLatin1Char(' ') + QString::number(n); };
    // Each row shows its own user, as the station holds it.
    const auto rows_show_their_users = [&f, &p] {
        for (int row = 0; row < p.users_table->rowCount(); ++row) {
            const bw_string held(f.users->get_record(p.users_model->text(row, 0)));
            if (held.is_empty() || p.users_model->text(row, 4) != held.get_string(QStringLiteral("username")))
                return false;
        }
        return true;
    };

    QVERIFY(f.users->delete_record(gone));
    p.update_data(tables, entries);
    rows.removeOne(gone);
    QCOMPARE(listed_ids(p), rows);
    QCOMPARE(p.found_number_label->text(), count(rows.size()));
    QVERIFY(rows_show_their_users());
    QVERIFY(p.shown_user.get_string(QStringLiteral("bwid")).isEmpty());
    QVERIFY(!p.users_tabs->isTabEnabled(1));
    QVERIFY(f.queued().filter(QRegularExpression(QStringLiteral("^u-lm "))).isEmpty());
    QCOMPARE(f.messages, edited ? QStringList{told} : QStringList());

    // The last in the table's rows: its place is after the one gone.
    const QString later = QStringLiteral("u-kim");
    QVERIFY(f.users->delete_record(later));
    p.update_data({QStringLiteral("users")}, {fixture::notice(later, {"delete_record"}, QString())});
    rows.removeOne(later);
    QCOMPARE(listed_ids(p), rows);
    QCOMPARE(p.found_number_label->text(), count(rows.size()));
    QVERIFY(rows_show_their_users());
}

void test_bw_page_users_find::sorting_orders_the_whole_find_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("listed");  // in the table's order
    // User names: super, dman, lman, lman2, tutor, alee, kim.
    QTest::newRow("user name, descending") << 4 << int(Qt::DescendingOrder) << QStringList{"u-tutor", "u-super"};
    QTest::newRow("user name, ascending") << 4 << int(Qt::AscendingOrder) << QStringList{"u-ann", "u-dm"};
    QTest::newRow("type, ascending") << 6 << int(Qt::AscendingOrder) << QStringList{"u-ann", "u-kim"};
}

// With more found than listed, a sort orders all that were found: the listed
// rows are the first of the whole find, and stay so when the find runs again.
void test_bw_page_users_find::sorting_orders_the_whole_find()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, listed);
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"),
             QStringLiteral("<number_of_users_to_return_in_a_search>2</number_of_users_to_return_in_a_search>"));
    bw_page_users &p = *f.page;
    const auto rows = [&p] { return listed_ids(p); };
    // The log-on's own find lists the first of the whole find by last name,
    // not the first two of the table sorted among themselves.
    QCOMPARE(rows(), (QStringList{"u-ann", "u-dm"}));
    if (column == 6)  // the titles sort learners first only by the whole find
        QVERIFY(rows() != listed);
    p.users_table->sortByColumn(column, Qt::SortOrder(order));
    QCOMPARE(rows(), listed);
    p.find_users_slot();
    QCOMPARE(rows(), listed);
}

// A find lists the first of its order only; a new order keeps the users
// alike in it in the whole order before, as the table's own sort keeps its rows.
void test_bw_page_users_find::a_new_order_keeps_alike_users_in_the_order_before()
{
    fixture f;
    // Learners whose last names run against the store's order.
    for (const QString &r : {user("u-x1", 1, "zz1"), user("u-x2", 1, "yy2"), user("u-x3", 1, "aa3")})
        f.users->amend_record(r);
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"),
             QStringLiteral("<number_of_users_to_return_in_a_search>4</number_of_users_to_return_in_a_search>"));
    bw_page_users &p = *f.page;
    QCOMPARE(listed_ids(p), (QStringList{"u-x3", "u-ann", "u-dm", "u-kim"}));
    // Learners first, among them by last name: Lyy2 before Lzz1.
    p.users_table->sortByColumn(6, Qt::AscendingOrder);
    QCOMPARE(listed_ids(p), (QStringList{"u-x3", "u-ann", "u-kim", "u-x2"}));
    p.users_table->sortByColumn(3, Qt::DescendingOrder);
    QCOMPARE(listed_ids(p), (QStringList{"u-x1", "u-x2", "u-tutor", "u-super"}));
}

// Names and user names of letters beyond ASCII are kept as the station holds
// them: found by a part typed in any case, sorted by their letters, shown and
// told whole when a name is taken.
void test_bw_page_users_find::letters_beyond_ascii_are_found_sorted_and_told()
{
    fixture f;
    f.users->amend_record(QStringLiteral("<bwid>u-jo</bwid><user_type>1</user_type><status>1</status>"
                                         "<username>j\u00fcrgen</username><first_name>\u00c9lodie</first_name>"
                                         "<last_name>\u00dcnal</last_name><account_id>ac-2</account_id>"
                                         "<user_groups><g>g-1</g></user_groups>"));
    f.users->amend_record(QStringLiteral("<bwid>u-zed</bwid><user_type>1</user_type><status>1</status>"
                                         "<username>zed</username><first_name>Zo\u00eb</first_name>"
                                         "<last_name>Zed</last_name><account_id>ac-1</account_id>"));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    const auto find = [&p](bw_widget &field, const QString &typed) { return found_by(p, field, typed); };
    QCOMPARE(find(p.find_username, QStringLiteral("J\u00dcR")), QStringList{"u-jo"});
    QCOMPARE(find(p.find_first_name, QStringLiteral("\u00e9lo")), QStringList{"u-jo"});
    QCOMPARE(find(p.find_first_name, QStringLiteral("zo\u00cb")), QStringList{"u-zed"});
    QCOMPARE(find(p.find_username, QStringLiteral("rgen")), QStringList{"u-jo"});
    // By account and by group, the ids as the station spells them.
    find(p.find_username, QString());
    p.find_accounts.combo_box->setCurrentIndex(p.find_accounts.combo_box->findData(QStringLiteral("ac-2")));
    p.find_users_slot();
    QCOMPARE(found_ids(p), QStringList{"u-jo"});
    p.find_accounts.combo_box->setCurrentIndex(0);
    p.find_user_group.combo_box->setCurrentIndex(p.find_user_group.combo_box->findData(QStringLiteral("g-1")));
    p.find_users_slot();
    QCOMPARE(found_ids(p), QStringList{"u-jo"});
    p.find_user_group.combo_box->setCurrentIndex(0);

    // Sorted by last name, a letter beyond ASCII after Z, as everywhere.
    p.users_table->sortByColumn(3, Qt::AscendingOrder);
    p.find_users_slot();
    const int rows = p.users_table->rowCount();
    QCOMPARE(p.users_model->text(rows - 1, 3), QStringLiteral("\u00dcnal"));
    QCOMPARE(p.users_model->text(rows - 2, 3), QStringLiteral("Zed"));
    QCOMPARE(p.users_model->text(rows - 1, 2), QStringLiteral("\u00c9lodie"));
    QCOMPARE(p.users_model->text(rows - 1, 4), QStringLiteral("j\u00fcrgen"));

    // A taken user name is told with the holder's names whole.
    type_in_found_cell(p, f.row_of(QStringLiteral("u-zed")), 4, QStringLiteral("j\u00fcrgen"));
    QVERIFY(!f.messages.isEmpty());
    QCOMPARE(f.messages.last(), f.text("username_not_unique_warning") + QStringLiteral(" \u00c9lodie \u00dcnal"));
    QVERIFY(f.queued().isEmpty());
}

// Edits of two users go out as one message of two numbered blocks, with the
// time-out of a change; saving asks nothing.
void test_bw_page_users_find::save_sends_one_message()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    type_in_found_cell(p, f.row_of(QStringLiteral("u-kim")), 4, QStringLiteral("J Smith"));
    type_in_found_cell(p, f.row_of(QStringLiteral("u-ann")), 3, QStringLiteral("lee"));
    bw_test::question_answerer answers(QMessageBox::No);
    QVERIFY(p.check_for_save(false));
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(f.sent, QStringList{"<cmd>editor_users_change</cmd>"
                                 "<user0><bwid>u-kim</bwid><change_list><tag>username</tag></change_list>"
                                 "<change_data><username>jsmith</username>\n</change_data></user0>"
                                 "<user1><bwid>u-ann</bwid><change_list><tag>last_name</tag></change_list>"
                                 "<change_data><last_name>Lee</last_name>\n</change_data></user1>"});
    QCOMPARE(f.time_outs, QList<int>{20000});
    QVERIFY(p.change_queue.isEmpty());
}

// A refused cell is told beside the table, not in the message window that
// would take the keys typed into the next cell; the cell keeps the text and
// nothing is saved until it is corrected.
void test_bw_page_users_find::a_refused_cell_is_told_beside_the_table()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    const auto ann = [&f] { return f.row_of(QStringLiteral("u-ann")); };
    const qsizetype messages = f.messages.size();
    type_in_found_cell(p, ann(), 3, QStringLiteral("x</b>"));
    QCOMPARE(f.messages.size(), messages);
    QCOMPARE(p.users_model->text(ann(), 3), QStringLiteral("x</b>"));
    const QLabel *note = bw_refusal::note(p.users_table);
    QVERIFY(note);
    QCOMPARE(note->text(), f.text("individual_angle_bracket_warning"));
    QVERIFY(p.change_queue.isEmpty());
    p.save_button_slot();
    QVERIFY(f.sent.isEmpty());
    type_in_found_cell(p, ann(), 3, QStringLiteral("lee"));
    QVERIFY(!bw_refusal::note(p.users_table));
    p.save_button_slot();
    QCOMPARE(f.sent.size(), 1);

    // A refused password is told too, but never stays on screen.
    type_in_found_cell(p, ann(), 5, QStringLiteral("secret<word>"));
    QVERIFY(bw_refusal::note(p.users_table));
    QCOMPARE(p.users_model->text(ann(), 5), QStringLiteral("****"));
    QVERIFY(p.change_queue.isEmpty());
}

// A find of hundreds of users makes no widget for its rows' view buttons:
// each is painted in its row, and shows the user its row shows then, after
// scrolling, a sort and a find anew alike.
void test_bw_page_users_find::view_buttons_come_with_the_rows_in_sight()
{
    fixture f;
    add_candidates(f, 300);
    f.page->show();
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_table_view *table = f.page->users_table;
    QCOMPARE(table->rowCount(), 300);
    const auto shows_user_of_row = [&](int row) {
        const QString chosen = f.page->users_model->bwid(row);
        f.page->users_tabs->setCurrentIndex(0);
        return bw_test::click_row_button(table, row, 8) && f.page->users_tabs->currentIndex() == 1
               && f.page->shown_user.get_string(QStringLiteral("bwid")) == chosen;
    };
    QVERIFY(shows_user_of_row(299));
    QVERIFY(table->viewport()->findChildren<QWidget *>().isEmpty());
    // Sorted by a column, the buttons show the users the rows show now.
    f.page->users_model->sort(4, Qt::DescendingOrder);
    QVERIFY(shows_user_of_row(table->rowAt(table->viewport()->height() / 2)));
    QVERIFY(shows_user_of_row(0));
    // Found anew, as many rows as before.
    table->scrollToTop();
    f.page->find_users_slot();
    QCOMPARE(table->rowCount(), 300);
    QVERIFY(shows_user_of_row(0));
    QVERIFY(table->viewport()->findChildren<QWidget *>().isEmpty());
}

// The keyboard reaches a row's details button and a Space or Return on it
// shows the row's user; no details cell is ever drawn chosen: a select-all
// takes none, and the focus moving through the page lands on no widget of
// the table's rows.
void test_bw_page_users_find::no_details_cell_is_drawn_chosen_after_a_maximize()
{
    fixture f;
    add_candidates(f, 40);
    bw_page_users &page = *f.page;
    page.resize(1100, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_table_view *table = page.users_table;
    const int details = 8;
    page.resize(1100, 1000);

    page.find_button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(page.find_button->hasFocus());
    for (int step = 0; step < 80; ++step) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->parentWidget() != table->viewport(), qPrintable(QStringLiteral("step %1").arg(step)));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
        page.users_tabs->setCurrentIndex(0);
        table->setFocus(Qt::TabFocusReason);
        table->setCurrentCell(1, 2);
        for (int step = 0; step < table->columnCount() && table->currentIndex().column() != details; ++step)
            QTest::keyClick(table, Qt::Key_Right);
        QCOMPARE(table->currentIndex().column(), details);
        const QString chosen = page.users_model->bwid(table->currentIndex().row());
        QTest::keyClick(table, Qt::Key(key));
        QCOMPARE(page.users_tabs->currentIndex(), 1);
        QCOMPARE(page.shown_user.get_string(QStringLiteral("bwid")), chosen);
    }
    page.users_tabs->setCurrentIndex(0);
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!table->selectionModel()->selectedIndexes().isEmpty());
    for (const QModelIndex &chosen : table->selectionModel()->selectedIndexes())
        QVERIFY2(chosen.column() != details, qPrintable(QStringLiteral("row %1").arg(chosen.row())));
}

// A station of 2,000 users, 300 of them listed: the window maximized, or
// the whole find sorted by a click on a heading, lays out the rows in sight
// (and the few beyond them that scrolling shows next), never every row
// listed, and puts no widget into a row.
void test_bw_page_users_find::a_maximize_or_a_sort_works_on_the_rows_in_sight()
{
    fixture f;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray id = QStringLiteral("u-%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
        const QByteArray name = QStringLiteral("user%1").arg(i).toLatin1();
        f.users->amend_record(users_page::user(id.constData(), 1, name.constData()));
    }
    f.page->resize(1000, 600);
    f.page->show();
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_table_view *table = f.page->users_table;
    QCOMPARE(table->rowCount(), 300);
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    auto *measured = new measure_count(table);
    table->setItemDelegate(measured);
    widget_count widgets(table->viewport());
    const auto in_sight = [table] { return table->rowAt(table->viewport()->height() - 1) - table->rowAt(0) + 1; };
    const auto check = [&](const char *what) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        table->repaint();
        const int allowed = in_sight() + 20;
        QVERIFY2(in_sight() > 10, what);
        QVERIFY2(measured->rows.size() <= allowed,
                 qPrintable(QStringLiteral("%1: %2 rows measured, %3 in sight").arg(QLatin1String(what)).arg(measured->rows.size()).arg(in_sight())));
        QVERIFY2(widgets.made == 0,
                 qPrintable(QStringLiteral("%1: %2 widgets made, %3 rows in sight").arg(QLatin1String(what)).arg(widgets.made).arg(in_sight())));
        measured->rows.clear();
        widgets.made = 0;
    };
    f.page->resize(1900, 1150);
    check("maximized");
    if (QTest::currentTestFailed())
        return;
    // The name heading clicked twice: by name one way, then the other, the
    // last of the whole find first, as a person reads the numbers in it.
    QHeaderView *header = table->horizontalHeader();
    for (const QString &top : {QStringLiteral("alee"), QStringLiteral("user1999")}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2));
        QCOMPARE(f.page->users_model->text(0, 4), top);
        check("sorted");
        if (QTest::currentTestFailed())
            return;
    }
    f.page->resize(1000, 600);
    check("given its size back");
}

namespace {
qint64 heap_bytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}
}  // namespace

// A listed user is a few numbers in the found table's model: its texts are
// read from the page's list of users as the rows are drawn. A table of
// items kept eight items a row, some 1.7 KB of fresh memory, at every find.
// What a listing keeps beyond an empty table is counted in bytes, which no
// load moves: the rows alone, their view buttons painted.
void test_bw_page_users_find::listed_rows_keep_no_objects_of_their_own()
{
    fixture f;
    add_candidates(f, 300);
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    const int listed = p.users_table->rowCount();
    QCOMPARE(listed, 300);
    const auto find = [&p](const QString &last_name) {
        p.find_last_name.line_edit->setText(last_name);
        p.find_users_slot();
    };
    // Found once more first: whatever the first listing makes once is made.
    find(QString());
    find(QStringLiteral("nobody by this name"));
    QCOMPARE(p.users_table->rowCount(), 0);
    malloc_trim(0);
    const qint64 before = heap_bytes();
    find(QString());
    QCOMPARE(p.users_table->rowCount(), listed);
    const qint64 per_row = (heap_bytes() - before) / listed;
    QVERIFY2(per_row < 600, qPrintable(QStringLiteral("%1 bytes a listed row").arg(per_row)));
}

void test_bw_page_users_find::a_row_changed_by_the_page_moves_as_in_an_item_table_data()
{
    QTest::addColumn<QStringList>("names");  // the sorted column's texts, row by row as listed
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");  // the row's new text
    QTest::addColumn<int>("order");
    const int up = Qt::AscendingOrder;
    const int down = Qt::DescendingOrder;
    const QStringList five = {"a", "b", "c", "d", "e"};
    QTest::newRow("down past others") << five << 1 << "dd" << up;
    QTest::newRow("up past others") << five << 4 << "bb" << up;
    QTest::newRow("to the top") << five << 3 << "0" << up;
    QTest::newRow("onto its equal above: stays") << five << 2 << "b" << up;
    QTest::newRow("onto its equal below") << five << 1 << "c" << up;
    QTest::newRow("descending") << QStringList{"e", "d", "c", "b", "a"} << 0 << "b0" << down;
    QTest::newRow("numbers as a person reads them")
        << QStringList{"user2", "user9", "user10", "user11"} << 0 << "user10" << up;
    // A name typed in place leaves its row where it was: the others are
    // searched by halves as they stand, sorted or not.
    QTest::newRow("among rows a typed name left unsorted") << QStringList{"a", "z", "c", "d", "e", "f"} << 4 << "b"
                                                            << up;
    QTest::newRow("unsorted, descending") << QStringList{"e", "a", "c", "b", "x"} << 2 << "d" << down;
    QTest::newRow("unsorted: found by halves, not one by one") << QStringList{"z", "a", "a", "a", "a", "q"} << 5 << "b"
                                                                 << up;
    QTest::newRow("unsorted, onto an equal above") << QStringList{"b", "q", "c", "c", "a"} << 4 << "c" << up;
}

// The page changes a cell of the sorted column (a notice, a pending change
// drawn): the row takes the place a sorted table of items gave it, the
// other rows left as they stand.
void test_bw_page_users_find::a_row_changed_by_the_page_moves_as_in_an_item_table()
{
    QFETCH(QStringList, names);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(int, order);
    const int sorted = 3;
    bw_table_widget items(0, bw_users_found_model::columns, nullptr, QStringList(), tt_users_found, QString());
    items.setSortingEnabled(true);
    items.sortByColumn(sorted, Qt::SortOrder(order));
    items.without_moving_rows([&] {
        items.setRowCount(int(names.size()));
        for (int at = 0; at < names.size(); ++at) {
            items.setItem(at, 0, new bw_table_item(QString::number(at)));
            items.setItem(at, sorted, new bw_table_item(names.at(at)));
        }
    });
    items.item(row, sorted)->setText(name);

    bw_users_found_model model(nullptr);
    model.set_rows(QList<s_found_user_row>(names.size()));
    for (int at = 0; at < names.size(); ++at) {
        model.set_text(at, 0, QString::number(at));
        model.set_text(at, sorted, names.at(at));
    }
    QVERIFY(model.set_text(row, sorted, name));
    model.place_row(row, sorted, Qt::SortOrder(order));

    QStringList by_items, by_model;
    for (int at = 0; at < names.size(); ++at) {
        by_items << items.item(at, 0)->text() + QLatin1Char('=') + items.item(at, sorted)->text();
        by_model << model.bwid(at) + QLatin1Char('=') + model.text(at, sorted);
    }
    QCOMPARE(by_model, by_items);
}

BW_TEST_MAIN(test_bw_page_users_find)
#include "test_bw_page_users_find.moc"
