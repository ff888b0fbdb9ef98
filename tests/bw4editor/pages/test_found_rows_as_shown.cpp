// What a records page acts on is what its rows show. On the users, user
// groups, accounts and content pages, a record with an edit waiting, or with
// a save on its way and not yet answered, is sorted, found, ticked, changed
// by a global edit and weighed in a name check as its row shows it; ticks
// belong to records whatever rows are listed; a name the station keeps unique
// is checked against the names stored, the renames on their way, the
// creations on their way and the names the station refused.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "content/content_page_fixture.h"
#include "pages_fixture.h"
#include "users/users_page_fixture.h"

namespace {

enum e_page { pg_users, pg_groups, pg_accounts, pg_content };
enum e_pending { pd_waiting, pd_sent };
enum e_act {
    ac_sort_up,         // the name column ascending: the renamed record leads the rows listed
    ac_sort_down,       // descending: it leaves them
    ac_find,            // a find by the name shown finds it, by the name stored not
    ac_tick_away,       // a tick kept while a sort lists the record no more, and back
    ac_global_found,    // a global edit over the found weighs the status shown
    ac_global_selected, // over the selected, a ticked record not listed is taken
    ac_name_renamed,    // a name a rename on its way takes is taken
    ac_name_creating,   // a name a creation on its way takes is taken
    ac_name_refused     // a name the station refused to create is taken
};

const int record_count = 6;
const QString listed_at_most = QStringLiteral("<number_of_users_to_return_in_a_search>3"
                                              "</number_of_users_to_return_in_a_search>");

QString id_of(int n)
{
    return QStringLiteral("r-%1").arg(n);
}

QString name_of(int n)
{
    return QStringLiteral("Name %1").arg(n);
}

void answered_yes_no(const std::function<void()> &act)
{
    // The edit's question Yes, the save's No: the queue stays to be read.
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
    act();
}

void choose(bw_widget &row, const QString &data)
{
    QVERIFY(row.combo_box);
    const int index = row.combo_box->findData(data);
    QVERIFY2(index >= 0, qPrintable(data));
    row.combo_box->setCurrentIndex(index);
}

// One page as the table's acts drive it, through the page's own roads: cells
// typed and ticked, headers clicked, finds, global edits and creations.
class probe
{
public:
    virtual ~probe() = default;
    // The status the records hold, one a waiting edit changes to, and the
    // value of the global edit's range over all found.
    virtual QString stored_status() const { return QStringLiteral("1"); }
    virtual QString other_status() const { return QStringLiteral("0"); }
    virtual QString found_range() const { return QStringLiteral("found"); }
    virtual QStringList listed() const = 0;
    virtual void sort(Qt::SortOrder order) = 0;
    virtual void find(const QString &name) = 0;
    // The name the rows show and sort by, typed into its cell.
    virtual void rename(const QString &id, const QString &name) = 0;
    // The name the station keeps unique, typed into its cell (the same
    // field but on the users page, where it is the username).
    virtual void take_name(const QString &id, const QString &name) { rename(id, name); }
    virtual void set_status(const QString &id, const QString &status) = 0;
    virtual QString shown_status(const QString &id) const = 0;
    virtual void save() = 0;
    virtual void tick(const QString &id) = 0;
    virtual bool row_ticked(const QString &id) const = 0;
    virtual void global_status(const QString &range, const QString &status) = 0;
    // Whether the page's check takes the name as taken for the record.
    virtual bool name_taken(const QString &id, const QString &name) = 0;
    // A record of the name created, its creation on its way.
    virtual void create(const QString &name) = 0;
    // The station refused to create a record of the name; false where the
    // page's records are never out of the user's scope.
    virtual bool creation_refused(const QString &) { return false; }
    virtual QString queued_name(const QString &id) const = 0;
    virtual const QAbstractItemModel *model() const = 0;
    // What the page last said in the message window.
    virtual QString said() const = 0;
};

// The queued value of the record's field, or null.
QString queued_value(const QList<s_change> &queue, const QString &bwid, const QString &tag)
{
    QString value;
    return bw_change_queue::queued_value(queue, bwid, tag, value) ? value : QString();
}

// The frame of the user groups and accounts pages.
template <class P>
class frame_probe : public probe
{
public:
    P *page = nullptr;

