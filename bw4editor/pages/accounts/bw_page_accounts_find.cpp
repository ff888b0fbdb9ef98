// The accounts page at log-on, and its find: the search of the cached
// accounts, the found table, its expiry editor and the cells that change
// notices rewrite.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

#include "bw4editor/pages/bw_record_bytes.h"
#include "bw4editor/pages/bw_shown_rows.h"

#include <charconv>

namespace k = bw_accounts_keys;

namespace {
qint64 day_number(const QDate &date)
{
    return date.toString(k::date_digits).toLongLong();
}
}

namespace {
// The fields an account keeps, in the order of account_keys.
enum { f_bwid, f_special, f_name, f_id_number, f_expiry, f_number_of_results, f_number_of_users, f_status, f_count };

QUtf8StringView utf8(QByteArrayView bytes)
{
    return QUtf8StringView(bytes.data(), bytes.size());
}
}  // namespace

const QByteArrayView bw_page_accounts::account_keys[] = {
    "bwid", "special", "name", "id_number", "expiry", "number_of_results", "number_of_users", "status"};

void bw_page_accounts::append_account(const QByteArrayView *fields, bw_account_list &list)
{
    using bw_record_bytes::number;
    bw_account_list::s_numbers numbers;
    numbers.special = number(fields[f_special], 0) == 1;
    numbers.expiry = number(fields[f_expiry], 0);
    numbers.number_of_results = number(fields[f_number_of_results], 0);
    numbers.number_of_users = number(fields[f_number_of_users], 0);
    numbers.status = numbers.special ? 1 : int(number(fields[f_status], -2));
    const QUtf8StringView texts[] = {utf8(fields[f_bwid]), utf8(fields[f_name]), utf8(fields[f_id_number])};
    list.append(texts, numbers);
}

void bw_page_accounts::append_account(const bw_string &record, bw_account_list &list)
{
    const QByteArray bytes = record.text.toUtf8();
    QByteArrayView fields[f_count];
    bw_string::get_views(bytes, account_keys, fields, f_count);
    append_account(fields, list);
}

// The list is rebuilt in table order: find the account on view by its id again.
void bw_page_accounts::find_shown_account()
{
    shown_account = int(account_list.index_of(shown_account_id));
}

QString bw_page_accounts::shown_id() const
{
    return shown_account >= 0 && shown_account < account_list.size()
               ? account_list.text(shown_account, bw_account_list::af_bwid)
               : QString();
}

// The second find level shows the global edit to those the rights gate gives it.
void bw_page_accounts::set_find_levels()
{
    const bool staff = user_type == ut_database_manager || user_type == ut_super_user;
    find_max_detail = staff && bw_page_rules::holds_global_edit(asker(), bw_page_rules::gd_account) ? 2 : 1;
}

void bw_page_accounts::update_settings(QString settings, e_user_type type, QString user, bw_table *accounts)
{
    const bool was_filling = filling;
    filling = true;
    take_settings(settings, type, user);
    qint64 period = database_settings.get_int(QStringLiteral("new_accounts_period"), 0);
    if (period <= 4)
        period = default_new_accounts_period;
    create_import_end_date.set(k::expiry, QDate::currentDate().addDays(period).toString(k::date_digits));
    accounts_table = accounts;
    set_find_levels();
    read_levels();
    individual_hide_show();
    show_rights(find_acn_status);

    forget_found_rows();
    account_list.clear();
    special_records.clear();
    if (accounts_table) {
        account_list.reserve(accounts_table->max_records);
        // Of each account the fields the page finds by and shows, read from
        // its bytes in one pass: thousands of accounts at a log-on.
        QByteArrayView fields[f_count];
        bw_record_bytes::each(accounts_table, account_keys, fields, f_count,
                              [&] { append_account(fields, account_list); });
        account_list.squeeze();
        for (qsizetype at = 0; at < account_list.size(); ++at) {
            if (!account_list.numbers(at).special)
                continue;
            const QString bwid = account_list.text(at, bw_account_list::af_bwid);
            if (!special_records.contains(bwid))
                special_records.insert(bwid, bw_string(accounts_table->get_record(bwid)));
        }
    }
    find_shown_account();
    find_keeping_view(was_filling);
}

