// Editing in the found-content table (kind, status and account combo boxes,
// names typed in place) and the global edit of many found records. Nothing
// here writes a record: every change goes through the page's change queue.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QSet>
#include <QTimer>

#include <vector>

#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

namespace {

// Cell editors close a moment after a choice, not inside their own signal.
constexpr int cell_editor_close_ms = 250;
constexpr int most_versions = 1000;  // version elements a record is read for

// The data of a combo box's current entry as text; none reads as empty.
QString current_data(const bw_widget &row)
{
    if (!row.combo_box || row.combo_box->currentIndex() < 0)
        return QString();
    const QVariant data = row.combo_box->currentData(Qt::UserRole);
    return data.isValid() ? data.toString() : QString();
}

}  // namespace

bool bw_page_content::may_global_edit() const
{
    return bw_page_rules::refusal(asker(), bw_page_rules::ga_global_edit, bw_page_rules::gd_content).isEmpty();
}

bool bw_page_content::may_set_kind(int index, int to) const
{
    // The kinds only a super user sets are the gate's rule.
    return to >= ck::course && to <= ck::message
           && bw_page_rules::content_question(asker(), bw_page_rules::ga_change, ck::c_type, QString::number(to))
                  .refusal(content_list.bytes(index, bw_content_list::cf_bwid), content_list.numbers(index).c_type,
                           content_list.bytes(index, bw_content_list::cf_account_id))
                  .isEmpty();
}

bool bw_page_content::needs_publishing(int index, int status) const
{
    const bw_content_list::s_numbers &record = content_list.numbers(index);
    if ((status != 1 && status != 2)
        || (record.c_type != ck::exam && record.c_type != ck::survey && record.c_type != ck::lesson)
        || record.seen_live)
        return false;
    // A station may keep only its later versions, or name the live one
    // alone: any version, or a current version, is a publication.
    const bw_string stored = current_record(content_list.bwid(index));
    if (!stored.get_string(ck::current_version).isEmpty())
        return false;
    for (int n = 0; n < most_versions; ++n)
        if (!stored.get_string(QStringLiteral("version") + QString::number(n)).isEmpty())
            return false;
    return true;
}

// Why the status is refused, naming the content.
QString bw_page_content::publishing_refusal(int index) const
{
    return spec.get_string(QStringLiteral("status_and_publish_warning"))
        .replace(QStringLiteral("__name__"), content_list.name(index));
}

void bw_page_content::found_content_cell_clicked(int row, int column)
{
    remove_all_cell_widgets();
    // Only the find tab stays open until a record is shown again.
    for (int tab = 1; tab < content_tabs->count(); ++tab)
        content_tabs->setTabEnabled(tab, false);
    if (filling_widgets || read_only)
        return;
    if (row < 0 || row >= found_content_model->rowCount()
        || found_content_model->flags(found_content_model->index(row, column)) == Qt::NoItemFlags)
        return;
    const QString bwid = found_content_model->text(row, 0);

    auto *combo = new QComboBox;
    bw_table_edit_combo *cell_editor = nullptr;
    void (bw_page_content::*slot)(int) = nullptr;
    if (column == 3) {
        for (int kind = ck::course; kind <= ck::message; ++kind) {
            if ((kind == ck::course || kind == ck::message) && user_type != ut_super_user)
                continue;
            combo->addItem(spec.get_string(QLatin1String(kind_keys[kind])), QString::number(kind));
        }
        cell_editor = &type_cell_editor;
        slot = &bw_page_content::type_edit;
    } else if (column == 4) {
        for (int status : {1, 2, 0, -1})
            combo->addItem(status_name(status), QString::number(status));
        cell_editor = &status_cell_editor;
        slot = &bw_page_content::status_edit;
    } else if (column == 5 && user_type > ut_learning_manager) {
        for (const s_account_details &account : std::as_const(accounts))
            combo->addItem(account.name, account.bwid);
        cell_editor = &account_cell_editor;
        slot = &bw_page_content::account_edit;
    } else {
        delete combo;
        return;
    }
    // Chosen before the connection, so that opening queues nothing.
    const int shown = combo->findText(found_content_model->text(row, column));
    combo->setCurrentIndex(shown >= 0 ? shown : 0);
    connect(combo, &QComboBox::currentIndexChanged, this, slot);
    // The record goes with the editor, its value alone with each item: the
    // row may move under a re-sort, and a station id is never parsed back.
    cell_editor->row = row;
    cell_editor->column = column;
    cell_editor->combo = combo;
    cell_editor->id = bwid;
    found_content_table->setCellWidget(row, column, combo);
    combo->showPopup();
}