    QStringList listed() const override
    {
        QStringList ids;
        for (int row = 0; row < page->found_table->rowCount(); ++row)
            ids << page->found_model->bwid(row);
        return ids;
    }
    void sort(Qt::SortOrder order) override { page->found_table->sortByColumn(bw_page_frame::col_name, order); }
    int row_of(const QString &id) const { return page->found_table->row_of_id(id); }
    void rename(const QString &id, const QString &name) override
    {
        const int row = row_of(id);
        QVERIFY(row >= 0);
        page->found_model->setData(page->found_model->index(row, bw_page_frame::col_name), name, Qt::EditRole);
    }
    void set_status(const QString &id, const QString &status) override
    {
        page->add_change_to_queue(id, bw_page_frame_keys::status, status);
    }
    QString shown_status(const QString &id) const override
    {
        return page->shown_value(id, bw_page_frame_keys::status);
    }
    void save() override { page->check_for_save(false); }
    void tick(const QString &id) override
    {
        const int row = row_of(id);
        QVERIFY(row >= 0);
        page->found_model->setData(page->found_model->index(row, bw_page_frame::col_select), Qt::Checked,
                                   Qt::CheckStateRole);
    }
    bool row_ticked(const QString &id) const override
    {
        const int row = row_of(id);
        return row >= 0 && page->found_model->tick(row) == Qt::Checked;
    }
    void global_status(const QString &range, const QString &status) override
    {
        choose(page->global_edit_what_to_change, QStringLiteral("set_status"));
        choose(page->global_edit_range, range);
        choose(page->global_edit_status, status);
        answered_yes_no([this] { QMetaObject::invokeMethod(page, "global_edit_button_slot", Q_ARG(bool, true)); });
    }
    QString queued_name(const QString &id) const override
    {
        return queued_value(page->change_queue, id, bw_page_frame_keys::name);
    }
    const QAbstractItemModel *model() const override { return page->found_model; }
    void type_create_row(const QStringList &cells)
    {
        for (int column = 0; column < cells.size(); ++column)
            page->create_table->setItem(0, column + 2, new QTableWidgetItem(cells.at(column)));
    }
};

class groups_probe : public frame_probe<bw_page_user_groups>
{
public:
    pages_fixture::table accounts{QStringLiteral("accounts"), {QStringLiteral("<bwid>ac-1</bwid><name>Main</name>")}};
    pages_fixture::table groups{QStringLiteral("usergroups")};
    pages_fixture::table content{QStringLiteral("content_records")};
    bw_page_user_groups own{nullptr, pages_fixture::page_spec(QStringLiteral("user_groups_spec")), QString()};
    pages_fixture::recorder recorded{&own};

    QString said() const override { return recorded.messages.value(recorded.messages.size() - 1); }
    groups_probe()
    {
        page = &own;
        for (int n = 1; n <= record_count; ++n)
            groups.store->amend_record(QStringLiteral("<bwid>%1</bwid><name>%2</name><description>D</description>"
                                                      "<account_id><a>ac-1</a></account_id><status>1</status>")
                                           .arg(id_of(n), name_of(n)));
        own.update_settings(listed_at_most, ut_super_user, QStringLiteral("<bwid>me</bwid><account_id>ac-1</account_id>"),
                            accounts.get(), groups.get(), content.get());
    }
    void find(const QString &name) override
    {
        own.find_ug_name.line_edit->setText(name);
        QMetaObject::invokeMethod(&own, "find_user_groups_slot");
    }
    // Group names may be alike: the create tab marks a taken one and asks.
    bool name_taken(const QString &, const QString &name) override
    {
        type_create_row({name, QStringLiteral("D")});
        bw_test::question_answerer answers(QMessageBox::No);
        choose(own.create_account_menu, QStringLiteral("ac-1"));
        QMetaObject::invokeMethod(&own, "create_user_groups_slot");
        return !answers.asked.isEmpty();
    }
    void create(const QString &name) override
    {
        type_create_row({name, QStringLiteral("D")});
        choose(own.create_account_menu, QStringLiteral("ac-1"));
        QMetaObject::invokeMethod(&own, "create_user_groups_slot");
        QVERIFY(own.create_wait.waiting());
    }
};

class accounts_probe : public frame_probe<bw_page_accounts>
{
public:
    pages_fixture::table accounts{QStringLiteral("accounts")};
    bw_page_accounts own{nullptr, pages_fixture::page_spec(QStringLiteral("accounts_spec")), QString()};
    pages_fixture::recorder recorded{&own};