QString bw_page_accounts::expiry_text(qint64 expiry)
{
    // Written at once: a find's rows and its sort by expiry make hundreds.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, expiry);
    if (written.ptr - digits != 8)
        return QString();
    QString shown(10, Qt::Uninitialized);
    QChar *out = shown.data();
    for (int i = 0; i < 8; ++i) {
        if (i == 4 || i == 6)
            *out++ = QLatin1Char('-');
        *out++ = QLatin1Char(digits[i]);
    }
    return shown;
}

bw_page_accounts::s_expiry_marks bw_page_accounts::expiry_marks() const
{
    const QDate today = QDate::currentDate();
    return {day_number(today), day_number(today.addDays(soon_days)), text(QStringLiteral("expired_tooltip")),
            text(QStringLiteral("about_to_expire_tooltip"))};
}

void bw_page_accounts::colour_expiry(qint64 expiry, const s_expiry_marks &marks, QBrush &background, QString &tip)
{
    // An account without an expiry (the station's own) has none to pass.
    if (expiry != 0 && expiry < marks.today) {
        background = QBrush(QColor(k::error_colour), Qt::SolidPattern);
        tip = marks.expired_tip;
    } else if (expiry != 0 && expiry < marks.soon) {
        background = QBrush(Qt::yellow, Qt::SolidPattern);
        tip = marks.soon_tip;
    } else {
        background = QBrush(Qt::transparent, Qt::SolidPattern);
        tip.clear();
    }
}

void bw_page_accounts::forget_shown()
{
    shown_account = -1;
    shown_account_id.clear();
    hide_empty_numbers();
}

QList<int> bw_page_accounts::matching_records()
{
    const int status = wanted_status(find_acn_status);
    const QString name = typed_lower(find_acn_name);
    const QString id_number = typed_lower(find_acn_id_number);
    const QString any_text = asked_any_text(find_acn_any_text);
    using a = bw_account_list;
    // An account with a change waiting or sent is found by what its row
    // shows: those few are read as shown, beside the list.
    bw_shown_rows<bw_account_list> shown;
    for (const QString &bwid : pending_ids())
        if (const qsizetype at = account_list.index_of(bwid); at >= 0)
            shown.add(int(at), [&](bw_account_list &rows) { append_account(shown_record(bwid), rows); });
    return shown.matching(account_list, [&](bw_account_list &list, qsizetype i) {
        const QUtf8StringView bwid = list.field(i, a::af_bwid);
        if (bwid.isEmpty() || (status != any_status && list.numbers(i).status != status))
            return false;
        return !((!name.isEmpty() && !list.lower(i, a::af_name).contains(name))
                 || (!id_number.isEmpty() && !list.lower(i, a::af_id_number).contains(id_number))
                 || (!any_text.isEmpty() && lacks_text(accounts_table, bwid.toString(), any_text)));
    });
}

QList<s_found_row> bw_page_accounts::found_rows(const QList<int> &found, int rows)
{
    using a = bw_account_list;
    found_marks = expiry_marks();
    QList<s_found_row> made;
    made.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const int at = found.at(row);
        // The cells open as the rights gate answers for the account.
        const bool open = field_open(gate_record(account_list.text(at, a::af_bwid), account_list.numbers(at).special),
                                     k::name);
        made << bw_found_records_model::row_at(at, open, {col_select, col_name, col_id_number}, {col_expiry});
    }
    return made;
}

