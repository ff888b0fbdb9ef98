// The accounts page and the station's data changes, the global edit of many
// found accounts at once, and the logo and icon of the account on view.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include "bw4editor/pages/bw_import_file.h"
#include "bw4editor/pages/bw_record_bytes.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_picture_decode.h"

namespace k = bw_accounts_keys;

namespace {
// Picture formats a logo is stored in as it came; any other is re-encoded.
const QStringList kept_formats = {QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("gif")};

// Letters, digits, "-" and "_" only: the name goes into records and pages.
QString plain_name_part(const QString &part)
{
    // "my icon(1)" becomes "myicon1". Letters are judged by Unicode, so accented ones stay, and a
    // part made only of other characters comes back empty.
    QString plain;
    for (const QChar c : part)
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            plain += c;
    return plain;
}
}

void bw_page_accounts::record_created(const bw_string &record)
{
    // The record says whether the new account is special.
    append_account(record, account_list);
    // The entry just appended is taken to be the last one, so this must directly follow
    // append_account.
    const qsizetype at = account_list.size() - 1;
    if (account_list.numbers(at).special) {
        const QString bwid = account_list.text(at, bw_account_list::af_bwid);
        // A record already kept for this id is not replaced.
        if (!special_records.contains(bwid))
            special_records.insert(bwid, record);
    }
}

void bw_page_accounts::record_changed(const QString &bwid, const QString &tag, const bw_string &changed, bool open)
{
    using a = bw_account_list;
    // A special account takes the station's change only while it is open.
    if (const auto special = special_records.find(bwid); special != special_records.end() && open)
        special->set(tag, changed.get_string(tag));
    // An id can be listed more than once, as a special account and as an ordinary one. The search
    // steps over the special entries, so their kept fields stay as they were; when no ordinary
    // entry is left, nothing more changes.
    qsizetype at = account_list.find(a::af_bwid, bwid);
    while (at >= 0 && account_list.numbers(at).special)
        at = account_list.find(a::af_bwid, bwid, at + 1);
    if (at < 0)
        return;
    a::s_numbers &numbers = account_list.numbers(at);
    const qint64 number = changed.get_int(tag, 0);
    // A status that does not read as a number becomes -2, whereas the other numbers fall back to
    // 0. Tags without a branch here, such as the three limits, have no copy in the list to bring
    // up to date.
    if (tag == k::status)
        numbers.status = int(changed.get_int(tag, -2));
    else if (tag == k::name)
        account_list.set_field(at, a::af_name, changed.get_string(tag));
    else if (tag == k::id_number)
        account_list.set_field(at, a::af_id_number, changed.get_string(tag));
    else if (tag == k::expiry)
        numbers.expiry = number;
    else if (tag == k::number_of_users)
        numbers.number_of_users = number;
    else if (tag == k::number_of_results)
        numbers.number_of_results = number;
}

QStringList bw_page_accounts::drawn_tags() const
{
    // Each tag here needs its branch in show_field. The icon's data is left out because the view
    // shows only the icon's name.
    return {k::name,           k::id_number,
            k::status,         k::expiry,
            k::maximum_users,  k::maximum_logged_on_users,
            k::maximum_results, k::number_of_users,
            k::number_of_results, k::service_display_name,
            k::fav_icon_name,  k::logo_data};
}

// Every control of an account's field: its found row and, when open, the view.
QWidget *bw_page_accounts::view_control(const QString &tag)
{
    // Built anew on each call, so the pointers are the controls' present ones; one not yet built
    // gives null. The counts, the icon and the logo have no entry and give null too.
    const QList<std::pair<QString, QWidget *>> controls = {
        {k::name, individual_name.line_edit},
        {k::status, individual_status.combo_box},
        {k::id_number, individual_id_number.line_edit},
        {k::expiry, individual_expiry.date_edit},
        {k::maximum_users, individual_max_users.spin_box},
        {k::maximum_logged_on_users, individual_max_logged_on_users.spin_box},
        {k::maximum_results, individual_max_results.spin_box},
        {k::service_display_name, individual_service_display_name.line_edit}};
    for (const auto &[field, control] : controls)
        if (field == tag)
            return control;
    return nullptr;
}

