// Saving the database settings form: the differences from the settings last
// shown go to the station in one request, with the whole style set when the
// style control changed.
#include "bw4editor/pages/database/bw_page_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>

#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/bw_save_answer.h"
#include "core/text/bw_request_answer.h"
#include "bw4editor/pages/bw_save_wait.h"
#include "bw4editor/pages/database/bw_colour_square.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_rights.h"
#include "core/log/bw_private_folder.h"

namespace {
QString tag_entry(const QString &name)
{
    return QStringLiteral("<tag>") + name + QStringLiteral("</tag>");
}

QString hex_colour(const QColor &colour)
{
    QString text;
    for (int component : {colour.red(), colour.green(), colour.blue()})
        text += QStringLiteral("%1").arg(component, 2, 16, QLatin1Char('0'));
    return text;
}
}  // namespace

// What a control's widgets hold now, as the settings store it. A widget that
// is not found, a colour never given and a date not valid give nothing.
QList<bw_page_database::s_form_value> bw_page_database::control_values(const bw_string &control) const
{
    QList<s_form_value> values;
    const QString type = control.get_string(QStringLiteral("type"));
    const QString name = control.get_string(QStringLiteral("name"));
    if (!form || name.isEmpty())
        return values;
    if (type == QLatin1String("checkbox")) {
        if (auto *box = form->findChild<QCheckBox *>(name))
            values.append({name, box->checkState() != Qt::Unchecked ? QStringLiteral("1") : QStringLiteral("0"), {}});
    } else if (type == QLatin1String("line") || type == QLatin1String("named_long")) {
        if (auto *edit = form->findChild<QLineEdit *>(name))
            values.append({name, edit->text(), edit->text()});
        if (type == QLatin1String("named_long")) {
            if (auto *edit = form->findChild<QPlainTextEdit *>(name + long_suffix)) {
                QString text = edit->toPlainText();
                text.replace(QLatin1Char('\n'), stored_return);
                values.append({name + long_suffix, text, text});
            }
        }
    } else if (type == QLatin1String("description")) {
        if (auto *edit = form->findChild<QPlainTextEdit *>(name))
            values.append({name, edit->toPlainText(), edit->toPlainText()});
    } else if (type == QLatin1String("menu")) {
        if (auto *menu = form->findChild<QComboBox *>(name))
            values.append({name, QString::number(menu->currentIndex()), {}});
    } else if (type == QLatin1String("spin")) {
        if (auto *spin = form->findChild<QSpinBox *>(name))
            values.append({name, QString::number(spin->value()), {}});
    } else if (type == QLatin1String("colour")) {
        bw_colour_square *square = findChild<bw_colour_square *>(name + square_suffix, Qt::FindDirectChildrenOnly);
        if (!square)
            return values;
        bw_string record(db_settings.get_string(name));
        // A square never given a colour has none to send.
        const QColor colour = square->colour();
        if (colour.isValid())
            record.set(QStringLiteral("value"), hex_colour(colour));
        QString label;
        if (auto *edit = form->findChild<QLineEdit *>(name)) {
            label = edit->text();
            record.set(QStringLiteral("label"), label);
        }
        values.append({name, record.text, label});
    } else if (type == QLatin1String("date")) {
        if (auto *date = form->findChild<QDateEdit *>(name); date && date->date().isValid())
            values.append({name, date->date().toString(QStringLiteral("yyyyMMdd")), {}});
    }
    return values;
}

bw_page_rules::s_asker bw_page_database::asker() const
{
    return own_rights ? own_rights->asker() : bw_page_rules::s_asker();
}

bool bw_page_database::has_changes() const
{
    long long position = 0;
    for (int n = 0; n < max_controls; ++n) {
        const bw_string control(spec.get_from_list(position, QStringLiteral("control")));
        if (control.is_empty())
            break;
        for (const s_form_value &current : control_values(control)) {
            if (current.value == shown_values.value(current.setting))
                continue;
            const auto sent = sent_values.constFind(current.setting);
            if (sent == sent_values.constEnd() || sent.value() != current.value)
                return true;
        }
    }
    return false;
}

