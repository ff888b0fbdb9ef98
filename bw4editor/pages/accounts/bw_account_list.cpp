// The accounts a log-on lists, as rows of texts and their numbers.
#include "bw4editor/pages/accounts/bw_account_list.h"

void bw_account_list::clear()
{
    texts.clear();
    counts.clear();
    lowers.clear();
}

void bw_account_list::reserve(qsizetype count)
{
    texts.reserve(count);
    counts.reserve(size_t(count));
}

void bw_account_list::squeeze()
{
    texts.squeeze();
    counts.shrink_to_fit();
}

void bw_account_list::append(const QUtf8StringView *fields, const s_numbers &numbers)
{
    texts.append(fields);
    counts.push_back(numbers);
    if (!lowers.isEmpty())
        lower_row(size() - 1, false);
}

void bw_account_list::set_field(qsizetype at, e_field which, QStringView value)
{
    const QByteArray utf8 = value.toUtf8();
    texts.set_field(at, which, QUtf8StringView(utf8.constData(), utf8.size()));
    if (!lowers.isEmpty() && which != af_bwid)
        lower_row(at, true);
}

qsizetype bw_account_list::find(e_field which, QStringView value, qsizetype from) const
{
    if (value.isEmpty())
        return -1;
    // The text made UTF-8 once, the fields compared as bytes.
    const QByteArray wanted = value.toUtf8();
    for (qsizetype at = qMax<qsizetype>(from, 0); at < size(); ++at)
        if (bytes(at, which) == QByteArrayView(wanted))
            return at;
    return -1;
}

void bw_account_list::lower_row(qsizetype at, bool replace)
{
    const QString made[2] = {text(at, af_name).toLower(), text(at, af_id_number).toLower()};
    const QStringView views[2] = {made[0], made[1]};
    if (replace)
        lowers.set_row(at, views);
    else
        lowers.append(views);
}

QStringView bw_account_list::lower(qsizetype at, e_field which)
{
    if (lowers.isEmpty() && !isEmpty()) {
        lowers.reserve(size());
        for (qsizetype row = 0; row < size(); ++row)
            lower_row(row, false);
    }
    return lowers.field(at, which == af_name ? 0 : 1);
}

s_account_details bw_account_list::at(qsizetype at) const
{
    const s_numbers &kept = numbers(at);
    s_account_details account;
    account.bwid = text(at, af_bwid);
    account.name = text(at, af_name);
    account.id_number = text(at, af_id_number);
    account.status = kept.status;
    account.special = kept.special;
    account.expiry = kept.expiry;
    account.number_of_users = kept.number_of_users;
    account.number_of_results = kept.number_of_results;
    return account;
}
