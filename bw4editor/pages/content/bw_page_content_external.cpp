// External-system links: each role's access, result and amend link, typed
// as one labelled text and queued field by field into the role's block.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QHostAddress>

#include "bw4editor/widgets/bw_refusal.h"

namespace ck = bw_content_keys;

namespace {

struct s_link_kind
{
    const char *row_key;  // the row specification, whose label names the row in messages
    QStringList labels;
    QStringList fields;
    bool closing_comma;  // the shown text ends with ","
};

const s_link_kind &link_kind(int link)
{
    static const s_link_kind kinds[3] = {
        {"individual_ca_external_access",
         {QStringLiteral("Active:"), QStringLiteral("Host:"), QStringLiteral("External System Name:"),
          QStringLiteral("Call:"), QStringLiteral("Port:"), QStringLiteral("Content ID:"),
          QStringLiteral("Response Tag:"), QStringLiteral("Yes Value:"), QStringLiteral("Feedback Tag:")},
         {QStringLiteral("external_approval"), QStringLiteral("external_host"), QStringLiteral("external_system_name"),
          QStringLiteral("external_call"), QStringLiteral("external_port"), QStringLiteral("external_id"),
          QStringLiteral("external_response_tag"), QStringLiteral("external_yes_tag"),
          QStringLiteral("external_feedback_tag")},
         false},
        {"individual_ca_external_result",
         {QStringLiteral("Active:"), QStringLiteral("Call:"), QStringLiteral("Accepted Value:")},
         {QStringLiteral("external_result"), QStringLiteral("external_result_call"),
          QStringLiteral("external_result_yes_tag")},
         true},
        {"individual_ca_external_amend",
         {QStringLiteral("Active:"), QStringLiteral("Call:"), QStringLiteral("Accepted Value:")},
         {QStringLiteral("external_amend"), QStringLiteral("external_amend_call"),
          QStringLiteral("external_amend_yes_tag")},
         true},
    };
    return kinds[link];
}

const char *const role_prefixes[3] = {"candidate_access.", "tutor_access.", "learning_manager_access."};

// Only spaces stand between the start of the text or a "," and the position.
bool starts_item(const QString &text, qsizetype position)
{
    for (qsizetype at = position - 1; at >= 0; --at) {
        if (text.at(at) == QLatin1Char(','))
            return true;
        if (!text.at(at).isSpace())
            return false;
    }
    return true;
}

qsizetype find_label(const QString &text, const QString &label, qsizetype from)
{
    for (qsizetype at = text.indexOf(label, from); at >= 0; at = text.indexOf(label, at + 1))
        if (starts_item(text, at))
            return at;
    return -1;
}

}  // namespace

QStringList bw_page_content::read_external_text(const QString &text, const QStringList &labels)
{
    // The labels in their order: a value is everything from its label's ":"
    // to the "," before the next label, so a value may hold ":" and ",".
    QStringList values;
    qsizetype from = 0;
    QList<std::pair<qsizetype, qsizetype>> found;  // (label start, value start)
    for (const QString &label : labels) {
        const qsizetype at = find_label(text, label, from);
        if (at < 0)
            break;
        from = at + label.size();
        found.append({at, from});
    }
    if (found.size() == labels.size()) {
        for (int i = 0; i < found.size(); ++i) {
            qsizetype end = text.size();
            if (i + 1 < found.size())
                end = text.lastIndexOf(QLatin1Char(','), found.at(i + 1).first - 1);
            QString value = text.mid(found.at(i).second, end - found.at(i).second);
            if (i + 1 == found.size() && value.trimmed().endsWith(QLatin1Char(',')))
                value = value.trimmed().chopped(1);  // the closing comma the shown text carries
            values << value.simplified();
        }
        return values;
    }
    // Without every label the text is read by position: one item per ",".
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() < labels.size())
        return {};
    for (int i = 0; i < labels.size(); ++i) {
        const QString item = items.at(i).trimmed();
        if (item.startsWith(labels.at(i)))
            values << item.mid(labels.at(i).size()).simplified();
        else if (item.contains(QLatin1Char(':')))
            values << item.section(QLatin1Char(':'), 1).simplified();
        else
            values << item.simplified();
    }
    return values;
}

bool bw_page_content::valid_external_host(const QString &host)
{
    if (host.isEmpty())
        return true;  // no external system
    QHostAddress address;
    if (address.setAddress(host))
        return true;
    QString name = host;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    for (const QString &part : name.split(QLatin1Char('.'))) {
        if (part.isEmpty() || part.size() > 63 || part.startsWith(QLatin1Char('-'))
            || part.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : part)
            if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                  || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('-')))
                return false;
    }
    return true;
}

bool bw_page_content::valid_external_port(const QString &port)
{
    if (port.isEmpty())
        return true;  // no external system
    for (const QChar c : port)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    bool ok = false;
    const int number = port.toInt(&ok, 10);
    return ok && number >= 1 && number <= 65535;
}

namespace {

// The shown text of one link: each label with its stored value.
QString link_text(const bw_string &record, int role, int link)
{
    const s_link_kind &kind = link_kind(link);
    QStringList pairs;
    for (int i = 0; i < kind.labels.size(); ++i)
        pairs << kind.labels.at(i) + record.get_string(QLatin1String(role_prefixes[role]) + kind.fields.at(i));
    QString text = pairs.join(QLatin1Char(','));
    if (kind.closing_comma)
        text += QLatin1Char(',');
    return text;
}

}  // namespace