void bw_page_content::show_cell_choice(const QString &bwid, int column, const QString &text, const QString &tag,
                                       const QString &value)
{
    QList<int> rows;
    for (int row = 0; row < found_content_model->rowCount(); ++row)
        if (found_content_model->shows(row, bwid))
            rows << row;
    if (rows.isEmpty() || found_content_model->text(rows.first(), column) == text)
        return;
    queue_field(bwid, tag, value);
    // Drawn as every other road draws it (a kind's icon with its text), the
    // row staying under the pointer until the next sort.
    draw_found_cell(bwid, tag, true);
}

void bw_page_content::type_edit(int selection)
{
    if (type_cell_editor.row < 0)
        return;
    const QString bwid = type_cell_editor.id;
    QComboBox *combo = type_cell_editor.combo;
    if (!filling_widgets && combo && selection >= 0 && selection < combo->count()) {
        const QVariant data = combo->itemData(selection, Qt::UserRole);
        if (data.isValid()) {
            const QString value = data.toString();
            bool number = false;
            const int kind = value.toInt(&number);
            const int index = find_record(bwid);
            // The kind is checked here, not only by the items offered.
            if (number && !bwid.isEmpty() && index >= 0 && may_set_kind(index, kind))
                show_cell_choice(bwid, type_cell_editor.column, combo->itemText(selection), ck::c_type, value);
        }
    }
    QTimer::singleShot(cell_editor_close_ms, this, &bw_page_content::remove_all_cell_widgets);
}

void bw_page_content::status_edit(int selection)
{
    if (status_cell_editor.row < 0)
        return;
    const QString bwid = status_cell_editor.id;
    QComboBox *combo = status_cell_editor.combo;
    if (!filling_widgets && combo && selection >= 0 && selection < combo->count()) {
        const QVariant data = combo->itemData(selection, Qt::UserRole);
        if (data.isValid()) {
            const QString value = data.toString();
            bool number = false;
            const int status = value.toInt(&number);
            if (number && status >= -1 && status <= 2 && !bwid.isEmpty()) {
                const int index = find_record(bwid);
                if (index >= 0 && needs_publishing(index, status))
                    emit msg_display(publishing_refusal(index));
                else
                    show_cell_choice(bwid, status_cell_editor.column, combo->itemText(selection), ck::status, value);
            }
        }
    }
    QTimer::singleShot(cell_editor_close_ms, this, &bw_page_content::remove_all_cell_widgets);
}

void bw_page_content::account_edit(int selection)
{
    if (account_cell_editor.row < 0)
        return;
    const QString bwid = account_cell_editor.id;
    QComboBox *combo = account_cell_editor.combo;
    // Accounts are a database manager's or a super user's to change: the gate's rule.
    if (!filling_widgets && combo && selection >= 0 && selection < combo->count()) {
        const QVariant data = combo->itemData(selection, Qt::UserRole);
        const QString account = data.isValid() ? data.toString() : QString();
        // An id holding markup would change the tagged value it goes into.
        if (!bwid.isEmpty() && !account.isEmpty() && !bw_refusal::holds_angle_bracket(account)
            && !account_names.value(account).isEmpty())
            show_cell_choice(bwid, account_cell_editor.column, combo->itemText(selection), ck::account_id,
                             QStringLiteral("<a>") + account + QStringLiteral("</a>"));
    }
    QTimer::singleShot(cell_editor_close_ms, this, &bw_page_content::remove_all_cell_widgets);
}

