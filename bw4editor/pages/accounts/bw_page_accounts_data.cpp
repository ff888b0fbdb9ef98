// The accounts page and the station's data changes, the global edit of many
// found accounts at once, and the logo and icon of the account on view.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "bw4editor/pages/bw_import_file.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_question.h"

namespace k = bw_accounts_keys;

namespace {
// Picture formats a logo is stored in as it came; any other is re-encoded.
const QStringList kept_formats = {QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("gif")};

// Letters, digits, "-" and "_" only: the name goes into records and pages.
QString plain_name_part(const QString &part)
{
    QString plain;
    for (const QChar c : part)
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            plain += c;
    return plain;
}
}

void bw_page_accounts::update_data(QStringList type_list, QStringList data_list)
{
    const bool was_filling = filling;
    filling = true;
    const qsizetype count = qMin(type_list.size(), data_list.size());
    for (qsizetype n = 0; n < count; ++n) {
        if (type_list.at(n) != QLatin1String("accounts"))
            continue;
        const bw_string notice(data_list.at(n));
        const QString bwid = notice.get_string(k::bwid);
        const bw_string tags(notice.get_string(k::tags_changed));
        const bw_string changed(notice.get_string(k::data_changed));
        const bool open = shown_account >= 0 && shown_account < account_list.size()
                          && account_list.at(shown_account).bwid == bwid;
        long long position = 0;
        for (int read = 0; read < max_tags_read; ++read) {
            const QString tag = tags.get_from_list(position, k::tag);
            if (tag.isEmpty())
                break;
            const QString value = changed.get_string(tag);
            if (open)
                account_list[shown_account].record.set(tag, value);
            if (tag == k::create) {
                // The record says whether the new account is special.
                account_list.append(account_from(changed));
                break;
            }
            s_account_details *account = nullptr;
            for (s_account_details &candidate : account_list) {
                if (!candidate.special && candidate.bwid == bwid) {
                    account = &candidate;
                    break;
                }
            }
            if (!account)
                continue;
            account->record.set(tag, value);
            const qint64 number = changed.get_int(tag, 0);
            const bw_string &record = account->record;
            if (tag == k::status) {
                account->status = int(changed.get_int(tag, -2));
                if (open)
                    individual_status.set(k::status, record.get_string(k::status));
            } else if (tag == k::name) {
                account->name = value;
                account->name_lower = value.toLower();
                update_table(col_name, bwid, value);
                if (open) {
                    individual_name.set(k::name, account->name);
                    show_title(account->name);
                }
            } else if (tag == k::id_number) {
                account->id_number = value;
                account->id_number_lower = value.toLower();
                update_table(col_id_number, bwid, value);
                if (open)
                    individual_id_number.set(k::id_number, account->id_number);
            } else if (tag == k::expiry) {
                account->expiry = number;
                update_table(col_expiry, bwid, value);
                if (open)
                    individual_expiry.set(k::expiry, record.get_string(k::expiry));
            } else if (tag == k::maximum_users) {
                account->maximum_users = number;
                if (open)
                    individual_max_users.set(tag, record.get_string(tag));
            } else if (tag == k::maximum_logged_on_users) {
                account->maximum_logged_on_users = number;
                if (open)
                    individual_max_logged_on_users.set(tag, record.get_string(tag));
            } else if (tag == k::maximum_results) {
                account->maximum_results = number;
                if (open)
                    individual_max_results.set(tag, record.get_string(tag));
            } else if (tag == k::number_of_users) {
                account->number_of_users = number;
                update_table(col_users, bwid, QString::number(number));
                if (open)
                    individual_numer_of_users.set(tag, QString::number(number));
            } else if (tag == k::number_of_results) {
                account->number_of_results = number;
                update_table(col_results, bwid, QString::number(number));
                if (open)
                    individual_numer_of_results.set(tag, QString::number(number));
            } else if (tag == k::service_display_name) {
                if (open)
                    individual_service_display_name.set(tag, value);
            } else if (tag == k::fav_icon_name) {
                if (open)
                    update_fav_icon(value);
            } else if (tag == k::logo_data) {
                if (open)
                    update_logo(value);
            }
        }
    }
    set_save_buttons();
    hide_empty_numbers();
    // The notices may come while the page fills itself: leave the flag as found.
    filling = was_filling;
}