QString bw_page_accounts::found_text(int at, int column) const
{
    using a = bw_account_list;
    if (at < 0 || at >= account_list.size())
        return QString();
    const a::s_numbers &numbers = account_list.numbers(at);
    switch (column) {
    case col_bwid: return account_list.text(at, a::af_bwid);
    case col_name: return account_list.text(at, a::af_name);
    case col_users: return QString::number(numbers.number_of_users);
    case col_results: return QString::number(numbers.number_of_results);
    case col_id_number: return account_list.text(at, a::af_id_number);
    case col_expiry: return expiry_text(numbers.expiry);
    default: return QString();
    }
}

void bw_page_accounts::found_look(int at, int column, QBrush &background, QString &tip) const
{
    if (column == col_expiry && at >= 0 && at < account_list.size())
        colour_expiry(account_list.numbers(at).expiry, found_marks, background, tip);
}

void bw_page_accounts::apply_row_rights(int row)
{
    if (const QString id = found_model->bwid(row); !id.isEmpty())
        set_row_flags(row, field_open(current_record(id), k::name));
}

// The cells open where the rights gate lets the account be changed.
void bw_page_accounts::set_row_flags(int row, bool open)
{
    set_found_row_open(row, open, {col_select, col_name, col_id_number}, {col_expiry});
}

void bw_page_accounts::header_clicked(int index)
{
    remove_all_cell_widgets();
    bw_page_frame::header_clicked(index);
}

void bw_page_accounts::user_cell_clicked(int row, int column)
{
    remove_all_cell_widgets();
    if (filling || read_only)
        return;
    if (found_model->closed(row, column) || column != col_expiry)
        return;
    auto *editor = new QDateEdit(this);
    editor->setMinimumDate(QDate::currentDate().addDays(1));
    editor->setMaximumDate(QDate(2100, 1, 1));
    bw_date_field(editor);
    editor->setDate(QDate::fromString(found_model->text(row, col_expiry), k::shown_date));
    connect(editor, &QDateEdit::dateChanged, this, &bw_page_accounts::account_expiry_edit_slot);
    // A day it cannot read leaves the editor open, its note under it, for
    // the day to be typed again there or another cell chosen.
    connect(editor, &QDateEdit::editingFinished, this, [this, editor] {
        if (bw_date_field_refused(editor).isEmpty())
            remove_all_cell_widgets();
    });
    cell_editor = editor;
    cell_editor_row = row;
    cell_editor_column = col_expiry;
    cell_editor_id = found_model->bwid(row);
    bw_open_typed_cell(found_table, row, col_expiry, editor);
}

void bw_page_accounts::account_expiry_edit_slot(QDate selection)
{
    if (cell_editor_row < 0 || filling)
        return;
    // The account by its id: the first change may re-sort the table.
    const int row = found_table->row_of_id(cell_editor_id);
    if (row < 0)
        return;
    found_model->without_moving_rows([&] {
        // A refused date leaves the stored one showing.
        if (!queue_change(cell_editor_id, k::expiry, selection.toString(k::date_digits)))
            return;
        // Drawn as a notice's date is, with the colour and tip of the date shown.
        const bool was_filling = filling;
        filling = true;
        write_found_cell(row, col_expiry, selection.toString(k::date_digits));
        filling = was_filling;
    });
}

void bw_page_accounts::found_text_edited(const QString &bwid, int column, QString value, int row)
{
    if (column == col_name) {
        if (!check_name(bwid, value, row))
            return;
        add_change_to_queue(bwid, k::name, bw_string::upper_first(value));
    } else {
        add_change_to_queue(bwid, k::id_number, value);
    }
}

void bw_page_accounts::write_found_cell(int row, int column, const QString &value)
{
    if (column == col_expiry) {
        const qint64 expiry = value.toLongLong();
        found_model->set_text(row, column, expiry_text(expiry));
        QBrush background;
        QString tip;
        colour_expiry(expiry, expiry_marks(), background, tip);
        found_model->set_look(row, column, background, tip);
    } else {
        found_model->set_text(row, column, value);
    }
}

void bw_page_accounts::forget_cell_editor()
{
    cell_editor = nullptr;
    cell_editor_row = -1;
    cell_editor_column = -1;
    cell_editor_id.clear();
}
