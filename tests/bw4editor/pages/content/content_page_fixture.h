/*
 * Puts a bw_page_content on its own, with no main window or connection, over four bw_table objects
 * in a temporary folder. The free functions compose its texts and tagged records. The page_fixture
 * constructor fills two of the tables before the page is made, and log_on hands the four to the
 * page with the user's type and record, so it has to come before a test looks for found rows. What
 * the page signals for the station or for display gathers in sent and shown, which the tests
 * compare.
 */
#ifndef CONTENT_PAGE_FIXTURE_H
#define CONTENT_PAGE_FIXTURE_H

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/window/bw_dock.h"
#include "../pages_fixture.h"
#include "bw_test.h"

// A content page on the shipped texts and the shipped personal-database
// settings, over local tables of the test's own.
namespace content_page {

// A file that cannot be opened gives a null string and no failure here, so a missing file shows up
// later as missing texts.
inline QString shipped_file(const QString &name)
{
    QFile file(bw_test::built_program_folder() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return bw_test::decipher(file.readAll());
}

// The page's specification as the dock composes it.
inline QString page_spec()
{
    const bw_string whole(shipped_file(QStringLiteral("specification.bwc")));
    return whole.get_string(QStringLiteral("content_spec")) + bw_dock::shared_page_texts(whole)
           + QStringLiteral("<local_preview_port>5858</local_preview_port>") + whole.text;
}

// The parts are inserted as they stand, without escaping, so a name may carry tags of its own and
// more must hold complete elements. With "c-1", "One", 1 and 1 the text ends in
// <c_type>1</c_type><status>1</status>.
inline QString content(const QString &bwid, const QString &name, int c_type, int status, const QString &more = QString())
{
    return QStringLiteral("<bwid>%1</bwid><name>%2</name><c_type>%3</c_type><status>%4</status>%5")
        .arg(bwid, name)
        .arg(c_type)
        .arg(status)
        .arg(more);
}

inline QString user(const QString &account, const QString &rights = QString())
{
    return QStringLiteral("<bwid>u-1</bwid><account_id>%1</account_id><edit_rs>%2</edit_rs>").arg(account, rights);
}

// A page over four local tables with the given records.
class page_fixture
{
public:
    // Members are destroyed in reverse order: the page goes before the tables it reads, and the
    // tables before their folder.
    QTemporaryDir dir;
    std::unique_ptr<bw_table> records;
    std::unique_ptr<bw_table> edits;
    std::unique_ptr<bw_table> groups;
    std::unique_ptr<bw_table> account_table;
    std::unique_ptr<bw_page_content> page;
    QStringList sent;
    QStringList shown;

    explicit page_fixture(const QStringList &contents,
                          const QStringList &accounts = {QStringLiteral("<bwid>ac-1</bwid><name>Main</name>"),
                                                         QStringLiteral("<bwid>ac-12</bwid><name>Twelve</name>")},
                          const QString &levels = QString())
    {
        const auto table = [this](const char *name, const char *prefix) {
            return std::make_unique<bw_table>(nullptr, dir.path() + QLatin1Char('/') + QLatin1String(name)
                                                            + QLatin1Char('/'),
                                              100, QLatin1String(prefix), et_plain);
        };
        records = table("content_records", "c");
        edits = table("content_edit", "screen");
        groups = table("usergroups", "ug");
        account_table = table("accounts", "ac");
        for (const QString &r : contents)
            records->amend_record(r);
        for (const QString &a : accounts)
            account_table->amend_record(a);
        page = std::make_unique<bw_page_content>(nullptr, page_spec(), levels);
        page->resize(1200, 800);
        // The page is also the context object, so the connection ends with it.
        QObject::connect(page.get(), &bw_page_content::call_to_connection_signal, page.get(),
                         [this](QString message, int) { sent << message; });
        QObject::connect(page.get(), &bw_page_content::msg_display, page.get(),
                         [this](QString message) { shown << message; });
    }

    // May be called again on the same page, as tests do to change the user or to have the tables
    // read afresh.
    void log_on(e_user_type type, const QString &own = user(QStringLiteral("ac-1")))
    {
        page->update_settings(shipped_file(QStringLiteral("resources/pdb/db.bweset")), type, own, records.get(),
                              edits.get(), groups.get(), account_table.get());
    }

    // Station notices as the connection hands them on: each stored in the
    // local table of its kind first, then told to the page.
    void station_change(const QStringList &types, const QStringList &notices)
    {
        const std::pair<const char *, bw_table *> tables[] = {{"content_records", records.get()},
                                                              {"content_edit", edits.get()},
                                                              {"usergroups", groups.get()},
                                                              {"accounts", account_table.get()}};
        // The shorter list sets the number of pairs. A type that matches none of the four names is
        // stored nowhere but still reaches the page.
        for (qsizetype i = 0; i < qMin(types.size(), notices.size()); ++i)
            for (const auto &[type, table] : tables)
                if (types.at(i) == QLatin1String(type))
                    pages_fixture::store_notice(table, notices.at(i));
        page->update_data(types, notices);
    }

    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < page->found_content_table->rowCount(); ++row) {
            texts << page->found_content_model->text(row, c);
        }
        return texts;
    }

    QStringList found_ids() const
    {
        // found_indexes holds positions in content_list, so the ids come in the find's order,
        // which need not be the table's.
        QStringList ids;
        for (int i : page->found_indexes)
            ids << page->content_list.bwid(i);
        return ids;
    }

    void select(bw_widget &row, const QVariant &data)
    {
        // Data the box does not hold makes findData return -1, which leaves nothing chosen.
        row.combo_box->setCurrentIndex(row.combo_box->findData(data));
    }

    void show(const QString &bwid)
    {
        // A failed QCOMPARE returns from this helper alone; the calling test is marked failed but
        // runs on.
        page->view_button_slot(bwid);
        QCOMPARE(page->content_list.bwid(page->shown_record), bwid);
    }

    // The record shown with its exam editor open on the editor's tab (its
    // screens' data is here), the exam's own settings chosen in its tree;
    // null when the editor did not open.
    bw_edit *open_editor(const QString &bwid)
    {
        page->sync_edit_data_flag = true;
        show(bwid);
        page->content_tabs->setCurrentIndex(3);
        bw_edit *editor = page->editor;
        if (!editor || !editor->tree || editor->tree->topLevelItemCount() == 0)
            return nullptr;
        editor->tree->setCurrentItem(editor->tree->topLevelItem(0));
        return editor;
    }
};

}  // namespace content_page

#endif
