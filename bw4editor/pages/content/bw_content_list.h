#ifndef BW_CONTENT_LIST_H
#define BW_CONTENT_LIST_H

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <vector>

#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/pages/bw_text_rows.h"

// The content records a log-on lists, for the finds, the found rows and the
// menus that name content: of each record only the texts the page finds by
// and shows, as rows of UTF-8 texts (bw_text_rows) copied as the record's
// bytes hold them, and its numbers beside them. A station of a hundred
// thousand records fills it without a text of its own for each field of
// each record; the rest of a record is read from the table when it is shown.
class bw_content_list
{
public:
    enum e_field { cf_bwid, cf_name, cf_account_id, cf_linked_content, cf_count };
    struct s_numbers
    {
        int c_type = 0;
        int status = -2;
        // Its "lend_settings" as get_int reads it.
        long long lend_settings = 0;
        // The station has held it active (or active but closed) this session.
        bool seen_live = false;
    };

    qsizetype size() const { return texts.size(); }
    bool isEmpty() const { return texts.isEmpty(); }
    void clear();
    // Room for this many records; their text is sized by the first one's.
    void reserve(qsizetype count);
    // The room that reserve made and the records did not take given back.
    void squeeze();
    // A record of the texts given (in the order of e_field) and numbers.
    void append(const QUtf8StringView *fields, const s_numbers &numbers);
    void append(const s_content_record_details &record);
    // The record at the place read again.
    void set(qsizetype at, const s_content_record_details &record);
    void remove_at(qsizetype at);

    QUtf8StringView field(qsizetype at, e_field which) const { return texts.field(at, which); }
    QByteArrayView bytes(qsizetype at, e_field which) const { return QByteArrayView(field(at, which)); }
    QString text(qsizetype at, e_field which) const { return field(at, which).toString(); }
    QString bwid(qsizetype at) const { return text(at, cf_bwid); }
    QString name(qsizetype at) const { return text(at, cf_name); }
    // Whether the field is exactly the text.
    bool is(qsizetype at, e_field which, QStringView value) const
    {
        return QAnyStringView::equal(field(at, which), value);
    }
    void set_field(qsizetype at, e_field which, QStringView value);
    // The first record from `from` on whose field is exactly the text; -1
    // where none is, or the text is empty.
    qsizetype find(e_field which, QStringView value, qsizetype from = 0) const;
    qsizetype index_of(QStringView bwid) const { return find(cf_bwid, bwid); }
    const s_numbers &numbers(qsizetype at) const { return counts[size_t(at)]; }
    s_numbers &numbers(qsizetype at) { return counts[size_t(at)]; }
    // The name in lower case, for the finds by name and the check that a
    // name is free: made at the first need, for all records, and following
    // every rename after it.
    QStringView lower_name(qsizetype at);

    // A record as one of its own, for whoever wants one record whole.
    s_content_record_details at(qsizetype at) const;
    using const_iterator = bw_rows_iterator<bw_content_list>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    bw_text_rows<cf_count, QByteArray> texts;
    std::vector<s_numbers> counts;
    // The lower forms of every record's name, once a find has asked; empty
    // until then.
    bw_text_rows<1> lowers;
    void lower_row(qsizetype at, bool replace);
};

#endif