bool bw_page_database::save_waiting() const
{
    return !sent_values.isEmpty() && !save_answered;
}

bool bw_page_database::check_for_save(bool ask)
{
    if (!bw_rights::granted(!read_only)) {
        // Edits the rights do not let go show the station's values again, and
        // the user is told which and why.
        set_aside_refused();
        return false;
    }
    // Nothing is sent while a field still holds a refused text; it stays to be mended.
    if (bw_refusal::withhold(this))
        return false;
    // What the gate refuses goes, told, before anything is asked or sent.
    set_aside_refused();
    // A setting the station changed under the user's edit is asked about first.
    if (!settle_conflicts())
        return false;
    if (save_button)
        save_button->setEnabled(false);

    // Only what the user changed from what the form showed goes: a setting
    // the station lacks shows a default, and that default is not the user's.
    // What a save waiting for its answer sent already does not go again.
    QString change_list;
    QHash<QString, QString> sending;
    bw_string change_data;
    QString changed_names;
    long long position = 0;
    for (int n = 0; n < max_controls; ++n) {
        const bw_string control(spec.get_from_list(position, QStringLiteral("control")));
        if (control.is_empty())
            break;
        const QString display_name = control.get_string(QStringLiteral("display_name"));
        for (const s_form_value &current : control_values(control)) {
            if (current.value == shown_values.value(current.setting))
                continue;
            if (const auto sent = sent_values.constFind(current.setting);
                sent != sent_values.constEnd() && sent.value() == current.value)
                continue;
            // Never sent, whatever put it there: a typed one stands refused beside its field.
            if (bw_page_rules::holds_angle_bracket(current.typed))
                continue;
            // Sent and never answered, it stays on the form unless the user saves.
            if (bw_save_answer::unattended() && unanswered_values.contains(current.setting)
                && unanswered_values.value(current.setting) == current.value)
                continue;
            sending.insert(current.setting, current.value);
            change_list += tag_entry(current.setting);
            changed_names += QLatin1Char('\n') + display_name;
            change_data.set(current.setting, current.value);
        }
    }

    if (!change_list.isEmpty() && ask) {
        emit msg_display(QString());
        // A setting sent before with this value and never answered may be
        // at the station already: No does not take it back.
        bool held = false;
        for (auto value = sending.cbegin(); value != sending.cend(); ++value)
            held = held || (unanswered_values.contains(value.key()) && unanswered_values.value(value.key()) == value.value());
        bool no = false;
        QHash<QString, QString> asked = sending;
        const bool yes = bw_question::save_asked(
            this, spec.get_string(QStringLiteral("application_title")),
            spec.get_string(QStringLiteral("db_settings_change_question")) + QLatin1Char('\n') + changed_names, asked,
            [&no] { no = true; }, held ? bw_save_answer::held_words(spec) : QString());
        if (no) {
            draw_form(waiting_edits());
            return false;
        }
        // Not asked: the edits stay on the form to be saved.
        if (!yes) {
            enable_form();
            return false;
        }
    }
    if (change_list.isEmpty()) {
        enable_form();
        return false;
    }
    // Each setting asked of the rights gate as things stand once the question
    // has closed: a refused one shows the station's value again, said why,
    // and nothing goes now; the rest stay on the form to be saved.
    for (const QString &setting : bw_change_queue::listed_tags(change_list, max_controls))
        if (!bw_page_rules::gate_refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_settings,
                                         control_of(setting), setting)
                 .isEmpty()) {
            set_aside_refused();
            enable_form();
            return false;
        }

    const bw_string entries(change_list);
    long long at = 0;
    for (int n = 0; n < max_controls; ++n) {
        const QString entry = entries.get_from_list(at, QStringLiteral("tag"));
        if (entry.isEmpty())
            break;
        if (entry == style_setting) {
            const QString upload = style_upload_text();
            if (upload.length() >= style_upload_minimum) {
                change_data.set(style_setting, upload);
            } else {
                change_data.remove(style_setting);
                change_list.remove(tag_entry(style_setting));
                sending.remove(style_setting);
            }
        }
    }

    // A style set withdrawn may leave nothing to send.
    if (change_list.isEmpty()) {
        enable_form();
        return false;
    }

    // The page's copy stays the station's until the station's settings come
    // back with the values sent: a refusal, or no answer at all, leaves the
    // edits unsaved, told so, and the button comes back for another try.
    for (auto value = sending.cbegin(); value != sending.cend(); ++value) {
        sent_values.insert(value.key(), value.value());
        unanswered_values.remove(value.key());
    }
    if (sending.contains(style_setting))
        style_sets_at_save = style_sets_applied;
    if (!save_wait_timer) {
        save_wait_timer = new QTimer(this);
        save_wait_timer->setSingleShot(true);
        connect(save_wait_timer, &QTimer::timeout, this, &bw_page_database::save_wait_slot);
    }
    save_wait_timer->start(bw_save_wait::wait_time(save_time_out));
    save_unsure = false;
    save_kept = false;
    save_answered = false;
    show_save_state();
    sent_message = QStringLiteral("<cmd>db_settings_change</cmd><change_data>") + change_data.text
                   + QStringLiteral("</change_data><change_list>") + change_list + QStringLiteral("</change_list>");
    emit call_to_connection_signal(sent_message, save_time_out);
    return true;
}