    QString said() const override { return recorded.messages.value(recorded.messages.size() - 1); }
    accounts_probe()
    {
        page = &own;
        for (int n = 1; n <= record_count; ++n)
            accounts.store->amend_record(QStringLiteral("<bwid>%1</bwid><name>%2</name><id_number>I%1</id_number>"
                                                        "<status>1</status><expiry>21000101</expiry>")
                                             .arg(id_of(n), name_of(n)));
        own.update_settings(listed_at_most, ut_super_user, QStringLiteral("<bwid>me</bwid>"), accounts.get());
    }
    void find(const QString &name) override
    {
        own.find_acn_name.line_edit->setText(name);
        QMetaObject::invokeMethod(&own, "find_button_slot", Q_ARG(bool, true));
    }
    bool name_taken(const QString &id, const QString &name) override
    {
        rename(id, name);
        return queued_name(id).compare(name, Qt::CaseInsensitive) != 0;
    }
    void create(const QString &name) override
    {
        type_create_row({name, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("N")});
        QMetaObject::invokeMethod(&own, "create_accounts_slot");
        QVERIFY(own.create_wait.waiting());
    }
};

class users_probe : public probe
{
public:
    users_page::fixture f;
    bw_page_users &page = *f.page;
    pages_fixture::recorder recorded{&page};
    // The own account alone: a learning manager's scope.
    bool scoped = false;

    const QAbstractItemModel *model() const override { return page.users_model; }
    QString said() const override { return recorded.messages.value(recorded.messages.size() - 1); }

