// The find panel: the search over the cached content records and the
// content pick lists.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QSignalBlocker>
#include <QStringMatcher>
#include <algorithm>
#include <utility>
#include <vector>

#include "bw4editor/pages/bw_record_bytes.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

namespace {

// The current entry's data as a 16-bit number; the fallback when it is none.
int combo_number(const bw_widget &row, int otherwise)
{
    if (!row.combo_box || row.combo_box->currentIndex() < 0)
        return otherwise;
    const QVariant data = row.combo_box->currentData();
    if (!data.isValid())
        return otherwise;
    bool ok = false;
    const short value = data.toString().toShort(&ok, 10);
    return ok ? value : otherwise;
}

struct s_availability_test
{
    const char *key;
    const char *required;
};
const s_availability_test availability_tests[9] = {
    {"candidate_access.available", "yes"},
    {"candidate_access.available", "see_usergroup_membership"},
    {"candidate_access.available", "see_individual_membership"},
    {"tutor_access.available", "yes"},
    {"tutor_access.available", "see_usergroup_membership"},
    {"tutor_access.available", "see_individual_membership"},
    {"learning_manager_access.available", "yes"},
    {"learning_manager_access.available", "see_usergroup_membership"},
    {"learning_manager_access.available", "see_individual_membership"},
};

// The pieces of a content list entry after its name and after its id; the
// "<name>" before both begins every entry alike and decides nothing.
const QString content_entry_middle = QStringLiteral("</name><bwid>");
const QString content_entry_end = QStringLiteral("</bwid>");

}  // namespace

void bw_page_content::find_button_slot(bool)
{
    find_content_slot();
}

void bw_page_content::sort_by_course_change(int)
{
    if (!filling_widgets)
        display_search_result();
}

bool bw_page_content::record_found(int index, int status, int kind, int availability, const QString &name,
                                   const QByteArray &account, const QString &any_text, const bw_string *shown)
{
    const bw_content_list::s_numbers &record = content_list.numbers(index);
    if (content_list.field(index, bw_content_list::cf_bwid).isEmpty())
        return false;
    const int record_status = shown ? int(shown->get_int(ck::status, -2)) : record.status;
    const int record_kind = shown ? int(shown->get_int(ck::c_type, 0)) : record.c_type;
    if (status >= -1 && record_status != status)
        return false;
    if (kind >= 0 && record_kind != kind)
        return false;
    if (availability >= 1 && availability <= 9) {
        const s_availability_test &test = availability_tests[availability - 1];
        // A record that borrows its access is found by its lender's. The
        // page keeps neither: a find by them reads the records.
        const QString key = QLatin1String(test.key);
        const bw_string stored = current_record(content_list.bwid(index));
        const int lender = lender_of(stored, QStringLiteral("access_borrow"));
        const bw_string access = lender >= 0 ? current_record(content_list.bwid(lender)) : stored;
        if (access.get_string(key) != QLatin1String(test.required))
            return false;
    }
    if (!name.isEmpty()
        && !(shown ? shown->get_string(ck::name).toLower() : content_list.lower_name(index)).contains(name))
        return false;
    if (!account.isEmpty()
        && !(shown ? bw_page_rules::names_account(shown->get_string(ck::account_id).toUtf8(), account)
                   : bw_page_rules::names_account(content_list.bytes(index, bw_content_list::cf_account_id), account)))
        return false;
    if (!any_text.isEmpty()) {
        const QString stored =
            content_records_table ? content_records_table->get_record(content_list.bwid(index)) : QString();
        if (!stored.contains(any_text))
            return false;
    }
    return true;
}

void bw_page_content::find_content_slot()
{
    // A refused text stays to be mended, with the record it was typed into.
    if (bw_refusal::withhold(this))
        return;
    // An editor still open in a cell commits into the queue during the save,
    // so the page takes edits until it has saved.
    check_for_save(true);
    run_find();
}

