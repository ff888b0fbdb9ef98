// Amending a result: what the amender changed, the outside system's call that
// goes with it, and the explanations that amendments and cancellations need.
#include <QRegularExpression>
#include <QUrl>

#include "bw4editor/pages/users/bw_page_users.h"

namespace {
const int default_external_port = 80;

bool plain_host(const QString &host)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9.:\\[\\]-]+$"));
    return allowed.match(host).hasMatch();
}
}  // namespace

// Both the number and its text come from one rounding: 72.35 is 7235
// hundredths and "72.35", never 7234 beside "72.35".
qint64 bw_page_users::hundredths(double percent)
{
    return qRound64(percent * 100.0);
}

QString bw_page_users::percent_text(double percent)
{
    return QString::number(double(hundredths(percent)) / 100.0, 'g', 10);
}

QString bw_page_users::percent_shown(qint64 hundredths)
{
    return QString::number(double(hundredths) / 100.0, 'f', 2);
}

QString bw_page_users::pass_level_name(const bw_string &content, int level) const
{
    const QString name = content.get_string(QStringLiteral("pass_category.level_") + QString::number(level)
                                            + QStringLiteral(".result_description"));
    return name.isEmpty() ? text("pass_level_unnamed").replace(QStringLiteral("__level__"), QString::number(level))
                          : name;
}

QString bw_page_users::explanation_to_send(const QString &typed, QString &refusal)
{
    const QString explanation = typed.simplified();
    refusal.clear();
    if (bw_page_rules::holds_angle_bracket(explanation)) {
        refusal = QStringLiteral("markup");
        return QString();
    }
    if (explanation.size() < explanation_minimum) {
        refusal = QStringLiteral("short");
        return QString();
    }
    return explanation;
}

QString bw_page_users::access_prefix(int user_type)
{
    switch (user_type) {
    case ut_candidate: return QStringLiteral("candidate_access.");
    case ut_tutor: return QStringLiteral("tutor_access.");
    case ut_learning_manager: return QStringLiteral("learning_manager_access.");
    default: return QString();
    }
}

// Each value is percent-encoded before it goes in, so a name or id can add
// no query field, path or fragment of its own to the call; one pass over the
// template, so a value that looks like a placeholder stays as it is.
QString bw_page_users::external_call(const QString &call_template, const QHash<QString, QString> &values)
{
    QString call;
    for (qsizetype at = 0; at < call_template.size();) {
        bool replaced = false;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (QStringView(call_template).mid(at).startsWith(it.key())) {
                call += QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
                at += it.key().size();
                replaced = true;
                break;
            }
        if (!replaced)
            call += call_template.at(at++);
    }
    return call;
}

// 80 when none is given; 0 for a port that is no port (1 to 65535).
int bw_page_users::external_port(const QString &text)
{
    bool ok = false;
    const qint64 port = text.trimmed().toLongLong(&ok);
    if (!ok)
        return default_external_port;
    return port >= 1 && port <= 65535 ? int(port) : 0;
}

bw_string bw_page_users::amendment(const s_amend_input &input)
{
    bw_string record;
    const qint64 new_percent = hundredths(input.percent);
    const qint64 current_percent = input.percent_int_manual >= 0 ? input.percent_int_manual : input.percent_int;
    if (new_percent != current_percent) {
        record.set(QStringLiteral("percent_int_manual"), (long long)new_percent);
        record.set(QStringLiteral("percent_str_manual"), percent_text(input.percent));
    }
    const int current_level = input.pass_level_manual >= 0 ? input.pass_level_manual : input.pass_level;
    if (input.level != current_level)
        record.set(QStringLiteral("pass_level_manual"), input.level);
    if (record.is_empty() || input.content.is_empty())
        return record;

    const QString prefix = access_prefix(int(input.user.get_int(QStringLiteral("user_type"), 0)));
    // Without a role's prefix the keys are the record's own: a lookup must not
    // find them inside a role's block.
    bw_string content = input.content;
    if (prefix.isEmpty())
        for (const char *role : {"candidate_access", "tutor_access", "learning_manager_access"})
            for (int block = 0; block < 8 && content.text.contains(QLatin1Char('<') + QLatin1String(role) + QLatin1Char('>'));
                 ++block)
                content.remove(QLatin1String(role));
    bool ok = false;
    if (content.get_string(prefix + QStringLiteral("external_amend")).toInt(&ok) != 1 || !ok)
        return record;
    const QString call_template = content.get_string(prefix + QStringLiteral("external_amend_call"));
    const QString host = content.get_string(prefix + QStringLiteral("external_host"));
    const int port = external_port(content.get_string(prefix + QStringLiteral("external_port")));
    // What the content holds goes into the message as it is: it must keep to
    // the message's own markup and name a plain host and a real port.
    if (bw_page_rules::holds_angle_bracket(call_template) || !plain_host(host) || port == 0) {
        bw_string().log_event(ls_warning,
                              QStringLiteral("The outside system's amend call of content ")
                                  + input.content.get_string(QStringLiteral("bwid"))
                                  + QStringLiteral(" was left out: its call, host or port is not usable"),
                              le_editor);
        return record;
    }
    const QHash<QString, QString> values{
        {QStringLiteral("__external_id__"), content.get_string(prefix + QStringLiteral("external_id"))},
        {QStringLiteral("__last_name__"), input.user.get_string(QStringLiteral("last_name"))},
        {QStringLiteral("__username__"), input.user.get_string(QStringLiteral("username"))},
        {QStringLiteral("__org_id__"), input.account.get_string(QStringLiteral("id_number"))},
        {QStringLiteral("__ruid__"), input.ruid},
        {QStringLiteral("__percent__"), record.get_string(QStringLiteral("percent_str_manual"))},
        {QStringLiteral("__pass_level__"), record.get_string(QStringLiteral("pass_level_manual"))},
        {QStringLiteral("__outcome__"),
         input.content.get_string(QStringLiteral("pass_category.level_") + QString::number(input.level)
                                  + QStringLiteral(".result_description"))},
    };
    record.set(QStringLiteral("make_external_call"), QStringLiteral("1"));
    record.set(QStringLiteral("external_amend_call"), external_call(call_template, values));
    record.set(QStringLiteral("external_host"), host);
    record.set(QStringLiteral("external_port"), port);
    return record;
}

QString bw_page_users::amend_command(const QString &user_bwid, const QString &ruid, const QString &explanation,
                                     const bw_string &amendment_record) const
{
    return QStringLiteral("<cmd>amend_result</cmd><user_id>") + user_bwid + QStringLiteral("</user_id><ruid>") + ruid
           + QStringLiteral("</ruid><amender_explanation>") + explanation + QStringLiteral("</amender_explanation>")
           + amendment_record.text;
}

QString bw_page_users::cancel_resurrect_command(const QString &action, const QString &user_bwid,
                                                const QString &ruid, const QString &explanation) const
{
    return QStringLiteral("<cmd>cancel_resurrect_result</cmd><action>") + action + QStringLiteral("</action><ubwid>")
           + user_bwid + QStringLiteral("</ubwid><ruid>") + ruid + QStringLiteral("</ruid><explanation>")
           + explanation + QStringLiteral("</explanation>");
}
