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
#include <QSpinBox>

#include "bw4editor/pages/database/bw_colour_square.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace {
const QString style_setting = QStringLiteral("bw_update_style");

QString tag_entry(const QString &name)
{
    return QStringLiteral("<tag>") + name + QStringLiteral("</tag>");
}

// A typed text goes into the request between tags: one holding "<" or ">"
// could close its element and add settings of its own.
bool is_plain(const QString &text)
{
    return !bw_refusal::holds_angle_bracket(text);
}

QString hex_colour(const QColor &colour)
{
    QString text;
    for (int component : {colour.red(), colour.green(), colour.blue()})
        text += QStringLiteral("%1").arg(component, 2, 16, QLatin1Char('0'));
    return text;
}
}  // namespace

bool bw_page_database::check_for_save(bool ask)
{
    if (read_only)
        return false;
    if (save_button)
        save_button->setEnabled(false);

    QString change_list;
    bw_string change_data;
    QString changed_names;
    QStringList refused;
    long long position = 0;
    for (int n = 0; n < max_controls; ++n) {
        const bw_string control(spec.get_from_list(position, QStringLiteral("control")));
        if (control.is_empty())
            break;
        const QString type = control.get_string(QStringLiteral("type"));
        const QString name = control.get_string(QStringLiteral("name"));
        const QString display_name = control.get_string(QStringLiteral("display_name"));
        const auto change = [&](const QString &setting, const QString &value) {
            change_list += tag_entry(setting);
            changed_names += QLatin1Char('\n') + display_name;
            change_data.set(setting, value);
        };
        const auto typed_change = [&](const QString &setting, const QString &value) {
            if (!is_plain(value)) {
                if (!refused.contains(display_name))
                    refused << display_name;
                return;
            }
            change(setting, value);
        };

        if (type == QLatin1String("checkbox")) {
            if (auto *box = form ? form->findChild<QCheckBox *>(name) : nullptr) {
                const int value = box->checkState() != Qt::Unchecked ? 1 : 0;
                if (value != db_settings.get_int(name, 0))
                    change(name, QString::number(value));
            }
        } else if (type == QLatin1String("line") || type == QLatin1String("named_long")) {
            if (auto *edit = form ? form->findChild<QLineEdit *>(name) : nullptr) {
                if (edit->text() != db_settings.get_string(name))
                    typed_change(name, edit->text());
            }
            if (type == QLatin1String("named_long")) {
                if (auto *edit = form ? form->findChild<QPlainTextEdit *>(name + long_suffix) : nullptr) {
                    QString text = edit->toPlainText();
                    text.replace(QLatin1Char('\n'), stored_return);
                    if (text != db_settings.get_string(name + long_suffix))
                        typed_change(name + long_suffix, text);
                }
            }
        } else if (type == QLatin1String("description")) {
            if (auto *edit = form ? form->findChild<QPlainTextEdit *>(name) : nullptr) {
                if (edit->toPlainText() != db_settings.get_string(name))
                    typed_change(name, edit->toPlainText());
            }
        } else if (type == QLatin1String("menu")) {
            if (auto *menu = form ? form->findChild<QComboBox *>(name) : nullptr) {
                if (menu->currentIndex() != db_settings.get_int(name, 0))
                    change(name, QString::number(menu->currentIndex()));
            }
        } else if (type == QLatin1String("spin")) {
            if (auto *spin = form ? form->findChild<QSpinBox *>(name) : nullptr) {
                if (spin->value() != db_settings.get_int(name, 0))
                    change(name, QString::number(spin->value()));
            }
        } else if (type == QLatin1String("colour")) {
            bw_colour_square *square =
                name.isEmpty() ? nullptr
                               : findChild<bw_colour_square *>(name + square_suffix, Qt::FindDirectChildrenOnly);
            if (!square)
                continue;
            bw_string record(db_settings.get_string(name));
            bool changed = false;
            // A square never given a colour has none to send.
            const QColor colour = square->colour();
            if (colour.isValid()) {
                const QString value = hex_colour(colour);
                if (value != record.get_string(QStringLiteral("value"))) {
                    record.set(QStringLiteral("value"), value);
                    changed = true;
                }
            }
            auto *edit = form ? form->findChild<QLineEdit *>(name) : nullptr;
            if (edit && edit->text() != record.get_string(QStringLiteral("label"))) {
                if (!is_plain(edit->text())) {
                    if (!refused.contains(display_name))
                        refused << display_name;
                    continue;
                }
                record.set(QStringLiteral("label"), edit->text());
                changed = true;
            }
            if (changed)
                change(name, record.text);
        } else if (type == QLatin1String("date")) {
            if (auto *date = form ? form->findChild<QDateEdit *>(name) : nullptr) {
                if (!date->date().isValid())
                    continue;
                QString stored = db_settings.get_string(name);
                while (stored.length() < 8)
                    stored += QLatin1Char('0');
                stored.truncate(8);
                const QString value = date->date().toString(QStringLiteral("yyyyMMdd"));
                if (value != stored)
                    change(name, value);
            }
        }
    }

    if (!refused.isEmpty()) {
        // Nothing is sent and the edits stay, so that the user can mend them.
        bw_question::message(this, QMessageBox::Warning, spec.get_string(QStringLiteral("application_title")),
                             spec.get_string(QStringLiteral("db_settings_refused_characters")) + QLatin1Char('\n')
                                 + QLatin1Char('\n') + refused.join(QLatin1Char('\n')));
        if (save_button)
            save_button->setEnabled(true);
        return false;
    }

    if (!change_list.isEmpty() && ask) {
        emit msg_display(QString());
        const QMessageBox::StandardButton answer = bw_question::question(
            this, spec.get_string(QStringLiteral("application_title")),
            spec.get_string(QStringLiteral("db_settings_change_question")) + QLatin1Char('\n') + changed_names,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::No) {
            display_settings(db_settings.text, super_user, user_record.text);
            return false;
        }
    }
    if (change_list.isEmpty()) {
        display_settings(db_settings.text, super_user, user_record.text);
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
            }
        }
        db_settings.set(entry, change_data.get_string(entry));
    }

    emit call_to_connection_signal(QStringLiteral("<cmd>db_settings_change</cmd><change_data>") + change_data.text
                                       + QStringLiteral("</change_data><change_list>") + change_list
                                       + QStringLiteral("</change_list>"),
                                   save_time_out);
    return true;
}

