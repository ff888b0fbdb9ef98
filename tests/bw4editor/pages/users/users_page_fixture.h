/*
 * Sets up a users page over four small tables in a temporary folder and records what the page
 * sends and shows, so a test needs no running station. The constructor fills the tables, builds
 * the page and connects its signals to the recording lists. The page gets its tables and its user
 * only through log_on, so a test calls that before it works with users. After that, station_change
 * plays an incoming change, while row_of and queued read back the listed rows and the edits
 * waiting to go out.
 */
#ifndef USERS_PAGE_FIXTURE_H
#define USERS_PAGE_FIXTURE_H

// A users page on the shipped texts, with small local tables of its own.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"

namespace users_page {

inline const QString titles = QStringLiteral(
    "<user_title>Candidate</user_title><tutor_title>Tutor</tutor_title>"
    "<learning_manager_title>Learning manager</learning_manager_title>"
    "<database_manager_title>Database manager</database_manager_title><super_user_title>Super user</super_user_title>");

inline QString user(const char *bwid, int type, const char *username, const char *account = "ac-1",
                    const QString &extra = QString())
{
    // The third marker stands in three places, so "kim" gives the username kim, the first name
    // Fkim and the last name Lkim. The extra fields are joined on after the replacing, so a
    // percent sign in them stays as it is.
    return QStringLiteral("<bwid>%1</bwid><user_type>%2</user_type><status>1</status><username>%3</username>"
                          "<first_name>F%3</first_name><last_name>L%3</last_name><account_id>%4</account_id>")
               .arg(QLatin1String(bwid))
               .arg(type)
               .arg(QLatin1String(username), QLatin1String(account))
           + extra;
}

// The page's texts as the dock hands them over, from the built specification.
inline QString shipped_spec()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    // A file that can't be opened gives an empty string and no error, so the page would then be
    // built without its texts.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const bw_string texts(bw_test::decipher(file.readAll()));
    return texts.get_string(QStringLiteral("user_spec")) + texts.get_string(QStringLiteral("user_results_live_spec"))
           + bw_dock::shared_page_texts(texts);
}

class fixture
{
public:
    // Members are destroyed in reverse order: the page goes before the tables it was given
    // pointers to, and the tables go before their folder is deleted. Keep this order when adding
    // members.
    QTemporaryDir dir;
    std::unique_ptr<bw_table> users, accounts, groups, content;
    std::unique_ptr<bw_page_users> page;
    QStringList sent;
    // Filled together with sent, so the entry at an index is the time-out of the message at the
    // same index.
    QList<int> time_outs;
    QStringList messages;

