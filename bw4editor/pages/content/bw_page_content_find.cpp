// The find panel: the search over the cached content records and the
// content pick lists.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QSignalBlocker>
#include <QStringMatcher>
#include <algorithm>
#include <utility>
#include <vector>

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

bool bw_page_content::record_found(const s_content_record_details &record, int status, int kind, int availability,
                                   const QString &name, const QString &account, const QString &any_text) const
{
    if (record.bwid.isEmpty())
        return false;
    if (status >= -1 && record.status != status)
        return false;
    if (kind >= 0 && record.c_type != kind)
        return false;
    if (availability >= 1 && availability <= 9) {
        const s_availability_test &test = availability_tests[availability - 1];
        // A record that borrows its access is found by its lender's. The
        // page keeps neither: a find by them reads the records.
        const QString key = QLatin1String(test.key);
        const bw_string stored = current_record(record.bwid);
        const int lender = lender_of(stored, QStringLiteral("access_borrow"));
        const bw_string access = lender >= 0 ? current_record(content_records.at(lender).bwid) : stored;
        if (access.get_string(key) != QLatin1String(test.required))
            return false;
    }
    if (!name.isEmpty() && !record.name_lower.contains(name))
        return false;
    if (!account.isEmpty() && !bw_page_rules::names_account(record.account_id, account))
        return false;
    if (!any_text.isEmpty()) {
        const QString stored = content_records_table ? content_records_table->get_record(record.bwid) : QString();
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

    if (!name.isEmpty())
        lower_names();
    found_indexes.clear();
    for (int i = 0; i < content_records.size(); ++i)
        if (record_found(content_records.at(i), status, kind, availability, name, account, any_text))
            found_indexes << i;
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

void bw_page_content::lower_names()
{
    for (s_content_record_details &record : content_records)
        if (record.name_lower.isNull())
            record.name_lower = record.name.toLower();
}

void bw_page_content::names_changed()
{
    name_ranks.clear();
    if (found_content_model)
        found_content_model->forget_name_ranks();
}

void bw_page_content::rank_names()
{
    if (name_ranks.size() == size_t(content_records.size()))
        return;
    std::vector<QStringView> names;
    names.reserve(size_t(content_records.size()));
    for (const s_content_record_details &record : std::as_const(content_records))
        names.push_back(record.name);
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
    for (int i = 0; i < content_records.size(); ++i) {
        const s_content_record_details &record = content_records.at(i);
        if (record.c_type >= ck::exam && record.c_type <= ck::lesson && record.status >= 0) {
            listed << i;
            pooled += record.name.size() + record.bwid.size();
        }
    }
    // The sort reads the names and ids over and over: copied side by side
    // into one text, they are read from a few pages rather than from every
    // record's own, far apart at a large station.
    QString pool;
    pool.reserve(pooled);
    for (int i : std::as_const(listed))
        pool.append(content_records.at(i).name).append(content_records.at(i).bwid);
    struct s_entry
    {
        QStringView name, bwid;
        int index;
    };
    std::vector<s_entry> entries;
    entries.reserve(size_t(listed.size()));
    qsizetype at = 0;
    for (int i : std::as_const(listed)) {
        const qsizetype name_size = content_records.at(i).name.size(), bwid_size = content_records.at(i).bwid.size();
        entries.push_back({QStringView(pool).mid(at, name_size), QStringView(pool).mid(at + name_size, bwid_size), i});
        at += name_size + bwid_size;
    }
    std::sort(entries.begin(), entries.end(), [](const s_entry &first, const s_entry &second) {
        const int order =
            bw_page_rules::compare_joined({first.name, content_entry_middle, first.bwid, content_entry_end},
                                          {second.name, content_entry_middle, second.bwid, content_entry_end});
        return order < 0 || (order == 0 && first.index < second.index);
    });
    QList<std::pair<QString, QString>> all, active;
    all.reserve(listed.size());
    for (const s_entry &entry : entries) {
        const s_content_record_details &record = content_records.at(entry.index);
        all.append({record.bwid, record.name});
        if (record.status == 1)
            active.append({record.bwid, record.name});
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
    if (content_boxes_filled || shown_record < 0 || shown_record >= content_records.size())
        return;
    populate_content_boxes();
    // The course's list was given the shown record's ticks and lock before
    // it had rows; the roles' lists are given theirs after this.
    draw_content_lists();
    individual_course_content_box.disable(locked);
}

void bw_page_content::draw_content_lists()
{
    if (shown_record < 0 || shown_record >= content_records.size())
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
    const QString own = shown_record >= 0 && shown_record < content_records.size()
                            ? content_records.at(shown_record).bwid
                            : QString();
    for (int role = 0; role < 3; ++role)
        if (QTableWidget *list = individual_ca_content_box[role].check_list)
            for (int row = 0; row < list->rowCount(); ++row) {
                const QTableWidgetItem *id = list->item(row, 0);
                list->setRowHidden(row, !own.isEmpty() && id && id->text() == own);
            }
}
