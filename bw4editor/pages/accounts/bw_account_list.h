#ifndef BW_ACCOUNT_LIST_H
#define BW_ACCOUNT_LIST_H

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <vector>

#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/pages/bw_text_rows.h"

// The accounts a log-on lists, for the finds and the found rows: of each
// account only the texts the page finds by and shows, as rows of UTF-8 texts
// (bw_text_rows) copied as the record's bytes hold them, and its numbers
// beside them. A station of a hundred thousand accounts fills it without a
// text of its own for each field of each account.
class bw_account_list
{
public:
    enum e_field { af_bwid, af_name, af_id_number, af_count };
    struct s_numbers
    {
        qint64 expiry = 0;
        qint64 number_of_users = 0;
        qint64 number_of_results = 0;
        int status = -2;
        bool special = false;
    };

    qsizetype size() const { return texts.size(); }
    bool isEmpty() const { return texts.isEmpty(); }
    void clear();
    // Room for this many accounts; their text is sized by the first one's.
    void reserve(qsizetype count);
    // The room that reserve made and the accounts did not take given back.
    void squeeze();
    // An account of the texts given (in the order of e_field) and numbers.
    void append(const QUtf8StringView *fields, const s_numbers &numbers);

    QUtf8StringView field(qsizetype at, e_field which) const { return texts.field(at, which); }
    QByteArrayView bytes(qsizetype at, e_field which) const { return QByteArrayView(field(at, which)); }
    QString text(qsizetype at, e_field which) const { return field(at, which).toString(); }
    void set_field(qsizetype at, e_field which, QStringView value);
    // The first account from `from` on whose field is exactly the text; -1
    // where none is, or the text is empty.
    qsizetype find(e_field which, QStringView value, qsizetype from = 0) const;
    qsizetype index_of(QStringView bwid) const { return find(af_bwid, bwid); }
    const s_numbers &numbers(qsizetype at) const { return counts[size_t(at)]; }
    s_numbers &numbers(qsizetype at) { return counts[size_t(at)]; }
    // The name or id number in lower case, for the finds by them and the
    // check that a name is free: made at the first need, for all accounts.
    QStringView lower(qsizetype at, e_field which);

    // An account as a record of its own, for whoever wants one account whole.
    s_account_details at(qsizetype at) const;
    s_account_details last() const { return at(size() - 1); }
    using const_iterator = bw_rows_iterator<bw_account_list>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    bw_text_rows<af_count, QByteArray> texts;
    std::vector<s_numbers> counts;
    // The lower forms of the name and id number of every account, once a
    // find has asked; empty until then.
    bw_text_rows<2> lowers;
    void lower_row(qsizetype at, bool replace);
};

#endif