    // The fixture's users make way for six candidates of the test's own.
    explicit users_probe(bool learning_manager = false) : scoped(learning_manager)
    {
        for (const char *bwid : {"u-super", "u-dm", "u-lm", "u-lm2", "u-tutor", "u-ann", "u-kim"})
            f.users->delete_record(QLatin1String(bwid));
        f.accounts->amend_record(QStringLiteral("<bwid>ac-1</bwid><name>Main</name><maximum_users>0</maximum_users>"));
        for (int n = 1; n <= record_count; ++n)
            f.users->amend_record(users_page::user(qPrintable(id_of(n)), 1, qPrintable(QStringLiteral("user%1").arg(n)))
                                      .replace(QStringLiteral("<last_name>Luser%1</last_name>").arg(n),
                                               QStringLiteral("<last_name>%1</last_name>").arg(name_of(n))));
        f.log_on(scoped ? ut_learning_manager : ut_super_user,
                 scoped ? QStringLiteral("<bwid>me</bwid><user_type>3</user_type><account_id>ac-1</account_id>")
                        : QStringLiteral("<bwid>me</bwid><user_type>5</user_type>"),
                 listed_at_most + QStringLiteral("<candidate_template><status>1</status></candidate_template>"));
    }
    int row_of(const QString &id) const { return page.users_model->row_of_id(id); }
    QStringList listed() const override
    {
        QStringList ids;
        for (int row = 0; row < page.users_table->rowCount(); ++row)
            ids << page.users_model->bwid(row);
        return ids;
    }
    // By last name, the column the table first sorts by.
    void sort(Qt::SortOrder order) override { page.users_table->sortByColumn(3, order); }
    void find(const QString &name) override
    {
        page.find_last_name.line_edit->setText(name);
        page.find_users_slot();
    }
    void type_cell(const QString &id, int column, const QString &text)
    {
        const int row = row_of(id);
        QVERIFY(row >= 0);
        page.users_model->setData(page.users_model->index(row, column), text, Qt::EditRole);
    }
    void rename(const QString &id, const QString &name) override { type_cell(id, 3, name); }
    void take_name(const QString &id, const QString &name) override { type_cell(id, 4, name); }
    void set_status(const QString &id, const QString &status) override
    {
        page.add_change_to_queue(id, QStringLiteral("status"), status);
    }
    QString shown_status(const QString &id) const override
    {
        return page.user_in_view(id).get_string(QStringLiteral("status"));
    }
    void save() override { page.check_for_save(false); }
    void tick(const QString &id) override
    {
        const int row = row_of(id);
        QVERIFY(row >= 0);
        page.users_model->setData(page.users_model->index(row, 1), Qt::Checked, Qt::CheckStateRole);
    }
    bool row_ticked(const QString &id) const override
    {
        const int row = row_of(id);
        return row >= 0 && page.users_model->tick(row) == Qt::Checked;
    }
    void global_status(const QString &range, const QString &status) override
    {
        choose(page.global_edit_what_to_change, QStringLiteral("set_status"));
        choose(page.global_edit_range, range);
        choose(page.global_edit_status, status);
        answered_yes_no([this] { page.global_edit_button_slot(true); });
    }
    QString queued_name(const QString &id) const override
    {
        return queued_value(page.change_queue, id, QStringLiteral("username"));
    }
    bool name_taken(const QString &id, const QString &name) override
    {
        take_name(id, name);
        return queued_name(id).compare(name, Qt::CaseInsensitive) != 0;
    }
    void create(const QString &name) override
    {
        const QStringList cells = {QStringLiteral("New"), QStringLiteral("User"), name, QStringLiteral("secret")};
        for (int column = 0; column < cells.size(); ++column)
            page.create_table->setItem(0, column + 2, new QTableWidgetItem(cells.at(column)));
        choose(page.create_account_menu, QStringLiteral("ac-1"));
        page.create_users_slot();
        QVERIFY(page.create_wait.waiting());
    }
    // A user of another account, out of a learning manager's sight, holds
    // the username: the station lists the new user back, refused so.
    bool creation_refused(const QString &name) override
    {
        create(name);
        page.data_available_slot(QStringLiteral("new_users_feedback"),
                                 QStringLiteral("<user><first_name>New</first_name><last_name>User</last_name><username>")
                                     + name + QStringLiteral("</username><warning>username_not_unique</warning></user>"));
        return true;
    }
};

class content_probe : public probe
{
public:
    std::unique_ptr<content_page::page_fixture> fixture;
    bw_page_content *page = nullptr;

    const QAbstractItemModel *model() const override { return page->found_content_model; }
    QString said() const override { return fixture->shown.value(fixture->shown.size() - 1); }

