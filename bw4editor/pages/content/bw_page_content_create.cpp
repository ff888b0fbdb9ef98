// Creating content: a kind's default record from the database settings,
// named, given an account and, for the kinds with screens, a first screen and
// a content id, sent to the station as one request.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QRandomGenerator>

#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

namespace {

const struct
{
    const char *kind;
    const char *default_record;
    const char *name_key;
    bool screens;
    int c_type;
} kinds[] = {
    {"exam", "default_exam_content_record", "create_exam_name_label", true, ck::exam},
    {"lesson", "default_lesson_content_record", "create_lesson_name_label", true, ck::lesson},
    {"survey", "default_survey_content_record", "create_survey_name_label", true, ck::survey},
    {"course", "default_course_content_record", "create_course_name_label", false, ck::course},
    {"message", "default_message_content_record", "create_message_name_label", false, ck::message},
};

}  // namespace

// Each character is drawn on its own from the system's generator: two
// contents made in one second get different ids, and every id is whole.
QString bw_page_content::new_cuid()
{
    QString cuid;
    for (int i = 0; i < k::cuid_length; ++i)
        cuid += k::cuid_alphabet.at(int(QRandomGenerator::global()->bounded(int(k::cuid_alphabet.size()))));
    return cuid;
}

bw_taken_names::s_sources bw_page_content::name_sources()
{
    return {ck::name,
            {&change_queue, &save_answer->sent},
            [this](const QString &name, const QString &except_bwid) {
                // The records' lower-case names are made at the first need of them.
                const QString lower = name.toLower();
                for (qsizetype i = 0; i < content_list.size(); ++i)
                    if (content_list.lower_name(i) == lower
                        && !content_list.is(i, bw_content_list::cf_bwid, except_bwid))
                        return true;
                return false;
            }};
}

bool bw_page_content::name_known(const QString &name, const QString &except_bwid)
{
    return taken_names.taken(name, except_bwid, name_sources());
}

QString bw_page_content::free_content_name(const QString &name)
{
    return taken_names.free_name(name, name_sources(), content_list.size() + change_queue.size());
}

void bw_page_content::enable_create_buttons()
{
    const bool may = may_edit_content() && !create_wait.waiting();
    for (QPushButton *button : {create_button, individual_create_button})
        if (button)
            button->setEnabled(may);
}

void bw_page_content::create_content(QString which, int)
{
    // The create buttons are disabled for such a user, but the menus are
    // reachable in other ways than by clicking: the right is checked here.
    if (!may_edit_content()) {
        emit msg_display(spec.get_string(QStringLiteral("create_content_refused_message")));
        return;
    }
    if (bw_refusal::withhold(this))
        return;
    bw_string record;
    bool screens = false;
    bool known = false;
    for (const auto &kind : kinds) {
        if (which != QLatin1String(kind.kind))
            continue;
        record = bw_string(database_settings.get_string(QLatin1String(kind.default_record)));
        // A second "New exam" would be refused by the station as a name it has.
        record.set(ck::name, free_content_name(spec.get_string(QLatin1String(kind.name_key))));
        // The kind chosen, whatever a station's default record holds or lacks:
        // without it an exam would be read as a course.
        record.set(ck::c_type, QString::number(kind.c_type));
        // New content is not yet published: inactive, unless the default says
        // otherwise. Without a status its row would show none.
        if (record.get_string(ck::status).isEmpty())
            record.set(ck::status, QStringLiteral("0"));
        if (which == QLatin1String("course") && find_sort_by_course.check_box)
            find_sort_by_course.check_box->setChecked(false);
        screens = kind.screens;
        known = true;
        break;
    }
    if (!known)
        return;
    if (record.get_string(ck::account_id).isEmpty()) {
        QString account = user_record.get_string(ck::account_id);
        if (account.isEmpty())
            account = QStringLiteral("first_account");
        record.set(ck::account_id, QStringLiteral("<a>") + account + QStringLiteral("</a>"));
    }
    // The new record as it would be sent is the gate's to allow.
    if (!bw_page_rules::gate(asker(), bw_page_rules::ga_create, bw_page_rules::gd_content, record)) {
        emit msg_display(spec.get_string(QStringLiteral("create_content_refused_message")));
        return;
    }
    for (QPushButton *button : {create_button, individual_create_button})
        if (button)
            button->setEnabled(false);
    create_wait.start(k::new_content_command);
    // Known from now on: the station's answer may come before the record,
    // and the buttons with it.
    name_on_its_way = record.get_string(ck::name);
    taken_names.creating({name_on_its_way});
    if (screens) {
        bw_string screen(spec.get_string(QStringLiteral("blank_screen_template")));
        screen.set(QStringLiteral("screen_id"), QStringLiteral("001"));
        screen.remove(QStringLiteral("template_screen_size"));
        record.set(QStringLiteral("first_bw_screen"), screen.text);
        record.set(ck::cuid, new_cuid());
    }
    emit call_to_connection_signal(QStringLiteral("<cmd>") + k::new_content_command + QStringLiteral("</cmd><new_content>")
                                       + record.text + QStringLiteral("</new_content>"),
                                   k::create_timeout_ms);
}