void bw_page_content::display_external_links(const bw_string &record, bool locked)
{
    const bool disabled =
        locked || record.get_string(QStringLiteral("access_borrow")).length() >= ck::borrowed_length;
    for (int role = 0; role < 3; ++role) {
        bw_widget *rows[3] = {&individual_ca_external_access[role], &individual_ca_external_result[role],
                              &individual_ca_external_amend[role]};
        for (int link = 0; link < 3; ++link) {
            if (QLineEdit *edit = rows[link]->line_edit)
                edit->setText(link_text(record, role, link));
            rows[link]->disable(disabled);
        }
    }
}

void bw_page_content::refresh_lend_time_link_row(const QString &tag)
{
    if (shown_record < 0 || shown_record >= content_list.size())
        return;
    // Drawn from the record as the user sees it, lent settings included.
    const bw_string record = shown_as_edited();
    // A row whose field the user has changed keeps what the user chose.
    if (waiting_tags().contains(tag))
        return;
    for (bw_widget *menu : borrow_rows())
        if (menu->combo_box && menu->combo_box->objectName() == tag) {
            const QString value = record.get_string(tag);
            menu->set(tag, value.isEmpty() ? QStringLiteral("0") : value);
            return;
        }
    if (tag.startsWith(QLatin1String("availability."))) {
        for (int day = 0; day < 7; ++day)
            for (bw_widget *row : {&individual_available_day[day], &individual_available_start[day],
                                   &individual_available_end[day]}) {
                QWidget *control = row->combo_box ? static_cast<QWidget *>(row->combo_box)
                                                  : static_cast<QWidget *>(row->time_edit);
                if (control && control->objectName() == tag) {
                    row->set(tag, record.get_string(tag));
                    hide_show_time_edits();
                    return;
                }
            }
        return;
    }
    for (int role = 0; role < 3; ++role) {
        // The prefix ends with "."; a whole block (a lender's, copied in) is named without it.
        const QString prefix = QLatin1String(role_prefixes[role]);
        if (tag + QLatin1Char('.') != prefix
            && (!tag.startsWith(prefix) || !tag.contains(QLatin1String(".external_"))))
            continue;
        // One text shows several fields: the ones typed and waiting stay as typed.
        bw_widget *rows[3] = {&individual_ca_external_access[role], &individual_ca_external_result[role],
                              &individual_ca_external_amend[role]};
        for (int link = 0; link < 3; ++link)
            if (QLineEdit *edit = rows[link]->line_edit)
                edit->setText(link_text(record, role, link));
    }
}

void bw_page_content::queue_external_text(const QString &text, int link, int role)
{
    if (filling_widgets || shown_record < 0 || shown_record >= content_list.size())
        return;
    bw_widget *rows[3] = {individual_ca_external_access, individual_ca_external_result,
                          individual_ca_external_amend};
    // The sending line edit names its role; without one, the visible sub-tab.
    if (QObject *from = sender()) {
        for (int r = 0; r < 3; ++r)
            if (rows[link][r].line_edit.data() == from)
                role = r;
    }
    if (role < 0 || role > 2)
        return;
    const s_link_kind &kind = link_kind(link);
    if (refuse_markup(text, QLatin1String(kind.row_key) + QStringLiteral(".label"), rows[link][role].line_edit)) {
        for (const QString &field : kind.fields)
            withdraw_change(content_list.bwid(shown_record), QLatin1String(role_blocks[role]) + field);
        return;
    }
    const QStringList values = read_external_text(text, kind.labels);
    if (values.isEmpty())
        return;
    const QString bwid = content_list.bwid(shown_record);
    const bw_string shown = current_record(bwid);
    // Borrowed access settings are the lender's to change.
    if (shown.get_string(QStringLiteral("access_borrow")).length() >= ck::borrowed_length)
        return;
    for (int i = 0; i < values.size(); ++i) {
        const QString tag = QLatin1String(role_prefixes[role]) + kind.fields.at(i);
        const QString &value = values.at(i);
        // As shown: nothing to queue, and a change typed back leaves the queue.
        if (value == shown.get_string(tag).simplified()) {
            withdraw_change(bwid, tag);
            continue;
        }
        // The users page calls out to this host and port: nothing else is kept.
        const bool host = kind.fields.at(i) == QLatin1String("external_host");
        const bool port = kind.fields.at(i) == QLatin1String("external_port");
        if ((host && !valid_external_host(value)) || (port && !valid_external_port(value))) {
            emit msg_display(spec.get_string(host ? QStringLiteral("external_host_refused_warning")
                                                  : QStringLiteral("external_port_refused_warning"))
                             + QLatin1Char(' ') + value);
            withdraw_change(bwid, tag);
            continue;
        }
        individual_text_change(tag, value);
    }
}

void bw_page_content::ic_access_external_slot(QString text)
{
    queue_external_text(text, 0, individual_access_tabs.tab_widget ? individual_access_tabs.tab_widget->currentIndex()
                                                                     : -1);
}

void bw_page_content::ic_result_external_slot(QString text)
{
    queue_external_text(text, 1, individual_access_tabs.tab_widget ? individual_access_tabs.tab_widget->currentIndex()
                                                                     : -1);
}

void bw_page_content::ic_amend_external_slot(QString text)
{
    queue_external_text(text, 2, individual_access_tabs.tab_widget ? individual_access_tabs.tab_widget->currentIndex()
                                                                     : -1);
}