    content_probe()
    {
        QStringList records;
        for (int n = 1; n <= record_count; ++n)
            records << content_page::content(id_of(n), name_of(n), 0, 0,
                                             QStringLiteral("<account_id><a>ac-1</a></account_id>"));
        fixture = std::make_unique<content_page::page_fixture>(records);
        page = fixture->page.get();
        fixture->log_on(ut_super_user);
        find(QString());
    }
    // A course, stored inactive; an edit waiting marks it deleted.
    QString stored_status() const override { return QStringLiteral("0"); }
    QString other_status() const override { return QStringLiteral("-1"); }
    QString found_range() const override { return QStringLiteral("all"); }
    int row_of(const QString &id) const
    {
        for (int row = 0; row < page->found_content_table->rowCount(); ++row)
            if (page->found_content_model->bwid(row) == id)
                return row;
        return -1;
    }
    QStringList listed() const override
    {
        QStringList ids;
        for (int row = 0; row < page->found_content_table->rowCount(); ++row)
            ids << page->found_content_model->bwid(row);
        return ids;
    }
    void sort(Qt::SortOrder order) override { page->found_content_table->sortByColumn(2, order); }
    void find(const QString &name) override
    {
        page->find_name.line_edit->setText(name);
        page->find_content_slot();
    }
    void rename(const QString &id, const QString &name) override
    {
        const int row = row_of(id);
        QVERIFY(row >= 0);
        page->found_content_model->setData(page->found_content_model->index(row, 2), name, Qt::EditRole);
    }
    void set_status(const QString &id, const QString &status) override
    {
        page->add_change_to_queue(id, bw_content_keys::status, status);
    }
    QString shown_status(const QString &id) const override { return page->shown_field(id, bw_content_keys::status); }
    void save() override { page->check_for_save(false); }
    void tick(const QString &id) override
    {
        const int row = row_of(id);
        QVERIFY(row >= 0);
        page->found_content_model->setData(page->found_content_model->index(row, 1), Qt::Checked, Qt::CheckStateRole);
    }
    bool row_ticked(const QString &id) const override
    {
        const int row = row_of(id);
        return row >= 0 && page->found_content_model->tick(row) == Qt::Checked;
    }
    void global_status(const QString &range, const QString &status) override
    {
        choose(page->global_edit_what_to_change, QStringLiteral("set_status"));
        choose(page->global_edit_range, range);
        choose(page->global_edit_status, status);
        answered_yes_no([this] { page->global_edit_button_slot(true); });
    }
    QString queued_name(const QString &id) const override
    {
        return queued_value(page->change_queue, id, bw_content_keys::name);
    }
    bool name_taken(const QString &id, const QString &name) override
    {
        rename(id, name);
        return queued_name(id).compare(name, Qt::CaseInsensitive) != 0;
    }
    // New content takes the kind's name, the first free one.
    void create(const QString &) override
    {
        const qsizetype before = fixture->sent.size();
        page->create_content(QStringLiteral("exam"), 0);
        QCOMPARE(fixture->sent.size(), before + 1);
        QVERIFY(fixture->sent.last().contains(QStringLiteral("editor_new_content")));
    }
    QString created_name() const
    {
        return bw_string(bw_string(fixture->sent.value(fixture->sent.size() - 1)).get_string(QStringLiteral("new_content")))
            .get_string(bw_content_keys::name);
    }
    bool creation_refused(const QString &) override
    {
        create(QString());
        page->data_available_slot(QStringLiteral("station_error"),
                                  QStringLiteral("<explanation>editor_new_content: the name is not unique</explanation>"));
        return true;
    }
};

std::unique_ptr<probe> make_probe(e_page page, bool scoped = false)
{
    switch (page) {
    case pg_users: return std::make_unique<users_probe>(scoped);
    case pg_groups: return std::make_unique<groups_probe>();
    case pg_accounts: return std::make_unique<accounts_probe>();
    case pg_content: return std::make_unique<content_probe>();
    }
    return nullptr;
}

}  // namespace

class test_found_rows_as_shown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void a_page_acts_on_what_its_rows_show_data();
    void a_page_acts_on_what_its_rows_show();
    void pages_data();
    void the_tick_column_says_what_ticks_do_data() { pages_data(); }
    void the_tick_column_says_what_ticks_do();
    void a_global_edit_names_what_it_left_data() { pages_data(); }
    void a_global_edit_names_what_it_left();
    void content_marked_deleted_under_an_edit_gets_none_of_it();
    void a_new_account_takes_no_name_a_rename_waits_for();
};

void test_found_rows_as_shown::initTestCase()
{
    QVERIFY(!pages_fixture::shipped().is_empty());
}

void test_found_rows_as_shown::a_page_acts_on_what_its_rows_show_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("act");
    const struct
    {
        const char *name;
        e_page page;
    } pages[] = {{"users", pg_users}, {"user groups", pg_groups}, {"accounts", pg_accounts}, {"content", pg_content}};
    const struct
    {
        const char *name;
        e_act act;
    } acts[] = {{"sorted ascending", ac_sort_up},
                {"sorted descending", ac_sort_down},
                {"found", ac_find},
                {"ticked, sorted away and back", ac_tick_away},
                {"global edit over the found", ac_global_found},
                {"global edit over the selected", ac_global_selected},
                {"a name a rename takes", ac_name_renamed},
                {"a name a creation takes", ac_name_creating},
                {"a name of a record out of scope", ac_name_refused}};
    for (const auto &page : pages)
        for (const e_pending pending : {pd_waiting, pd_sent})
            for (const auto &act : acts) {
                // Accounts and groups are seen whole by whoever may change them.
                if (act.act == ac_name_refused && (page.page == pg_groups || page.page == pg_accounts))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QLatin1String(page.name),
                                                  pending == pd_waiting ? QStringLiteral("an edit waiting")
                                                                        : QStringLiteral("a save on its way"),
                                                  QLatin1String(act.name))))
                    << int(page.page) << int(pending) << int(act.act);
            }
}