int bw_page_accounts::found_column(const QString &tag) const
{
    // Only the columns this page adds for editable fields are answered here; any other tag goes to
    // the frame.
    if (tag == k::id_number)
        return col_id_number;
    if (tag == k::expiry)
        return col_expiry;
    return bw_page_frame::found_column(tag);
}

// What a found account's cell shows: the kept field, or its pending change laid over it.
QAnyStringView bw_page_accounts::found_sort_key(int at, int column, QString &made) const
{
    using a = bw_account_list;
    // The view returned may point into made or into the list's own bytes. The caller must
    // therefore keep made alive and unchanged, and leave the list alone, for as long as it uses
    // the view.
    const a::s_numbers &numbers = account_list.numbers(at);
    const QUtf8StringView bwid = account_list.field(at, a::af_bwid);
    // Asked once per cell, so that a row without pending changes needs no look-up of its shown
    // value.
    const bool pending = changes_pending(bwid);
    const auto field = [&](const QString &tag, a::e_field which) -> QAnyStringView {
        if (!pending)
            return bw_record_bytes::sort_view(account_list.bytes(at, which), made);
        return made = shown_value(bwid.toString(), tag, account_list.text(at, which));
    };
    switch (column) {
    case col_bwid: return bw_record_bytes::sort_view(QByteArrayView(bwid), made);
    case col_name: return field(k::name, a::af_name);
    // The two counts come straight from the list; pending changes are not looked up for them.
    case col_users: return made = QString::number(numbers.number_of_users);
    case col_results: return made = QString::number(numbers.number_of_results);
    case col_id_number: return field(k::id_number, a::af_id_number);
    case col_expiry:
        if (!pending)
            return made = expiry_text(numbers.expiry);
        // The pending value is text and goes through a number to get the same form as a stored
        // one: "20270305" is shown as 2027-03-05. Text that is no number becomes 0, which is no
        // date of eight digits, so the cell is empty.
        return made = expiry_text(
                   shown_value(bwid.toString(), k::expiry, QString::number(numbers.expiry)).toLongLong());
    default: return {};
    }
}

