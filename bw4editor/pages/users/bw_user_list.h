#ifndef BW_USER_LIST_H
#define BW_USER_LIST_H

#include <QAnyStringView>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <vector>

#include "bw4editor/pages/bw_kept_rows.h"
#include "bw4editor/pages/bw_text_rows.h"
#include "core/text/bw_records.h"

// The type and status a user keeps beside its texts.
struct s_user_numbers
{
    int user_type;
    int status;
};

// The users a log-on lists, for the finds and the found rows: of each user
// the fields the page finds by and shows (bw_kept_rows) and its type and
// status, the first name, last name and student number in lower case too
// for the finds by them.
class bw_user_list : public bw_kept_rows<8, s_user_numbers, 3>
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

    bw_user_list() : bw_kept_rows({uf_first_name, uf_last_name, uf_studentno}) {}

    // A user of the fields given (in the order of e_field), type and status.
    void append(const QUtf8StringView *fields, int user_type, int status)
    {
        bw_kept_rows::append(fields, {user_type, status});
    }
    void append(const s_user_details &user);
    // The user at the place read again.
    void set(qsizetype at, const s_user_details &user);

    int user_type(qsizetype at) const { return numbers(at).user_type; }
    int status(qsizetype at) const { return numbers(at).status; }

    // A user as a record of its own, for whoever wants one user whole.
    s_user_details at(qsizetype at) const;
    using const_iterator = bw_rows_iterator<bw_user_list>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
};
static_assert(bw_user_list::uf_count == 8);

#endif