// The first record, "Name 1", is renamed "Zzz" (or given the username
// "taken", and for the global edit over the found another status): an edit
// waiting, or saved and not yet answered. Three of the six are listed.
void test_found_rows_as_shown::a_page_acts_on_what_its_rows_show()
{
    QFETCH(int, page);
    QFETCH(int, pending);
    QFETCH(int, act);
    // A find asks first whether to save what waits: the edit stays waiting.
    bw_test::question_answerer keep(QMessageBox::Cancel);
    std::unique_ptr<probe> p = make_probe(e_page(page), act == ac_name_refused && page == pg_users);
    QVERIFY(p);
    const QString edited = id_of(1), other = id_of(2);
    p->sort(Qt::AscendingOrder);
    if (act >= ac_name_renamed)
        p->take_name(edited, QStringLiteral("taken"));
    else
        p->rename(edited, QStringLiteral("Zzz"));
    if (act == ac_global_found)
        p->set_status(edited, p->other_status());
    if (pending == pd_sent)
        p->save();
    // Only the content page lists all it finds.
    const bool listed_few = page != pg_content;
    switch (e_act(act)) {
    case ac_sort_up:
        p->sort(Qt::DescendingOrder);
        p->sort(Qt::AscendingOrder);
        QCOMPARE(p->listed().value(0), other);
        if (listed_few)
            QVERIFY(!p->listed().contains(edited));
        else
            QCOMPARE(p->listed().constLast(), edited);
        break;
    case ac_sort_down:
        p->sort(Qt::DescendingOrder);
        QCOMPARE(p->listed().value(0), edited);
        break;
    case ac_find:
        p->find(QStringLiteral("zzz"));
        QCOMPARE(p->listed(), QStringList{edited});
        p->find(QStringLiteral("name 1"));
        QCOMPARE(p->listed(), QStringList());
        break;
    case ac_tick_away:
        p->tick(other);
        if (listed_few)
            p->sort(Qt::DescendingOrder);
        else
            p->find(QStringLiteral("zzz"));
        QVERIFY(!p->listed().contains(other));
        if (listed_few)
            p->sort(Qt::AscendingOrder);
        else
            p->find(QString());
        QVERIFY(p->row_ticked(other));
        break;
    case ac_global_found:
        // The rows list the edited record; every row but its shows the
        // status the edit sets.
        p->sort(Qt::DescendingOrder);
        QVERIFY(p->listed().contains(edited));
        p->global_status(p->found_range(), p->stored_status());
        QCOMPARE(p->shown_status(edited), p->stored_status());
        break;
    case ac_global_selected:
        // Ticked, then listed no more.
        p->tick(other);
        p->sort(Qt::DescendingOrder);
        QVERIFY(!listed_few || !p->listed().contains(other));
        p->global_status(QStringLiteral("selected"), p->other_status());
        QCOMPARE(p->shown_status(other), p->other_status());
        break;
    case ac_name_renamed:
        QVERIFY(p->name_taken(other, QStringLiteral("taken")));
        QVERIFY(!p->name_taken(id_of(3), QStringLiteral("free")));
        break;
    case ac_name_creating: {
        p->create(QStringLiteral("created"));
        const QString created =
            page == pg_content ? static_cast<content_probe *>(p.get())->created_name() : QStringLiteral("created");
        QVERIFY(p->name_taken(other, created));
        break;
    }
    case ac_name_refused:
        QVERIFY(p->creation_refused(QStringLiteral("elsewhere")));
        if (page == pg_content) {
            // The next new content is named past the refused name.
            auto *content = static_cast<content_probe *>(p.get());
            const QString refused = content->created_name();
            p->create(QString());
            QVERIFY(content->created_name() != refused);
            QVERIFY(p->name_taken(other, refused));
        } else {
            QVERIFY(p->name_taken(other, QStringLiteral("elsewhere")));
        }
        break;
    }
}

