// The accounts a log-on lists, as rows of texts and their numbers.
#include "bw4editor/pages/accounts/bw_account_list.h"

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