QString bw_page_database::caption_of(const QString &setting) const
{
    const bw_string control = control_of(setting);
    return control.is_empty() ? setting : control.get_string(QStringLiteral("display_name"));
}

void bw_page_database::draw_conflicts()
{
    // A setting typed back to the station's value is in conflict no more.
    const QHash<QString, QString> edits = unsaved_edits();
    conflicts.held.removeIf([&edits](const s_conflict &conflict) { return !edits.contains(conflict.tag); });
    for (const bw_string &control : controls()) {
        const QString name = control.get_string(QStringLiteral("name"));
        for (const QString &setting : {name, name + long_suffix}) {
            const s_conflict *conflict = conflicts.find(QString(), setting);
            QWidget *input = form ? form->findChild<QWidget *>(setting) : nullptr;
            bw_page_conflicts::mark(input, conflict ? bw_page_conflicts::note(spec, *conflict,
                                                                              shown_values.value(setting),
                                                                              edits.value(setting))
                                                    : QString());
        }
    }
}

bool bw_page_database::settle_conflicts()
{
    draw_conflicts();
    const QHash<QString, QString> edits = unsaved_edits();
    const auto line = [&](const s_conflict &conflict) {
        return bw_page_conflicts::line(spec, conflict, spec.get_string(QStringLiteral("page_title")),
                                       caption_of(conflict.tag), shown_values.value(conflict.tag),
                                       edits.value(conflict.tag));
    };
    // The user's value dropped: the station's shows in its control.
    QStringList dropped;
    const auto drop = [&dropped](const s_conflict &conflict) { dropped << conflict.tag; };
    if (!conflicts.settle(this, spec.get_string(QStringLiteral("application_title")), spec, line, drop)) {
        enable_form();
        return false;
    }
    if (!dropped.isEmpty()) {
        QHash<QString, QString> kept = unsaved_edits();
        for (const QString &setting : std::as_const(dropped))
            kept.remove(setting);
        draw_form(kept);
    }
    draw_conflicts();
    return true;
}

void bw_page_database::save_wait_slot()
{
    if (save_kept)
        return;
    if (save_waiting() && !save_unsure)
        unanswered_values.insert(sent_values);
    save_not_confirmed();
}