void bw_page_content::run_find()
{
    filling_widgets = true;
    forget_shown();

    const QString name = find_name.line_edit ? find_name.line_edit->text().simplified().toLower() : QString();
    const int kind = combo_number(find_type, -1);
    const int status = combo_number(find_status, -2);
    const int availability = combo_number(find_availability, 0);
    QString account;
    if (find_account.combo_box && find_account.combo_box->currentIndex() >= 0)
        account = find_account.combo_box->currentData().toString();
    if (account == ck::any_account)
        account.clear();
    if (kind == ck::course && find_sort_by_course.check_box)
        find_sort_by_course.check_box->setChecked(false);
    QString any_text = find_any_text.line_edit ? find_any_text.line_edit->text().trimmed() : QString();
    if (!any_text.isEmpty()) {
        emit msg_display(QString());
        if (bw_question::question(this, question_title(),
                                  spec.get_string(QStringLiteral("searching_on_any_text_warning")),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::No)
            any_text.clear();
    }

    found_indexes.clear();
    found_indexes.reserve(content_list.size());
    const QByteArray account_bytes = account.toUtf8();
    // A record with a change waiting or sent is found by what its row shows.
    QHash<int, bw_string> shown;
    for (const QList<s_change> *queue : {&save_answer->sent, &change_queue})
        for (const s_change &change : *queue)
            if (const int index = find_record(change.bwid); index >= 0 && !shown.contains(index)) {
                bw_string fields;
                for (const QString &tag : {ck::name, ck::status, ck::c_type, ck::account_id})
                    fields.set(tag, shown_field(change.bwid, tag));
                shown.insert(index, fields);
            }
    for (int i = 0; i < content_list.size(); ++i) {
        const auto over = shown.constFind(i);
        if (record_found(i, status, kind, availability, name, account_bytes, any_text,
                         over == shown.cend() ? nullptr : &*over))
            found_indexes << i;
    }
    found_number_label->setText(spec.get_string(QStringLiteral("found_number_label")) + QLatin1Char(' ')
                                + QString::number(found_indexes.size()));
    display_search_result();
}

void bw_page_content::forget_shown()
{
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    for (int tab = 1; tab < content_tabs->count(); ++tab)
        content_tabs->setTabEnabled(tab, false);
    set_titles(QString());
    if (editor && editor->tree)
        editor->tree->set_heading(spec.get_string(QStringLiteral("scns_versions_and_screens.column_label")));
    shown_record = -1;
    for (bw_widget &row : individual_rows) {
        row.clear();
        row.disable(true);
    }
    for (QPushButton *button : {previous_button, next_button, access_previous_button, access_next_button})
        button->setEnabled(false);
    filling_widgets = was_filling;
}

void bw_page_content::names_changed()
{
    name_ranks.clear();
    if (found_content_model)
        found_content_model->forget_name_ranks();
}

void bw_page_content::rank_names()
{
    if (name_ranks.size() == size_t(content_list.size()))
        return;
    // Plain names as views of their bytes; only the others made UTF-16.
    std::vector<QAnyStringView> names;
    names.reserve(size_t(content_list.size()));
    std::vector<QString> made;
    QString one;
    for (qsizetype i = 0; i < content_list.size(); ++i) {
        one.resize(0);
        names.push_back(bw_record_bytes::sort_view(content_list.bytes(i, bw_content_list::cf_name), one));
        if (!one.isEmpty()) {
            made.push_back(std::move(one));
            names.back() = made.back();
            one = QString();
        }
    }
    name_ranks = bw_table_rules::ranks(names);
}

void bw_page_content::populate_content_boxes()
{
    // Sorted by the whole entry text a list entry of the station's form would
    // have ("<name>" name "</name><bwid>" id "</bwid>"), so the order is the
    // same; the rows take id and name from the record itself. The entries are
    // compared in their pieces, not joined, and sorted once: the active ones
    // keep the order of all.
    QList<int> listed;
    qsizetype pooled = 0;
    for (int i = 0; i < content_list.size(); ++i) {
        const bw_content_list::s_numbers &record = content_list.numbers(i);
        if (record.c_type >= ck::exam && record.c_type <= ck::lesson && record.status >= 0) {
            listed << i;
            pooled += content_list.bytes(i, bw_content_list::cf_name).size()
                      + content_list.bytes(i, bw_content_list::cf_bwid).size();
        }
    }
    // The sort reads the names and ids over and over: made UTF-16 side by
    // side in one text, they are read from a few pages.
    QString pool;
    pool.reserve(pooled);
    struct s_entry
    {
        qsizetype name_at, name_size, bwid_at, bwid_size;
        int index;
    };
    std::vector<s_entry> places;
    places.reserve(size_t(listed.size()));
    for (int i : std::as_const(listed)) {
        s_entry entry{pool.size(), 0, 0, 0, i};
        bw_record_bytes::append_utf8(pool, content_list.bytes(i, bw_content_list::cf_name));
        entry.name_size = pool.size() - entry.name_at;
        entry.bwid_at = pool.size();
        bw_record_bytes::append_utf8(pool, content_list.bytes(i, bw_content_list::cf_bwid));
        entry.bwid_size = pool.size() - entry.bwid_at;
        places.push_back(entry);
    }
    const QStringView all_texts(pool);
    const auto name_of = [&all_texts](const s_entry &entry) { return all_texts.mid(entry.name_at, entry.name_size); };
    const auto bwid_of = [&all_texts](const s_entry &entry) { return all_texts.mid(entry.bwid_at, entry.bwid_size); };
    std::sort(places.begin(), places.end(), [&](const s_entry &first, const s_entry &second) {
        const int order = bw_page_rules::compare_joined(
            {name_of(first), content_entry_middle, bwid_of(first), content_entry_end},
            {name_of(second), content_entry_middle, bwid_of(second), content_entry_end});
        return order < 0 || (order == 0 && first.index < second.index);
    });
    QList<std::pair<QString, QString>> all, active;
    all.reserve(listed.size());
    for (const s_entry &entry : places) {
        const std::pair<QString, QString> pair{bwid_of(entry).toString(), name_of(entry).toString()};
        all.append(pair);
        if (content_list.numbers(entry.index).status == 1)
            active.append(pair);
    }
    for (int role = 0; role < 3; ++role)
        individual_ca_content_box[role].populate_pairs(active, true);
    individual_course_content_box.populate_pairs(all, true);
    content_boxes_filled = true;
}

void bw_page_content::forget_content_boxes()
{
    content_boxes_filled = false;
    for (bw_widget *box : {&individual_course_content_box, &individual_ca_content_box[0],
                           &individual_ca_content_box[1], &individual_ca_content_box[2]})
        box->populate_pairs({}, true);
}

void bw_page_content::fill_content_boxes(bool locked)
{
    if (content_boxes_filled || shown_record < 0 || shown_record >= content_list.size())
        return;
    populate_content_boxes();
    // The course's list was given the shown record's ticks and lock before
    // it had rows; the roles' lists are given theirs after this.
    draw_content_lists();
    individual_course_content_box.disable(locked);
}

void bw_page_content::draw_content_lists()
{
    if (shown_record < 0 || shown_record >= content_list.size())
        return;
    const bw_string record = shown_as_edited();
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    individual_course_content_box.set(ck::linked_content, record.get_string(ck::linked_content), ck::content_run);
    for (int role = 0; role < 3; ++role)
        display_access_role(record, role, QStringLiteral("dependent_content"), {});
    hide_own_rows();
    filling_widgets = was_filling;
}

void bw_page_content::hide_own_rows()
{
    // A record never depends on itself: its own row is not offered.
    const QString own = shown_record >= 0 && shown_record < content_list.size()
                            ? content_list.bwid(shown_record)
                            : QString();
    for (int role = 0; role < 3; ++role)
        if (QTableWidget *list = individual_ca_content_box[role].check_list)
            for (int row = 0; row < list->rowCount(); ++row) {
                const QTableWidgetItem *id = list->item(row, 0);
                list->setRowHidden(row, !own.isEmpty() && id && id->text() == own);
            }
}