void bw_page_content::found_content_cell_changed(int row, int column)
{
    // A cell opened before the rights closed it reaches the gate, which says
    // why and shows the stored name again.
    if (filling_widgets || row < 0 || row >= found_content_model->rowCount()
        || found_content_model->text(row, 0).isEmpty())
        return;
    if (column == 1) {
        ticks.set(found_content_model->bwid(row), found_content_model->tick(row) == Qt::Checked);
        return;
    }
    if (column != 2)
        return;
    const QString bwid = found_content_model->text(row, 0);
    QString name = found_content_model->text(row, column).simplified();
    // Told beside the table, not in the message window, which would take the
    // keys typed into the next cell; the cell keeps the text for correcting.
    if (refuse_markup(name, QStringLiteral("table_header_name"), found_content_table))
        return;
    if (!check_name(bwid, name, row))
        return;
    name[0] = name.at(0).toUpper();
    queue_field(bwid, ck::name, name);
}

void bw_page_content::global_edit_what_change(int)
{
    const QString what = current_data(global_edit_what_to_change);
    if (what.isEmpty())
        return;
    for (bw_widget *row : {&global_edit_status, &global_edit_type, &global_edit_account})
        row->hide_and_disable();
    if (what == QLatin1String("set_status"))
        global_edit_status.show_and_enable();
    else if (what == QLatin1String("set_type"))
        global_edit_type.show_and_enable();
    else if (what == QLatin1String("set_account"))
        global_edit_account.show_and_enable();
}