void bw_page_accounts::global_edit_what_change(int)
{
    if (!global_edit_what_to_change.combo_box)
        return;
    const QString change = global_edit_what_to_change.combo_box->currentData(Qt::UserRole).toString();
    if (change.isEmpty())
        return;
    for (bw_widget *row : {&global_edit_status, &global_edit_numbers, &global_edit_expiry_date})
        row->hide_and_disable();
    if (change == QLatin1String("set_status"))
        global_edit_status.show_and_enable();
    else if (change == QLatin1String("set_max_users") || change == QLatin1String("set_max_logged_on_users")
             || change == QLatin1String("set_max_results"))
        global_edit_numbers.show_and_enable();
    else if (change == QLatin1String("set_expiry"))
        global_edit_expiry_date.show_and_enable();
}

void bw_page_accounts::global_edit_button_slot(bool)
{
    if (filling || read_only || !may_edit())
        return;
    remove_all_cell_widgets();
    const auto value_of = [](const bw_widget &row) {
        return row.combo_box && row.combo_box->currentIndex() >= 0
                   ? row.combo_box->currentData(Qt::UserRole).toString()
                   : QString();
    };
    const QString change = value_of(global_edit_what_to_change);
    const QString range = value_of(global_edit_range);
    if (change.isEmpty() || range.isEmpty())
        return;
    const bool selected = range == QLatin1String("selected");
    QStringList collected;
    for (int row = 0; row < found_table->rowCount(); ++row) {
        const QTableWidgetItem *select = found_table->item(row, col_select);
        if (selected && (!select || select->checkState() != Qt::Checked))
            continue;
        if (!select || select->flags() == Qt::NoItemFlags)
            continue;
        const QTableWidgetItem *id = found_table->item(row, col_bwid);
        if (id && !id->text().isEmpty())
            collected.append(id->text());
    }
    const QString title = text(QStringLiteral("application_title")) + QStringLiteral(": ") + connection_name;
    if (collected.isEmpty()) {
        emit msg_display(text(selected && found_table->rowCount() > 0
                                  ? QStringLiteral("global_edit_number_of_selected_accounts_affected_warning")
                                  : QStringLiteral("global_edit_number_of_found_accounts_affected_warning")));
        return;
    }
    emit msg_display(QString());
    if (bw_question::question(this, title,
                              spec.get_count_string(QStringLiteral("global_edit_number_of_accounts_affected_warning"),
                                                    collected.size()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::No)
        return;
    QString field, value;
    if (change == QLatin1String("set_status")) {
        field = k::status;
        value = value_of(global_edit_status);
    } else if (change == QLatin1String("set_max_users") || change == QLatin1String("set_max_logged_on_users")
               || change == QLatin1String("set_max_results")) {
        field = change == QLatin1String("set_max_users")             ? k::maximum_users
                : change == QLatin1String("set_max_logged_on_users") ? k::maximum_logged_on_users
                                                                     : k::maximum_results;
        if (global_edit_numbers.spin_box)
            value = QString::number(global_edit_numbers.spin_box->value());
    } else if (change == QLatin1String("set_expiry")) {
        field = k::expiry;
        if (global_edit_expiry_date.date_edit)
            value = global_edit_expiry_date.date_edit->date().toString(k::date_digits);
    }
    if (field.isEmpty() || value.isEmpty())
        return;
    int queued = 0;
    for (const QString &bwid : std::as_const(collected)) {
        for (const s_account_details &account : std::as_const(account_list)) {
            if (account.bwid != bwid)
                continue;
            if (field == k::status && account.special)
                break;
            if (account.record.get_string(field) != value) {
                add_change_to_queue(bwid, field, value);
                ++queued;
            }
            break;
        }
    }
    if (queued == 0) {
        emit msg_display(text(QStringLiteral("global_edit_accounts_none_affected_warning")));
        return;
    }
    emit msg_display(QString());
    if (bw_question::question(this, title,
                              spec.get_count_string(QStringLiteral("global_edit_accounts_save_warning"), queued),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        check_for_save(false);
}

void bw_page_accounts::update_fav_icon(QString name)
{
    icon_label->setText(name);
    icon_button->setText(text(name.isEmpty() ? QStringLiteral("individual_icon_button.label_load")
                                             : QStringLiteral("individual_icon_button.label_unload")));
}

void bw_page_accounts::update_logo(QString value)
{
    if (value.isEmpty()) {
        logo_label->setPixmap(QPixmap());
    } else {
        QImage picture;
        if (picture.loadFromData(QByteArray::fromBase64(bw_string(value).get_bytes(k::logo_bytes))))
            logo_label->setPixmap(QPixmap::fromImage(picture));
    }
    logo_button->setText(text(value.isEmpty() ? QStringLiteral("individual_logo_button.label_load")
                                              : QStringLiteral("individual_logo_button.label_unload")));
}

QString bw_page_accounts::logo_value(const QByteArray &file_bytes)
{
    QByteArray bytes = file_bytes;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The suffix written into the stored page comes from what the bytes are,
    // never from the file's name.
    QString suffix = QString::fromLatin1(reader.format()).toLower();
    QImage picture = reader.read();
    if (picture.isNull())
        return QString();
    if (picture.width() > logo_width || picture.height() > logo_height || !kept_formats.contains(suffix)) {
        if (picture.width() > logo_width || picture.height() > logo_height)
            picture = picture.scaled(logo_width, logo_height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QByteArray encoded;
        QBuffer out(&encoded);
        out.open(QIODevice::WriteOnly);
        picture.save(&out, "PNG");
        bytes = encoded;
        suffix = QStringLiteral("png");
    }
    const QString element = QStringLiteral("<img src=\"") + k::logo_file + suffix + QStringLiteral("\" width=\"")
                            + QString::number(picture.width()) + QStringLiteral("\" height=\"")
                            + QString::number(picture.height()) + QStringLiteral("\" border=\"0\">");
    return QStringLiteral("<lhtml>") + element + QStringLiteral("</lhtml><flogo_data>")
           + QString::fromLatin1(bytes.toBase64()) + QStringLiteral("</flogo_data>");
}

void bw_page_accounts::change_fav_icon()
{
    if (filling || !icon_label || !icon_button || shown_account < 0 || shown_account >= account_list.size())
        return;
    const QString bwid = account_list.at(shown_account).bwid;
    if (!icon_label->text().isEmpty()) {
        update_fav_icon(QString());
        add_change_to_queue(bwid, k::fav_icon_name, QString());
        add_change_to_queue(bwid, k::fav_icon_data, QString());
        return;
    }
    const QStringList chosen =
        bw_dialog_hooks::open_files(this, text(QStringLiteral("individual_icon_button.select_file_title")),
                                    bw_string().find_folder(ft_desktop),
                                    text(QStringLiteral("individual_icon_button.select_file_type")) + QStringLiteral(" (*.ico)"),
                                    false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QFile file(chosen.first());
    if (!file.open(QIODevice::ReadOnly)) {
        bw_string().log_event(ls_warning, QStringLiteral("Could not open file: ") + chosen.first(), le_editor);
        return;
    }
    // Bounded as the page's imports are, so a wrong file cannot swamp the
    // page or the station.
    if (file.size() > bw_import_file::max_bytes) {
        emit msg_display(text(QStringLiteral("picture_too_large_warning")));
        return;
    }
    const QByteArray bytes = file.read(bw_import_file::max_bytes);
    if (bytes.isEmpty())
        return;
    const QFileInfo info(chosen.first());
    const QString name = plain_name_part(info.baseName()) + QLatin1Char('.') + plain_name_part(info.suffix());
    update_fav_icon(name);
    add_change_to_queue(bwid, k::fav_icon_name, name);
    add_change_to_queue(bwid, k::fav_icon_data, QString::fromLatin1(bytes.toBase64()));
}

void bw_page_accounts::change_logo()
{
    if (filling || !logo_label || !logo_button || shown_account < 0 || shown_account >= account_list.size())
        return;
    const QString bwid = account_list.at(shown_account).bwid;
    if (logo_button->text() != text(QStringLiteral("individual_logo_button.label_load"))) {
        update_logo(QString());
        add_change_to_queue(bwid, k::logo_data, QString());
        return;
    }
    const QStringList chosen = bw_dialog_hooks::open_files(
        this, text(QStringLiteral("individual_logo_button.select_file_title")), bw_string().find_folder(ft_desktop),
        text(QStringLiteral("individual_logo_button.select_file_type")), false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QFile file(chosen.first());
    if (!file.open(QIODevice::ReadOnly)) {
        bw_string().log_event(ls_warning, QStringLiteral("Could not open file: ") + chosen.first(), le_editor);
        return;
    }
    // Bounded as the page's imports are, so a wrong file cannot swamp the
    // page or the station.
    if (file.size() > bw_import_file::max_bytes) {
        emit msg_display(text(QStringLiteral("picture_too_large_warning")));
        return;
    }
    const QByteArray bytes = file.read(bw_import_file::max_bytes);
    if (bytes.isEmpty())
        return;
    const QString value = logo_value(bytes);
    if (value.isEmpty())
        return;
    update_logo(value);
    add_change_to_queue(bwid, k::logo_data, value);
}