QString bw_page_database::style_upload_text() const
{
    const QString styles = database_folder + QStringLiteral("styles/");
    const QDir folder(styles);
    QStringList kept;
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &name : names) {
        // Names go between tags of the upload and come back as paths on every
        // editor of the database.
        if (!is_plain(name))
            continue;
        const QString style_folder = styles + name + QLatin1Char('/');
        if (QFile::exists(style_folder + QStringLiteral("style.bw")) || QFile::exists(style_folder + QStringLiteral("style.txt")))
            kept << name;
    }
    QString text = QStringLiteral("<bw_folders>") + kept.join(QStringLiteral("<bwfolder>")) + QStringLiteral("</bw_folders>");
    for (const QString &name : std::as_const(kept)) {
        const QDir style_folder(styles + name);
        const QStringList files = style_folder.entryList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
        for (const QString &file_name : files) {
            if (!is_plain(file_name))
                continue;
            QFile file(style_folder.filePath(file_name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            text += QStringLiteral("<bwf><bw_fldr>") + name + QStringLiteral("</bw_fldr><bw_nme>") + file_name
                    + QStringLiteral("</bw_nme><bw_fdata>") + QString::fromLatin1(file.readAll().toBase64())
                    + QStringLiteral("</bw_fdata></bwf>");
        }
    }
    return text;
}