    fixture()
    {
        // Each table gets a folder of its own under dir, made before the table is opened on it.
        const auto table = [this](const char *name) {
            QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(name));
            return std::make_unique<bw_table>(nullptr,
                                              dir.path() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/'),
                                              100, QLatin1String(name), et_plain);
        };
        users = table("users");
        accounts = table("accounts");
        groups = table("usergroups");
        content = table("content");
        // Every user type from 1 to 5 occurs, with a second user for types 3 and 1. Only u-ann has
        // a birth date, extra time and a group; all are in ac-1, which leaves ac-2 without users.
        for (const QString &r : {user("u-super", 5, "super"), user("u-dm", 4, "dman"), user("u-lm", 3, "lman"),
                                 user("u-lm2", 3, "lman2"), user("u-tutor", 2, "tutor"),
                                 user("u-ann", 1, "alee", "ac-1",
                                      QStringLiteral("<dob>20010203</dob><extra_time>10</extra_time>"
                                                     "<user_groups><g>g-any</g></user_groups>")),
                                 user("u-kim", 1, "kim")})
            users->amend_record(r);
        accounts->amend_record(QStringLiteral("<bwid>ac-1</bwid><name>Main</name>"));
        accounts->amend_record(QStringLiteral("<bwid>ac-2</bwid><name>Second</name>"));
        groups->amend_record(QStringLiteral("<bwid>g-1</bwid><name>One</name><account_id><a>ac-1</a></account_id>"));
        groups->amend_record(
            QStringLiteral("<bwid>g-any</bwid><name>Open</name><account_id><a>any_account</a></account_id>"));
        content->amend_record(QStringLiteral("<bwid>c-1</bwid><name>Exam</name><account_id><a>ac-1</a></account_id>"
                                             "<candidate_access><available>see_individual_membership</available>"
                                             "</candidate_access>"));
        page = std::make_unique<bw_page_users>(nullptr, shipped_spec(), QString());
        QObject::connect(page.get(), &bw_page_users::call_to_connection_signal,
                         [this](const QString &msg, int time_out) {
                             sent << msg;
                             time_outs << time_out;
                         });
        // Empty messages are dropped, so the list holds only those with text.
        QObject::connect(page.get(), &bw_page_users::msg_display, [this](const QString &msg) {
            if (!msg.isEmpty())
                messages << msg;
        });
        page->resize(1100, 700);
    }

    void log_on(int type, const QString &own, const QString &settings = QString())
    {
        page->update_settings(titles + settings, e_user_type(type), own, users.get(), accounts.get(), groups.get(),
                              content.get());
    }

    QString text(const char *key) const { return page->spec.get_string(QLatin1String(key)); }

    // A station's notice of a change of one record.
    static QString notice(const QString &bwid, const QStringList &tags, const QString &data)
    {
        // Tags keep the order given and data goes in unchanged; nothing here checks that the two
        // agree.
        QString list;
        for (const QString &tag : tags)
            list += QStringLiteral("<tag>") + tag + QStringLiteral("</tag>");
        return QStringLiteral("<bwid>") + bwid + QStringLiteral("</bwid><tags_changed>") + list
               + QStringLiteral("</tags_changed><data_changed>") + data + QStringLiteral("</data_changed>");
    }

    // A station's change of a user as the connection hands it on: stored in
    // the local table first, as the connection stores it (the tags in order,
    // at most 500, up to an empty one; "create" the whole record), then told
    // to the page.
    void station_change(const QString &bwid, const QStringList &tags, const QString &data)
    {
        // Starting from the stored record keeps the fields that the tags don't name.
        bw_string record(users->get_record(bwid));
        const bw_string changed(data);
        // With the tags status, an empty one and dob, only status is stored, though the notice
        // still lists all three.
        for (qsizetype i = 0; i < tags.size() && i < 500 && !tags.at(i).isEmpty(); ++i) {
            if (tags.at(i) == QLatin1String("create")) {
                // The new record is data alone, so data must hold the bwid itself; any tags after
                // "create" are not looked at.
                record = changed;
                break;
            }
            record.set(tags.at(i), changed.get_string(tags.at(i)));
        }
        // An empty record is not stored, but the page is still told of the change.
        if (!record.is_empty())
            users->amend_record(record.text);
        page->update_data({QStringLiteral("users")}, {notice(bwid, tags, data)});
    }

    int row_of(const QString &bwid) const
    {
        // Gives -1 for a user who isn't listed. The row holds only until the list is next filled
        // or sorted.
        for (int row = 0; row < page->users_table->rowCount(); ++row)
            if (page->users_model->text(row, 0) == bwid)
                return row;
        return -1;
    }

    // Every queued field as "bwid tag value".
    QStringList queued() const
    {
        QStringList entries;
        // Reads the queue without emptying it. A change of u-kim that lists status and dob gives
        // two entries, each starting with u-kim; skipping empty parts drops the piece after the
        // last closing tag.
        for (const s_change &change : page->change_queue) {
            QString list = change.change_list;
            list.remove(QStringLiteral("<tag>"));
            for (const QString &tag : list.split(QStringLiteral("</tag>"), Qt::SkipEmptyParts))
                entries << change.bwid + QLatin1Char(' ') + tag + QLatin1Char(' ')
                               + change.change_data.get_string(tag);
        }
        return entries;
    }
};

}  // namespace users_page

#endif