void bw_page_content::global_edit_button_slot(bool)
{
    // The right is the gate's: the row's level is no guard on its own.
    if (filling_widgets)
        return;
    if (const QString words = bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_global_edit,
                                                        bw_page_rules::gd_content);
        !words.isEmpty()) {
        emit msg_display(words);
        return;
    }
    remove_all_cell_widgets();
    const QString what = current_data(global_edit_what_to_change);
    if (what.isEmpty())
        return;
    const QString range = current_data(global_edit_range);
    if (range.isEmpty())
        return;
    const bool selected = range == QLatin1String("selected");

    // What the rows show: every found record's row over the found, the
    // ticked records over the selected; a row the user may not change leaves
    // its record, told.
    bw_global_edit_left left;
    QStringList taken;
    const bw_page_rules::content_question locked = locked_question();
    for (const QString &bwid : left.take_rows(
             selected, *found_content_model, found_indexes,
             [this](int index) { return index >= 0 && index < content_list.size() ? content_list.bwid(index) : QString(); },
             ticks, [this](const QString &id) { return find_record(id) >= 0 ? shown_field(id, ck::name) : id; })) {
        const int index = find_record(bwid);
        if (index < 0) {
            left.leave(bwid, bw_page_rules::no_record);
        } else if (record_locked(index, locked)) {
            const QString why = locked.refusal(content_list.bytes(index, bw_content_list::cf_bwid),
                                               content_list.numbers(index).c_type,
                                               content_list.bytes(index, bw_content_list::cf_account_id));
            left.leave(shown_field(bwid, ck::name), why.isEmpty() ? QStringLiteral("read_only") : why);
        } else {
            taken << bwid;
        }
    }
    if (taken.isEmpty()) {
        const QString none = spec.get_string(
            selected && (found_content_table->rowCount() > 0 || !ticks.isEmpty())
                ? QStringLiteral("global_edit_number_of_selected_content_affected_warning")
                : QStringLiteral("global_edit_number_of_found_content_affected_warning"));
        emit msg_display(left.isEmpty() ? none : none + QLatin1Char('\n') + left.words(spec));
        return;
    }
    emit msg_display(QString());
    if (bw_question::question(this, question_title(),
                              spec.get_count_string(QStringLiteral("global_edit_number_of_content_affected_warning"),
                                                    taken.size()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // The right as it stands once the answer is in; each record is asked of
    // the gate again as it is queued.
    bw_asked_act::once_answered(
        {this, own_rights, &spec, bw_asked_act::ar_kept,
         [this] {
             return bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_global_edit, bw_page_rules::gd_content);
         },
         [this](const QString &words) { emit msg_display(words); },
         [this, what, taken, left] { global_edit_apply(what, taken, left); }});
}

QString bw_page_content::shown_field(const QString &bwid, const QString &tag) const
{
    QString value = current_record(bwid).get_string(tag);
    if (!bw_change_queue::queued_value(change_queue, bwid, tag, value))
        save_answer->sent_value(bwid, tag, value);
    return value;
}

void bw_page_content::global_edit_apply(const QString &what, const QStringList &taken, bw_global_edit_left left)
{
    QString tag;
    QString value;
    if (what == QLatin1String("set_status")) {
        tag = ck::status;
        value = current_data(global_edit_status);
    } else if (what == QLatin1String("set_type")) {
        tag = ck::c_type;
        value = current_data(global_edit_type);
    } else if (what == QLatin1String("set_account")) {
        tag = ck::account_id;
        value = current_data(global_edit_account);
    }
    if (!tag.isEmpty() && value.isEmpty())
        return;
    if (tag == ck::account_id) {
        // An account id holds no markup of its own; anything else is refused.
        if (bw_refusal::holds_angle_bracket(value))
            return;
        value = QStringLiteral("<a>") + value + QStringLiteral("</a>");
    }
    bool number = false;
    const int number_value = value.toInt(&number);

    // Each taken record's place, found in one walk of the records: the
    // question above may have let notices move them.
    QHash<QByteArray, int> places;
    places.reserve(taken.size());
    for (const QString &bwid : std::as_const(taken))
        places.insert(bwid.toUtf8(), -1);
    for (qsizetype i = 0; i < content_list.size(); ++i) {
        const QByteArrayView id = content_list.bytes(i, bw_content_list::cf_bwid);
        const auto place = places.find(QByteArray::fromRawData(id.data(), id.size()));
        if (place != places.end() && *place < 0)
            *place = int(i);
    }
    int count = 0;
    for (const QString &bwid : std::as_const(taken)) {
        if (tag.isEmpty())
            break;
        const int index = places.value(bwid.toUtf8(), -1);
        if (index < 0) {
            left.leave(bwid, bw_page_rules::no_record);
            continue;
        }
        // Against what the row shows: a change waiting, or a save on its
        // way, is what the record is to the user.
        const QString shown = shown_field(bwid, tag);
        const QString name = shown_field(bwid, ck::name);
        if (shown == value) {
            left.leave(name, QStringLiteral("same"));
            continue;
        }
        if (tag == ck::status) {
            if (!number || number_value < -1 || number_value > 2)
                continue;
            if (needs_publishing(index, number_value)) {
                left.leave(name, QStringLiteral("not_published"));
                continue;
            }
        } else if (tag == ck::c_type) {
            if (!number)
                continue;
            if (!may_set_kind(index, number_value)) {
                left.leave(name, QStringLiteral("super_user_kind"));
                continue;
            }
        }
        if (const QString why = bw_page_rules::refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_content,
                                                       current_record(bwid), tag, value);
            !why.isEmpty()) {
            left.leave(name, why);
            continue;
        }
        add_change_to_queue(bwid, tag, value);
        ++count;
    }
    const QString left_words = left.words(spec);
    if (count == 0) {
        const QString none = spec.get_string(QStringLiteral("global_edit_content_none_affected_warning"));
        emit msg_display(left_words.isEmpty() ? none : none + QLatin1Char('\n') + left_words);
        return;
    }
    // The rows show what the save will send, saved now or later: the taken
    // records whose change the queue holds, drawn in one walk of the table.
    const QString element = bw_string::element(QStringLiteral("tag"), tag);
    QSet<QString> waiting;
    for (const s_change &entry : std::as_const(change_queue))
        if (entry.change_list.contains(element))
            waiting.insert(entry.bwid);
    std::vector<bool> marked(size_t(content_list.size()), false);
    for (const QString &bwid : std::as_const(taken))
        if (const int index = places.value(bwid.toUtf8(), -1); index >= 0 && waiting.contains(bwid))
            marked[size_t(index)] = true;
    if (tag == ck::c_type)
        update_table(3, marked, kind_name(number_value));
    else if (tag == ck::status)
        update_table(4, marked, status_name(number_value));
    else
        update_table(5, marked, account_text(value));
    emit msg_display(QString());
    if (bw_question::question(this, question_title(),
                              spec.get_count_string(QStringLiteral("global_edit_content_save_warning"), count),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        check_for_save(false);
    // What was left, and why, once the question is out of the way.
    if (!left_words.isEmpty())
        emit msg_display(left_words);
}