void test_found_rows_as_shown::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("users") << int(pg_users);
    QTest::newRow("user groups") << int(pg_groups);
    QTest::newRow("accounts") << int(pg_accounts);
    QTest::newRow("content") << int(pg_content);
}

// The tick column is headed and its heading's tip says what the ticks do
// and what a click on it does, where it stood blank.
void test_found_rows_as_shown::the_tick_column_says_what_ticks_do()
{
    QFETCH(int, page);
    std::unique_ptr<probe> p = make_probe(e_page(page));
    const QAbstractItemModel *model = p->model();
    QVERIFY(!model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().trimmed().isEmpty());
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
             pages_fixture::shipped().get_string(QStringLiteral("found_tick_column.tool_tip")));
    QVERIFY(!model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    // A first listing ticks nothing.
    for (const QString &id : p->listed())
        QVERIFY(!p->row_ticked(id));
}

// Every found record's status set to the one the listed first already
// holds: the edit says which it left as they were and why, and how many
// found it did not list.
void test_found_rows_as_shown::a_global_edit_names_what_it_left()
{
    QFETCH(int, page);
    bw_test::question_answerer keep(QMessageBox::Cancel);
    std::unique_ptr<probe> p = make_probe(e_page(page));
    p->sort(Qt::AscendingOrder);
    p->set_status(id_of(2), p->other_status());
    p->global_status(p->found_range(), p->other_status());
    const bw_string left(pages_fixture::shipped().get_string(QStringLiteral("global_edit_left")));
    const QString words = p->said();
    QVERIFY2(words.contains(left.get_string(QStringLiteral("lead"))), qPrintable(words));
    QVERIFY2(words.contains(left.get_string(QStringLiteral("same"))), qPrintable(words));
    QVERIFY2(words.contains(page == pg_users ? QStringLiteral("Fuser2") : name_of(2)), qPrintable(words));
    // Only the content page lists all it finds.
    QCOMPARE(words.contains(left.get_string(QStringLiteral("not_listed")).replace(QStringLiteral("__count__"),
                                                                                   QStringLiteral("3"))),
             page != pg_content);
}

// Another editor marks a content deleted while the user's rename of it
// waits: the user is told, and the save sends nothing for it.
void test_found_rows_as_shown::content_marked_deleted_under_an_edit_gets_none_of_it()
{
    content_probe p;
    p.rename(id_of(1), QStringLiteral("Zzz"));
    QCOMPARE(p.queued_name(id_of(1)), QStringLiteral("Zzz"));
    p.fixture->shown.clear();
    p.fixture->station_change({QStringLiteral("content_records")},
                              {QStringLiteral("<bwid>r-1</bwid><tags_changed><tag>status</tag></tags_changed>"
                                              "<data_changed><status>-1</status></data_changed>")});
    QVERIFY(p.queued_name(id_of(1)).isNull());
    const QString why = p.page->spec.get_string(QStringLiteral("rights_refusals.marked_deleted"));
    QVERIFY(!why.isEmpty());
    QVERIFY2(!p.fixture->shown.filter(why).isEmpty(), qPrintable(p.fixture->shown.join(QLatin1Char('|'))));
    p.fixture->sent.clear();
    p.save();
    QVERIFY(p.fixture->sent.isEmpty());
}

// An account created under the name a rename waits to take is refused, as
// a second rename to it is: account names are the station's to keep unique.
void test_found_rows_as_shown::a_new_account_takes_no_name_a_rename_waits_for()
{
    accounts_probe p;
    p.rename(id_of(1), QStringLiteral("Renamed"));
    p.type_create_row({QStringLiteral("Renamed"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("N")});
    QMetaObject::invokeMethod(&p.own, "create_accounts_slot");
    QVERIFY(!p.own.create_wait.waiting());
    QVERIFY(p.recorded.sent.isEmpty());
    QVERIFY(!p.own.create_table->item(0, 2)->toolTip().isEmpty());
}

BW_TEST_MAIN(test_found_rows_as_shown)
#include "test_found_rows_as_shown.moc"
