#ifndef PAGES_FIXTURE_H
#define PAGES_FIXTURE_H

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "bw4editor/window/bw_dock.h"
#include "bw4editor/pages/bw_own_rights.h"
#include "bw4editor/widgets/e_user_type.h"
#include "bw_test.h"
#include "core/store/bw_table.h"
#include "core/text/bw_string.h"

// What the tests of the records pages share: the shipped texts, local tables
// made from records, and a recorder of what a page says and sends.
namespace pages_fixture {

// The shipped specification, read once.
inline const bw_string &shipped()
{
    static bw_string texts;
    if (texts.is_empty()) {
        QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
        if (file.open(QIODevice::ReadOnly))
            texts.text = bw_test::decipher(file.readAll());
    }
    return texts;
}

// A page's specification as the dock hands it over.
inline QString page_spec(const QString &key)
{
    const bw_string &texts = shipped();
    return texts.get_string(key) + bw_dock::shared_page_texts(texts);
}

// A local table holding the records, in this order of rows.
class table
{
public:
    QTemporaryDir dir;
    std::unique_ptr<bw_table> store;

    explicit table(const QString &name, const QStringList &records = QStringList())
        : store(new bw_table(nullptr, dir.path() + QLatin1Char('/') + name + QLatin1Char('/'), 100, name,
                             et_plain))
    {
        for (const QString &record : records)
            store->amend_record(record);
    }
    bw_table *get() { return store.get(); }
};

// A station's notice stored in a local table as the connection stores it
// before it tells the pages, which read their records from there: the
// changed tags in order, at most 500, up to an empty one; "create" the whole
// record, "delete_record" its removal.
inline void store_notice(bw_table *table, const QString &notice)
{
    const bw_string entry(notice);
    const QString bwid = entry.get_string(QStringLiteral("bwid"));
    if (!table || bwid.isEmpty())
        return;
    bw_string record(table->get_record(bwid));
    const bw_string changed(entry.get_string(QStringLiteral("tags_changed")));
    const bw_string data(entry.get_string(QStringLiteral("data_changed")));
    long long position = 0;
    for (int t = 0; t < 500; ++t) {
        const QString tag = changed.get_from_list(position, QStringLiteral("tag"));
        if (tag.isEmpty())
            break;
        if (tag == QLatin1String("create")) {
            record = data;
            break;
        }
        if (tag == QLatin1String("delete_record")) {
            table->delete_record(bwid);
            return;
        }
        record.set(tag, data.get_string(tag));
    }
    if (!record.is_empty())
        table->amend_record(record.text);
}

// What a page sends to the connection and shows in the message window.
class recorder : public QObject
{
public:
    QStringList sent;
    QList<int> time_outs;
    QStringList messages;

    template <class page_type>
    explicit recorder(page_type *page)
    {
        QObject::connect(page, &page_type::call_to_connection_signal, this, [this](QString msg, int time_out) {
            sent << msg;
            time_outs << time_out;
        });
        QObject::connect(page, &page_type::msg_display, this, [this](QString msg) { messages << msg; });
    }
};

// The station's notice of a change of the logged-on user's own record, handed
// to the pages' rights as the dock hands it on: the tag changed and the
// record's elements that hold its new value.
inline void own_notice(bw_own_rights *rights, const QString &tag, const QString &data_changed)
{
    rights->follow({QStringLiteral("users")},
                   {bw_string::element(QStringLiteral("bwid"), rights->own().get_string(QStringLiteral("bwid")))
                    + bw_string::element(QStringLiteral("tags_changed"), bw_string::element(QStringLiteral("tag"), tag))
                    + bw_string::element(QStringLiteral("data_changed"), data_changed)});
}

// The own record made read-only by the station, or no longer.
inline void read_only_notice(bw_own_rights *rights, bool read_only)
{
    own_notice(rights, QStringLiteral("edit_rs.read_only"),
               QStringLiteral("<edit_rs><read_only>%1</read_only></edit_rs>").arg(read_only ? 1 : 0));
}

// The rows of a test that a scoped user's page keeps its account's records
// alone at every notice: for each user type, a <record> of another account
// created, one moved out of the own account and one moved in. A learning
// manager or tutor lists only the last; a database manager all three.
inline void scope_rows(const QString &record)
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("change");  // "create", "away" or "in"
    QTest::addColumn<bool>("listed");
    const struct
    {
        const char *name;
        int type;
    } types[] = {{"learning manager", ut_learning_manager}, {"tutor", ut_tutor}, {"database manager", ut_database_manager}};
    for (const auto &user : types) {
        const bool scoped = user.type != ut_database_manager;
        QTest::newRow(qPrintable(QStringLiteral("another account's new %1, %2").arg(record, QLatin1String(user.name))))
            << user.type << "create" << !scoped;
        QTest::newRow(qPrintable(QStringLiteral("moved to another account, ") + QLatin1String(user.name)))
            << user.type << "away" << !scoped;
        QTest::newRow(qPrintable(QStringLiteral("moved into the own account, ") + QLatin1String(user.name)))
            << user.type << "in" << true;
    }
}

// What a global edit says it left, from a page's texts: each line
// "names|key", the key one of the edit's own reasons or of the gate's.
inline QString left_words(const bw_string &texts, const QStringList &lines)
{
    if (lines.isEmpty())
        return QString();
    const bw_string left(texts.get_string(QStringLiteral("global_edit_left")));
    QString words = left.get_string(QStringLiteral("lead"));
    for (const QString &line : lines) {
        const QString key = line.section(QLatin1Char('|'), 1);
        QString why = left.get_string(key);
        if (why.isEmpty())
            why = texts.get_string(QStringLiteral("rights_refusals.") + key);
        words += QLatin1Char('\n')
                 + bw_string::filled(left.get_string(QStringLiteral("line")),
                                     {{QStringLiteral("__names__"), line.section(QLatin1Char('|'), 0, 0)},
                                      {QStringLiteral("__why__"), why}});
    }
    return words;
}

}  // namespace pages_fixture

#endif