void bw_page_accounts::show_field(const QString &bwid, const QString &tag, const QString &value, bool open)
{
    // In each branch the found table is updated whether or not the account is open, while the
    // view's control is set only when open is true. A caller can so redraw a row without touching
    // what is being typed in the view.
    if (tag == k::status) {
        if (open)
            individual_status.set(k::status, value);
    } else if (tag == k::name) {
        update_table(col_name, bwid, value);
        if (open)
            individual_name.set(k::name, value);
        // The heading is no field typed in: it follows every draw of the
        // account on view, the name being typed included.
        if (bwid == shown_id())
            show_title(value);
    } else if (tag == k::id_number) {
        update_table(col_id_number, bwid, value);
        if (open)
            individual_id_number.set(k::id_number, value);
    } else if (tag == k::expiry) {
        update_table(col_expiry, bwid, value);
        if (open)
            individual_expiry.set(k::expiry, value);
    } else if (tag == k::maximum_users || tag == k::maximum_logged_on_users || tag == k::maximum_results) {
        // The three limits have no column in the found table, so only the view can show them.
        bw_widget &row = tag == k::maximum_users             ? individual_max_users
                         : tag == k::maximum_logged_on_users ? individual_max_logged_on_users
                                                             : individual_max_results;
        if (open)
            row.set(tag, value);
    } else if (tag == k::number_of_users || tag == k::number_of_results) {
        // An empty count is written as "0" in the found table, though the view gets the empty
        // text.
        const QString number = QString::number(bw_string::to_int(value, 0));
        update_table(tag == k::number_of_users ? col_users : col_results, bwid, number);
        // A count the station does not give stays hidden in the view.
        if (open)
            (tag == k::number_of_users ? individual_numer_of_users : individual_numer_of_results)
                .set(tag, value.isEmpty() ? QString() : number);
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

void bw_page_accounts::notices_read()
{
    // show_field may have filled or emptied a count while the notices were read, so which counts
    // are hidden is settled once they are done.
    hide_empty_numbers();
}

qsizetype bw_page_accounts::kept_place(const QString &bwid) const
{
    return account_list.index_of(bwid);
}

void bw_page_accounts::forget_place(qsizetype at)
{
    // The id must be read before the removal, after which this place belongs to the next account
    // or to none.
    const QString bwid = account_list.text(at, bw_account_list::af_bwid);
    account_list.remove_at(at);
    // The same id can be listed twice, so the special record goes only with the last entry that
    // bears it.
    if (account_list.index_of(bwid) < 0)
        special_records.remove(bwid);
    // The account on view is found by its id: the places after it moved.
    find_shown_account();
}

// Answers from the accounts table and not from the page's own list. Without a table the answer is
// false.
bool bw_page_accounts::stays_listed(const QString &bwid) const
{
    // A special account's record is kept from the log-on: the table tells.
    return accounts_table && !accounts_table->get_record(bwid).isEmpty();
}

void bw_page_accounts::show_global_edit_value(const QString &change)
{
    // The three limits share one number control, and queue_global_edit reads it back for whichever
    // of them was chosen. A new kind of change needs its branch in both methods.
    if (change == QLatin1String("set_max_users") || change == QLatin1String("set_max_logged_on_users")
        || change == QLatin1String("set_max_results"))
        global_edit_numbers.show_and_enable();
    else if (change == QLatin1String("set_expiry"))
        global_edit_expiry_date.show_and_enable();
}

// The station's own accounts are never changed so.
QString bw_page_accounts::global_edit_refusal(const QString &bwid) const
{
    // An empty answer means the account may be changed; otherwise the answer is the reason that is
    // listed beside its name.
    const qsizetype at = account_list.index_of(bwid);
    if (at < 0)
        return bw_page_rules::no_record;
    return account_list.numbers(at).special ? QStringLiteral("special_account") : QString();
}

// Turns the chosen change into one field and one value, then queues it for each collected account.
// The result is the number queued, or -1 when there is nothing to send; accounts passed over are
// handed to left with their reason.
int bw_page_accounts::queue_global_edit(const QString &change, const QStringList &collected, bw_global_edit_left &left)
{
    QString field, value;
    if (change == QLatin1String("set_status")) {
        field = k::status;
        value = current_value(global_edit_status);
    } else if (change == QLatin1String("set_max_users") || change == QLatin1String("set_max_logged_on_users")
               || change == QLatin1String("set_max_results")) {
        field = change == QLatin1String("set_max_users")             ? k::maximum_users
                : change == QLatin1String("set_max_logged_on_users") ? k::maximum_logged_on_users
                                                                     : k::maximum_results;
        // Without its control the value stays empty, which ends in the -1 below instead of sending
        // a made-up number.
        if (global_edit_numbers.spin_box)
            value = QString::number(global_edit_numbers.spin_box->value());
    } else if (change == QLatin1String("set_expiry")) {
        field = k::expiry;
        if (global_edit_expiry_date.date_edit)
            value = global_edit_expiry_date.date_edit->date().toString(k::date_digits);
    }
    // Comes before the loop, so an unknown change or a missing value touches no account. A result
    // of 0 differs from this: the change was valid but no account took it.
    if (field.isEmpty() || value.isEmpty())
        return -1;
    int queued = 0;
    for (const QString &bwid : collected) {
        const qsizetype at = account_list.index_of(bwid);
        // The cheap reasons are tried first: not listed, special, already the same, and then the
        // queue's own rules.
        if (const QString why = at < 0 ? bw_page_rules::no_record : global_edit_refusal(bwid); !why.isEmpty()) {
            left.leave(record_name(bwid), why);
            continue;
        }
        // Against what the row shows; counted only when the gate lets it
        // into the queue, and drawn as the page shows it.
        if (shown_value(bwid, field) == value) {
            left.leave(record_name(bwid), QStringLiteral("same"));
            continue;
        }
        if (const QString why = queue_refusal(bwid, field, value); !why.isEmpty()) {
            left.leave(record_name(bwid), why);
            continue;
        }
        // A row is redrawn and counted only when the queue took the change.
        if (queue_change(bwid, field, value)) {
            draw_field(bwid, field);
            ++queued;
        }
    }
    return queued;
}

void bw_page_accounts::update_fav_icon(QString name)
{
    // The label's text is also the state change_fav_icon goes by: a name there means that the next
    // press removes the icon, and no name that it asks for a file.
    icon_label->setText(name);
    icon_button->setText(text(name.isEmpty() ? QStringLiteral("individual_icon_button.label_load")
                                             : QStringLiteral("individual_icon_button.label_unload")));
}

void bw_page_accounts::update_logo(QString value)
{
    // The value is the pair of elements logo_value builds. Only the base64 bytes are used for the
    // picture; the img element beside them is not read here.
    if (value.isEmpty()) {
        logo_label->setPixmap(QPixmap());
    } else {
        // The station's logo alone on the page: one picture's limit holds it.
        bw_picture_decode::s_picture picture =
            bw_picture_decode::from_bytes(QByteArray::fromBase64(bw_string(value).get_bytes(k::logo_bytes)), nullptr);
        // Bytes that do not decode are logged and leave a null image, so the label is emptied and
        // the previous account's logo does not stay on view.
        if (picture.image.isNull())
            bw_string().log_event(ls_warning, QStringLiteral("account logo failed to load: ") + picture.refusal,
                                  le_editor);
        logo_label->setPixmap(QPixmap::fromImage(std::move(picture.image)));
    }
    // The wording follows the stored value and not the decoded picture, so a logo that cannot be
    // drawn can still be removed. change_logo compares this text to choose between loading and
    // removing.
    logo_button->setText(text(value.isEmpty() ? QStringLiteral("individual_logo_button.label_load")
                                              : QStringLiteral("individual_logo_button.label_unload")));
}

QString bw_page_accounts::logo_value(const QByteArray &file_bytes)
{
    // A copy, because the bytes are replaced when the picture has to be encoded again.
    QByteArray bytes = file_bytes;
    bw_picture_decode::s_picture decoded = bw_picture_decode::from_bytes(bytes, nullptr);
    // The suffix written into the stored page comes from what the bytes are,
    // never from the file's name.
    QString suffix = QString::fromLatin1(decoded.format);
    QImage picture = std::move(decoded.image);
    // The empty result tells change_logo to queue nothing.
    if (picture.isNull()) {
        bw_string().log_event(ls_warning, QStringLiteral("chosen logo failed to load: ") + decoded.refusal,
                              le_editor);
        return QString();
    }
    // A PNG, JPEG or GIF that fits within 200 by 90 is stored byte for byte. Anything larger, or
    // in another format, is written anew as PNG, and the suffix must change with it.
    if (picture.width() > logo_width || picture.height() > logo_height || !kept_formats.contains(suffix)) {
        if (picture.width() > logo_width || picture.height() > logo_height)
            picture = picture.scaled(logo_width, logo_height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Scaling keeps the proportions, so the tighter side decides: 400 by 100 becomes 200 by
        // 50, and 400 by 300 becomes 120 by 90. A small picture in another format keeps its size.
        QByteArray encoded;
        QBuffer out(&encoded);
        out.open(QIODevice::WriteOnly);
        picture.save(&out, "PNG");
        bytes = encoded;
        suffix = QStringLiteral("png");
    }
    // The width and height are taken after any scaling, so they match the bytes stored beside the
    // element.
    const QString element = QStringLiteral("<img src=\"") + k::logo_file + suffix + QStringLiteral("\" width=\"")
                            + QString::number(picture.width()) + QStringLiteral("\" height=\"")
                            + QString::number(picture.height()) + QStringLiteral("\" border=\"0\">");
    // The tags must match the ones update_logo reads. Base64 contains no angle brackets, so the
    // bytes cannot end their element early.
    return QStringLiteral("<lhtml>") + element + QStringLiteral("</lhtml><flogo_data>")
           + QString::fromLatin1(bytes.toBase64()) + QStringLiteral("</flogo_data>");
}

// Gives empty bytes when the dialog is cancelled, the file cannot be opened or it is too large;
// path is then left untouched. An empty file also gives empty bytes, so callers need to test only
// the bytes.
QByteArray bw_page_accounts::chosen_picture(const QString &title_key, const QString &type_text, QString *path)
{
    const QStringList chosen =
        bw_dialog_hooks::open_files(this, text(title_key), bw_dialog_hooks::start_folder(), type_text, false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return QByteArray();
    QFile file(chosen.first());
    if (!file.open(QIODevice::ReadOnly)) {
        bw_string().log_event(ls_warning, QStringLiteral("Could not open file: ") + chosen.first(), le_editor);
        return QByteArray();
    }
    // Bounded as the page's imports are, so a wrong file cannot swamp the
    // page or the station.
    if (file.size() > bw_import_file::max_bytes) {
        emit msg_display(text(QStringLiteral("picture_too_large_warning")));
        return QByteArray();
    }
    *path = chosen.first();
    // The read carries the limit as well, so a file that grew after the size check is still
    // bounded.
    return file.read(bw_import_file::max_bytes);
}

void bw_page_accounts::change_fav_icon()
{
    // The index must lie within the list before the id is read through it. While filling is set, a
    // press does nothing.
    if (filling || !icon_label || !icon_button || shown_account < 0 || shown_account >= account_list.size())
        return;
    const QString bwid = account_list.text(shown_account, bw_account_list::af_bwid);
    // The view shows what the queue now holds over the stored account.
    if (!icon_label->text().isEmpty()) {
        // The name and the data belong together: the data is queued only if the name was taken, so
        // a refused name does not leave the data changed alone.
        if (queue_change(bwid, k::fav_icon_name, QString()))
            queue_change(bwid, k::fav_icon_data, QString());
        draw_field(bwid, k::fav_icon_name);
        return;
    }
    QString path;
    const QByteArray bytes = chosen_picture(QStringLiteral("individual_icon_button.select_file_title"),
                                            text(QStringLiteral("individual_icon_button.select_file_type"))
                                                + QStringLiteral(" (*.ico)"),
                                            &path);
    if (bytes.isEmpty())
        return;
    const QFileInfo info(path);
    // baseName ends at the first dot and suffix starts after the last, so "my icon.v2.ico" gives
    // "myicon.ico". The dot is always added, so the name is never empty, and an empty name is what
    // stands for no icon.
    const QString name = plain_name_part(info.baseName()) + QLatin1Char('.') + plain_name_part(info.suffix());
    if (queue_change(bwid, k::fav_icon_name, name))
        queue_change(bwid, k::fav_icon_data, QString::fromLatin1(bytes.toBase64()));
    // Drawn whether or not the change was taken, so a refusal leaves the view at the value that
    // still holds.
    draw_field(bwid, k::fav_icon_name);
}

void bw_page_accounts::change_logo()
{
    if (filling || !logo_label || !logo_button || shown_account < 0 || shown_account >= account_list.size())
        return;
    const QString bwid = account_list.text(shown_account, bw_account_list::af_bwid);
    // The button's text decides, not the picture, since a stored logo that does not decode leaves
    // the label empty. The comparison works because update_logo sets the button from the same text
    // key.
    if (logo_button->text() != text(QStringLiteral("individual_logo_button.label_load"))) {
        queue_change(bwid, k::logo_data, QString());
        draw_field(bwid, k::logo_data);
        return;
    }
    QString path;
    const QByteArray bytes = chosen_picture(QStringLiteral("individual_logo_button.select_file_title"),
                                            text(QStringLiteral("individual_logo_button.select_file_type")), &path);
    if (bytes.isEmpty())
        return;
    const QString value = logo_value(bytes);
    // An empty value in the queue would remove the present logo, so a file that is no picture must
    // stop here.
    if (value.isEmpty())
        return;
    // The img element and the bytes travel as one value, so a single change is enough, unlike the
    // icon's two.
    queue_change(bwid, k::logo_data, value);
    draw_field(bwid, k::logo_data);
}
