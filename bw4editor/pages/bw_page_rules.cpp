#include "bw4editor/pages/bw_page_rules.h"

#include <QRegularExpression>

namespace bw_page_rules {

QStringList run_ids(const QString &list, const QString &tag)
{
    QStringList ids;
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype from = 0;
    while (true) {
        const qsizetype start = list.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = list.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const QString id = list.mid(start + open.size(), end - start - open.size());
        if (!id.isEmpty() && !holds_angle_bracket(id))
            ids << id;
        from = end + close.size();
    }
    return ids;
}

QStringList account_ids(const QString &account_id)
{
    QStringList ids = run_ids(account_id, QStringLiteral("a"));
    if (ids.isEmpty() && !account_id.isEmpty() && !holds_angle_bracket(account_id))
        ids << account_id;
    return ids;
}

bool belongs_to_account(const QString &record_account_id, const QString &own_account_id)
{
    const QStringList theirs = account_ids(record_account_id);
    if (theirs.contains(any_account))
        return true;
    for (const QString &own : account_ids(own_account_id))
        if (theirs.contains(own))
            return true;
    return false;
}

const QList<s_borrow_group> &borrow_groups()
{
    static const QList<s_borrow_group> groups = {
        {"availability_borrow", {"availability"}},
        {"access_borrow",
         {"guest_access", "candidate_access", "tutor_access", "learning_manager_access", "higher_access"}},
        {"advanced_borrow", {"resume", "proxy", "valid_for_type", "valid_for", "valid_until", "valid_from"}},
        {"pass_categories_borrow", {"pass_category"}},
        {"pass_rules_borrow", {"pass_rules", "bwcats"}},
        {"options_and_buttons_borrow", {"options_and_buttons"}},
    };
    return groups;
}

QString role_title(const bw_string &settings, int type)
{
    return type >= 0 && type < role_count ? settings.get_string(QLatin1String(role_title_keys[type])) : QString();
}

int compare_joined(std::initializer_list<QStringView> first, std::initializer_list<QStringView> second, bool *ended)
{
    auto a = first.begin(), b = second.begin();
    qsizetype at_a = 0, at_b = 0;
    for (;;) {
        while (a != first.end() && at_a == a->size()) {
            ++a;
            at_a = 0;
        }
        while (b != second.end() && at_b == b->size()) {
            ++b;
            at_b = 0;
        }
        if (a == first.end() || b == second.end()) {
            if (ended)
                *ended = true;
            return int(b == second.end()) - int(a == first.end());
        }
        const qsizetype length = qMin(a->size() - at_a, b->size() - at_b);
        if (const int order = a->mid(at_a, length).compare(b->mid(at_b, length))) {
            if (ended)
                *ended = false;
            return order;
        }
        at_a += length;
        at_b += length;
    }
}

bool is_id(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_.:@-]{1,200}$"));
    return form.match(id).hasMatch();
}

}  // namespace bw_page_rules
