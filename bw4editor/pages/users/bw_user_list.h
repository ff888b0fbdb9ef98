#ifndef BW_USER_LIST_H
#define BW_USER_LIST_H

#include <QAnyStringView>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <vector>

#include "bw4editor/pages/bw_text_rows.h"
#include "core/text/bw_records.h"

// The users a log-on lists, for the finds and the found rows: of each user
// only the fields the page finds by and shows, as rows of UTF-8 texts
// (bw_text_rows), and its type and status. A station of a hundred thousand
// users fills it without a text of its own for each field of each user, the
// fields copied as the record's bytes hold them.
class bw_user_list
{
public:
    enum e_field {
        uf_bwid,
        uf_first_name,
        uf_last_name,
        uf_username,
        uf_account_id,
        uf_user_groups,
        uf_linked_content,
        uf_studentno,
        uf_count
    };

    qsizetype size() const { return texts.size(); }
    bool isEmpty() const { return texts.isEmpty(); }
    void clear();
    void reserve(qsizetype count);
    void squeeze();
    // A user of the fields given (in the order of e_field), type and status.
    void append(const QUtf8StringView *fields, int user_type, int status);
    void append(const s_user_details &user);
    // The user at the place read again.
    void set(qsizetype at, const s_user_details &user);

    QUtf8StringView field(qsizetype at, e_field which) const { return texts.field(at, which); }
    QByteArrayView bytes(qsizetype at, e_field which) const { return QByteArrayView(field(at, which)); }
    // Where the fields' bytes begin, for a place kept of a field's bytes.
    const char *text_start() const { return texts.text_start(); }
    QString text(qsizetype at, e_field which) const { return field(at, which).toString(); }
    // The first user from `from` on whose field is exactly the text; -1
    // where none is.
    qsizetype find(e_field which, QStringView value, qsizetype from = 0) const;
    // Whether the field is exactly the text.
    bool is(qsizetype at, e_field which, QStringView value) const
    {
        return QAnyStringView::equal(field(at, which), value);
    }
    int user_type(qsizetype at) const { return types[size_t(at)].user_type; }
    int status(qsizetype at) const { return types[size_t(at)].status; }
    // The first name, last name or student number in lower case, for the
    // finds by them: made at the first need, for all users.
    QStringView lower(qsizetype at, e_field which);

    // A user as a record of its own, for whoever wants one user whole.
    s_user_details at(qsizetype at) const;
    using const_iterator = bw_rows_iterator<bw_user_list>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct s_type
    {
        int user_type;
        int status;
    };
    bw_text_rows<uf_count, QByteArray> texts;
    std::vector<s_type> types;
    // The lower forms of the first name, last name and student number of
    // every user, once a find has asked; empty until then.
    bw_text_rows<3> lowers;
    static int lower_place(e_field which);
    void lower_row(qsizetype at, bool replace);
};

#endif
