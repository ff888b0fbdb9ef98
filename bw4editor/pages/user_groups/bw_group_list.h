#ifndef BW_GROUP_LIST_H
#define BW_GROUP_LIST_H

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <vector>

#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/pages/bw_text_rows.h"

// The groups a log-on lists, for the find and the found rows: of each group
// only the fields the page finds by and shows, as rows of UTF-8 texts
// (bw_text_rows) copied as the record's bytes hold them, and its status.
// Thousands of groups at a large station fill it without a text of their
// own each, at a byte for each plain letter.
class bw_group_list
{
public:
    enum e_field { gf_bwid, gf_name, gf_description, gf_account_id, gf_linked_content, gf_count };

    qsizetype size() const { return fields.size(); }
    bool isEmpty() const { return fields.isEmpty(); }
    void clear();
    // Room for this many groups; their text is sized by the first group's.
    void reserve(qsizetype count);
    // The room that reserve made and the groups did not take given back.
    void squeeze();
    // A group of the fields given (in the order of e_field) and its status.
    void append(const QUtf8StringView *fields, int status);
    void remove_at(qsizetype at);
    // The place of the group of the id; -1 where none is listed.
    qsizetype index_of(QStringView bwid) const;

    QUtf8StringView field(qsizetype at, e_field which) const { return fields.field(at, which); }
    QByteArrayView bytes(qsizetype at, e_field which) const { return QByteArrayView(field(at, which)); }
    QString text(qsizetype at, e_field which) const { return field(at, which).toString(); }
    // The field as UTF-16 in `buffer`, whose memory a walk over many groups
    // keeps from one to the next: for the rules that read lists of ids.
    QStringView widened(qsizetype at, e_field which, QString &buffer) const;
    int status(qsizetype at) const { return statuses[size_t(at)]; }
    void set_field(qsizetype at, e_field which, QStringView value);
    void set_status(qsizetype at, int status) { statuses[size_t(at)] = status; }
    // The name or description in lower case, for the finds by them and the
    // check that a name is free: made at the first need, for all groups.
    QStringView lower(qsizetype at, e_field which);

    // A group as a record of its own, for whoever wants one group whole.
    s_usergroup_details at(qsizetype at) const;
    s_usergroup_details first() const { return at(0); }
    s_usergroup_details last() const { return at(size() - 1); }
    using const_iterator = bw_rows_iterator<bw_group_list>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    bw_text_rows<gf_count, QByteArray> fields;
    std::vector<int> statuses;
    // The lower forms of the name and description of every group, once a
    // find has asked; empty until then.
    bw_text_rows<2> lowers;
    void lower_row(qsizetype at, bool replace);
};

#endif