void bw_page_database::save_not_confirmed(const QString &why)
{
    if (save_wait_timer)
        save_wait_timer->stop();
    if (!save_waiting())
        return;
    sent_values.clear();
    save_unsure = false;
    save_kept = false;
    save_answered = false;
    show_save_state();
    if (read_only)
        return;
    if (save_button)
        save_button->setEnabled(true);
    emit msg_display(why.isEmpty() ? spec.get_string(QStringLiteral("db_settings_not_confirmed"))
                                   : spec.get_string(QStringLiteral("db_settings_refused")).replace(QStringLiteral("__why__"), why));
}

// The station names the command it refused in its explanation.
void bw_page_database::data_available_slot(QString type, QString data)
{
    // The save is settled by the connection's notices of its own message
    // only: answered, refused, settled; never by settings that look alike.
    if (save_waiting() && type == QLatin1String(bw_request_answer::answered) && data == sent_message)
        save_confirmed();
    if (type == QLatin1String(bw_request_answer::settled) && data == sent_message)
        save_settled();
    if (QString message, why; save_waiting() && type == QLatin1String(bw_request_answer::refused)
                              && bw_request_answer::read_refused(data, message, why) && message == sent_message)
        save_not_confirmed(why);
    // The connection went before the station answered: no answer will come.
    // The edits stay, told as ones the station may hold, and go again only
    // when the user saves; settings the station sends that hold them still
    // confirm them.
    if (save_waiting() && !save_kept && type == QLatin1String(bw_save_answer::kept_notice) && data == sent_message) {
        save_kept = true;
        if (save_wait_timer)
            save_wait_timer->stop();
        enable_form();
    }
    if (save_waiting() && !save_unsure && !save_kept && type == QLatin1String(bw_request_answer::unsure)
        && bw_request_answer::unsure_messages(data).contains(sent_message)) {
        save_unsure = true;
        if (save_wait_timer)
            save_wait_timer->stop();
        enable_form();
    }
}

// The edits a save waiting for its answer sent: they stay on the form until it is answered.
QHash<QString, QString> bw_page_database::waiting_edits() const
{
    QHash<QString, QString> edits = unsaved_edits();
    for (auto edit = edits.begin(); edit != edits.end();)
        edit = sent_values.value(edit.key()) == edit.value() && sent_values.contains(edit.key()) ? std::next(edit)
                                                                                                  : edits.erase(edit);
    return edits;
}

QString bw_page_database::style_upload_text() const
{
    const QString styles = database_folder + QStringLiteral("styles/");
    QStringList kept;
    const QStringList names = bw_private_folder::names_in(styles, true);
    for (const QString &name : names) {
        // Names go between tags of the upload and come back as paths on every
        // editor of the database.
        if (bw_page_rules::holds_angle_bracket(name))
            continue;
        const QString style_folder = styles + name + QLatin1Char('/');
        if (bw_private_folder::exists_path(style_folder + QStringLiteral("style.bw"))
            || bw_private_folder::exists_path(style_folder + QStringLiteral("style.txt")))
            kept << name;
    }
    QString text = QStringLiteral("<bw_folders>") + kept.join(QStringLiteral("<bwfolder>")) + QStringLiteral("</bw_folders>");
    for (const QString &name : std::as_const(kept)) {
        const QString style_folder = styles + name + QLatin1Char('/');
        const QStringList files = bw_private_folder::names_in(style_folder, false);
        for (const QString &file_name : files) {
            if (bw_page_rules::holds_angle_bracket(file_name))
                continue;
            QFile file;
            if (!bw_private_folder::open_path(file, style_folder + file_name, QIODevice::ReadOnly))
                continue;
            text += QStringLiteral("<bwf><bw_fldr>") + name + QStringLiteral("</bw_fldr><bw_nme>") + file_name
                    + QStringLiteral("</bw_nme><bw_fdata>") + QString::fromLatin1(file.readAll().toBase64())
                    + QStringLiteral("</bw_fdata></bwf>");
        }
    }
    return text;
}
