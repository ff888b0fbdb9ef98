// The frame of the record pages: tabs and levels, find, view, save, history,
// create, notices and global edit, as every such page has them.
#include "bw4editor/pages/bw_page_frame.h"

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QScopedValueRollback>
#include <QSpacerItem>

#include <algorithm>
#include <numeric>
#include <vector>

#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/pages/bw_import_file.h"
#include "bw4editor/pages/bw_save_wait.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_font.h"
#include "bw4editor/widgets/bw_level_button.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_page_frame_keys;

namespace {
QPushButton *plain_button(QWidget *parent, const QString &label)
{
    auto *button = new QPushButton(label, parent);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}

bw_page_frame::bw_page_frame(QWidget *parent, const QString &spec_text, const QString &levels_text,
                             const s_page_frame_names &page_names)
    : QWidget(parent), spec(spec_text), own_rights(bw_own_rights::of(this, parent)), levels(levels_text),
      names(page_names)
{
    connect(own_rights, &bw_own_rights::changed_signal, this, &bw_page_frame::own_rights_changed);
    levels.text = levels.get_string(names.levels_element);
    find_advanced_detail = int(levels.get_int(k::find_level, 0));
    individual_display_level = int(levels.get_int(k::view_level, 0));
    last_import_directory = bw_string().find_folder(ft_desktop);
    page_layout = new QVBoxLayout(this);
    // The station names the command it refuses: the queue's, without its tags.
    QString command = names.queue ? QLatin1String(names.queue->command) : QString();
    command.remove(QStringLiteral("<cmd>")).remove(QStringLiteral("</cmd>"));
    save_answer = new bw_save_answer(this, command, change_time_out);
    connect(save_answer, &bw_save_answer::answered_signal, this, &bw_page_frame::save_answered);
    // Answered fields whose station data has come show the stored record.
    connect(save_answer, &bw_save_answer::settled_signal, this, [this](const QList<s_change> &fields) {
        for (const s_change &change : fields) {
            for (const QString &tag : bw_change_queue::listed_tags(change.change_list, max_tags_read))
                draw_field(change.bwid, tag);
            found_model->redraw_row(found_table->row_of_id(change.bwid));
        }
    });
    connect(save_answer, &bw_save_answer::overtaken_signal, this, [this](const QList<bw_save_answer::s_overtaken> &fields) {
        QStringList lines;
        for (const bw_save_answer::s_overtaken &field : fields)
            lines << bw_page_conflicts::replaced(spec, record_words(field.bwid),
                                                 individual_change_history.tag_names.value(field.tag, field.tag),
                                                 value_words(field.tag, field.station), value_words(field.tag, field.sent));
        emit msg_display(lines.join(QLatin1Char('\n')));
    });
}

bw_page_frame::~bw_page_frame()
{
    // The page's own part has gone: its table reads nothing of it now.
    if (found_model)
        found_model->forget_source();
    bw_table_rules::owner_going(this);
}

QString bw_page_frame::text(const QString &key) const
{
    return spec.get_string(key);
}

QString bw_page_frame::question_title() const
{
    return bw_question::title(text(QStringLiteral("application_title")), connection_name);
}

void bw_page_frame::show_title(const QString &title)
{
    view_title_label->setText(title);
    view_title_label->setHidden(title.isEmpty());
}

bool bw_page_frame::may_edit() const
{
    return bw_page_rules::kind_refusal(asker(), names.data).isEmpty();
}

bool bw_page_frame::field_open(const bw_string &record, const QString &tag) const
{
    return bw_page_rules::refusal(asker(), bw_page_rules::ga_field, names.data, record, tag).isEmpty();
}

bw_page_rules::s_asker bw_page_frame::asker() const
{
    return own_rights ? own_rights->asker() : bw_page_rules::s_asker();
}

bool bw_page_frame::may_queue(const QString &bwid, const QString &tag, const QString &value) const
{
    return queue_refusal(bwid, tag, value).isEmpty();
}

QString bw_page_frame::queue_refusal(const QString &bwid, const QString &tag, const QString &value) const
{
    return bw_page_rules::gate_refusal(asker(), bw_page_rules::ga_change, names.data, current_record(bwid), tag, value);
}

void bw_page_frame::add_change_to_queue(QString bwid, QString tag, QString value)
{
    queue_change(bwid, tag, value);
}

// The gate holds whatever control or action asks: the record and the own
// rights as they stand now, not a control's state. A value that is the
// stored one, as the station holds it once the save on its way is answered,
// is no change: what waited for the field goes.
bool bw_page_frame::queue_change(const QString &bwid, const QString &tag, const QString &value)
{
    if (filling)
        return false;
    // A control the rights no longer open shows the stored value again, and says why.
    if (const QString why = queue_refusal(bwid, tag, value); !why.isEmpty()) {
        set_aside({{bwid, tag, why}});
        return false;
    }
    if (same_value(tag, value, awaited_value(bwid, tag)))
        withdraw_change(bwid, tag);
    else
        queue_field(bwid, tag, value);
    return true;
}

void bw_page_frame::queue_field(const QString &bwid, const QString &tag, const QString &value)
{
    bw_change_queue::add(change_queue, bwid, tag, value);
    edit_bases.insert({bwid, tag}, awaited_value(bwid, tag));
}

QString bw_page_frame::field_before(const QString &bwid, const QString &tag) const
{
    QString queued;
    if (bw_change_queue::queued_value(change_queue, bwid, tag, queued))
        return edit_bases.value({bwid, tag}, stored_value(bwid, tag));
    // A text being typed into its cell stands over the value the cell was
    // drawn with (the rows are looked through only while a cell is edited).
    if (found_table->editing()) {
        const int row = found_table->row_of_id(bwid);
        const int column = found_column(tag);
        if (!bw_page_conflicts::typing(found_table, row, column).isNull())
            return found_model->text(row, column);
    }
    return stored_value(bwid, tag);
}

// The field as stored again, the pending change gone (bw_page_rules::tell_refused).
void bw_page_frame::show_stored(const QString &bwid, const QString &tag)
{
    if (bwid.isEmpty() || tag.isEmpty())
        return;
    withdraw_change(bwid, tag);
    draw_field(bwid, tag);
}

namespace {
// The ids of a list field's runs; an accounts list given as one plain id names that account.
QStringList list_ids(const QString &list, const QString &element)
{
    return element == QLatin1String("a") ? bw_page_rules::account_ids(list) : bw_page_rules::run_ids(list, element);
}

// The stored list with the ids added and taken out: the stored ids keep
// their order, the added ones follow in theirs.
QString laid_list(const QString &stored, const QStringList &added, const QStringList &removed, const QString &element)
{
    QStringList ids;
    for (const QString &id : list_ids(stored, element))
        if (!removed.contains(id) && !ids.contains(id))
            ids << id;
    for (const QString &id : added)
        if (!ids.contains(id))
            ids << id;
    QString list;
    for (const QString &id : std::as_const(ids))
        list += bw_string::element(element, id);
    return list;
}

// What one list holds that the other does not, in its order.
QStringList ids_missing(const QStringList &from, const QStringList &in)
{
    QStringList missing;
    for (const QString &id : from)
        if (!in.contains(id))
            missing << id;
    return missing;
}
}  // namespace

QString bw_page_frame::stored_value(const QString &bwid, const QString &tag) const
{
    return current_record(bwid).get_string(tag);
}

QString bw_page_frame::awaited_value(const QString &bwid, const QString &tag) const
{
    return save_answer->awaited(bwid, tag, stored_value(bwid, tag));
}

QString bw_page_frame::list_element(const QString &) const
{
    return QString();
}

QString bw_page_frame::shown_value(const QString &bwid, const QString &tag) const
{
    QString queued;
    if (bw_change_queue::queued_value(change_queue, bwid, tag, queued) || save_answer->sent_value(bwid, tag, queued))
        return queued;
    return stored_value(bwid, tag);
}

QString bw_page_frame::shown_value(const QString &bwid, const QString &tag, const QString &stored) const
{
    QString queued;
    if (bw_change_queue::queued_value(change_queue, bwid, tag, queued) || save_answer->sent_value(bwid, tag, queued))
        return queued;
    return stored;
}

int bw_page_frame::found_column(const QString &tag) const
{
    return tag == k::name ? col_name : -1;
}

QString bw_page_frame::value_words(const QString &tag, const QString &value) const
{
    // A status by the words its menu shows.
    if (tag == k::status && individual_status.combo_box)
        if (const int entry = individual_status.combo_box->findData(value); entry >= 0)
            return individual_status.combo_box->itemText(entry);
    return value;
}

QString bw_page_frame::record_words(const QString &bwid) const
{
    const QString name = current_record(bwid).get_string(k::name);
    return name.isEmpty() ? bwid : name;
}

bool bw_page_frame::same_value(const QString &tag, const QString &a, const QString &b) const
{
    const QString element = list_element(tag);
    if (element.isEmpty())
        return a == b;
    QStringList ids_a = list_ids(a, element), ids_b = list_ids(b, element);
    ids_a.sort();
    ids_b.sort();
    ids_a.removeDuplicates();
    ids_b.removeDuplicates();
    return ids_a == ids_b;
}


void bw_page_frame::draw_field(const QString &bwid, const QString &tag, bool view)
{
    if (bwid.isEmpty() || tag.isEmpty())
        return;
    const bool was_filling = filling;
    filling = true;
    const bool open = view && bwid == shown_id();
    show_field(bwid, tag, shown_value(bwid, tag), open);
    draw_conflict(bwid, tag, open);
    filling = was_filling;
}

void bw_page_frame::draw_conflict(const QString &bwid, const QString &tag, bool view)
{
    const s_conflict *conflict = conflicts.find(bwid, tag);
    const QString note = conflict ? bw_page_conflicts::note(spec, *conflict, value_words(tag, stored_value(bwid, tag)),
                                                            value_words(tag, shown_value(bwid, tag)))
                                  : QString();
    // A cell being typed in is left alone: a change of its cell would put
    // the stored text back into its editor.
    if (const int column = found_column(tag); column >= 0)
        if (const int row = found_table->row_of_id(bwid);
            row >= 0 && bw_page_conflicts::typing(found_table, row, column).isNull())
            found_model->set_note(row, column, note);
    if (view)
        bw_page_conflicts::mark(view_control(tag), note);
}

void bw_page_frame::draw_record(const QString &bwid)
{
    for (const QString &tag : drawn_tags())
        draw_field(bwid, tag);
}

void bw_page_frame::draw_pending()
{
    // Sent and not yet answered is pending too: the row shows what was sent.
    QList<std::pair<QString, QString>> fields;
    for (const QList<s_change> *queue : {&change_queue, &save_answer->sent})
        for (const s_change &entry : *queue)
            for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, max_tags_read))
                fields.append({entry.bwid, tag});
    for (const auto &[bwid, tag] : std::as_const(fields))
        draw_field(bwid, tag);
}

bool bw_page_frame::edit_list(const QString &bwid, const QString &tag, const QString &id, bool add)
{
    const QString element = list_element(tag);
    if (element.isEmpty() || id.isEmpty() || bw_page_rules::holds_angle_bracket(id))
        return false;
    QStringList shown = list_ids(shown_value(bwid, tag), element);
    if (add && !shown.contains(id))
        shown << id;
    else if (!add)
        shown.removeAll(id);
    const QString stored = awaited_value(bwid, tag);
    const QStringList held = list_ids(stored, element);
    const bool taken = queue_change(bwid, tag, laid_list(stored, ids_missing(shown, held), ids_missing(held, shown), element));
    // The list as it now stands, where the edit was taken or not.
    draw_field(bwid, tag);
    return taken;
}

void bw_page_frame::follow_station(const QString &bwid, const QString &tag, const QString &before, bool own)
{
    const QString now = stored_value(bwid, tag);
    const auto same = [this, &tag](const QString &a, const QString &b) { return same_value(tag, a, b); };
    // The station's value of a field under the user's, not the answer to the
    // user's save, is a conflict, told; a notice that leaves the field as it
    // was changes nothing under the user.
    const auto conflict = [&](const QString &mine) {
        if (!own && !same_value(tag, before, now) && conflicts.follow(bwid, tag, now, mine, same))
            emit msg_display(bw_page_conflicts::told(spec, *conflicts.find(bwid, tag), record_words(bwid),
                                                     individual_change_history.tag_names.value(tag, tag),
                                                     value_words(tag, now), value_words(tag, mine)));
    };
    QString queued;
    if (!bw_change_queue::queued_value(change_queue, bwid, tag, queued)) {
        // A text still being typed into its cell is an edit under way.
        const QString typed = bw_page_conflicts::typing(found_table, found_table->row_of_id(bwid), found_column(tag));
        if (!typed.isNull())
            conflict(typed.simplified());
        return;
    }
    const QString element = list_element(tag);
    if (!element.isEmpty()) {
        // A list edit is what the user added and took out: it stands over
        // the station's new list, whatever else that holds.
        const QStringList was = list_ids(before, element);
        const QStringList wanted = list_ids(queued, element);
        queued = laid_list(now, ids_missing(wanted, was), ids_missing(was, wanted), element);
    }
    if (same_value(tag, queued, now)) {
        withdraw_change(bwid, tag);
        return;
    }
    queue_field(bwid, tag, queued);
    if (element.isEmpty())
        conflict(queued);
}

void bw_page_frame::set_aside(const QList<bw_page_rules::s_refused> &refused)
{
    if (refused.isEmpty())
        return;
    QStringList which;
    for (const bw_page_rules::s_refused &field : refused) {
        withdraw_change(field.bwid, field.tag);
        draw_field(field.bwid, field.tag);
        QString name = current_record(field.bwid).get_string(k::name);
        if (name.isEmpty())
            name = field.bwid;
        const QString caption = individual_change_history.tag_names.value(field.tag, field.tag);
        const QString one = name + QStringLiteral(": ") + caption;
        if (!which.contains(one))
            which << one;
    }
    emit msg_display(bw_page_rules::refusal_words(spec, refused.first().why) + QStringLiteral(" (")
                     + which.join(QStringLiteral("; ")) + QLatin1Char(')'));
}

void bw_page_frame::set_aside_refused()
{
    set_aside(bw_page_rules::drop_refused(change_queue, [this](const QString &bwid, const QString &tag,
                                                               const QString &value) {
        return queue_refusal(bwid, tag, value);
    }));
}

void bw_page_frame::set_save_buttons()
{
    const bool enabled = may_edit();
    save_button->setEnabled(enabled);
    individual_save_button->setEnabled(enabled);
}

QString bw_page_frame::cell_text(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().simplified() : QString();
}

void bw_page_frame::mark(QTableWidgetItem *item, const QColor &colour, const QString &tip)
{
    item->setBackground(QBrush(colour, Qt::SolidPattern));
    item->setToolTip(tip);
}

QString bw_page_frame::current_value(const bw_widget &row)
{
    if (!row.combo_box || row.combo_box->currentIndex() < 0)
        return QString();
    return row.combo_box->currentData(Qt::UserRole).toString();
}

void bw_page_frame::hide_history()
{
    if (QTableWidget *history = individual_change_history.history_table) {
        history->clearContents();
        history->setRowCount(0);
        history->hide();
    }
}

// The builders.

void bw_page_frame::place(bw_widget &row, QGridLayout *grid, QWidget *control, int grid_row, int column, int span)
{
    if (row.caption)
        grid->addWidget(row.caption, grid_row, column, Qt::AlignRight);
    else
        --column;
    if (control)
        grid->addWidget(control, grid_row, column + 1, 1, span);
}

QWidget *bw_page_frame::add_row(bw_widget &row, e_bww kind, QGridLayout *grid, const QString &spec_text,
                                int grid_row, int column, int span)
{
    row.initialize(this, kind, spec_text);
    QWidget *control = nullptr;
    switch (kind) {
    case bww_label: control = row.text_label; break;
    case bww_line_edit: control = row.line_edit; break;
    case bww_combo_box: control = row.combo_box; break;
    case bww_spin_box: control = row.spin_box; break;
    case bww_date_edit: control = row.date_edit; break;
    default: break;
    }
    place(row, grid, control, grid_row, column, span);
    return control;
}

void bw_page_frame::add_find_level_buttons(QGridLayout *grid)
{
    find_minus_button = bw_level_button(this, false, text(QStringLiteral("find_minus_button_tooltip")));
    find_minus_button->setEnabled(false);
    grid->addWidget(find_minus_button, 0, 6);
    find_plus_button = bw_level_button(this, true, text(QStringLiteral("find_plus_button_tooltip")));
    grid->addWidget(find_plus_button, 0, 7);
    connect(find_minus_button, &QPushButton::clicked, this, &bw_page_frame::find_hide_show_minus_slot);
    connect(find_plus_button, &QPushButton::clicked, this, &bw_page_frame::find_hide_show_plus_slot);
}

void bw_page_frame::add_find_field(bw_widget &row, QGridLayout *grid, const QString &key, int grid_row, int column,
                                   int span)
{
    if (!add_row(row, bww_line_edit, grid, text(key), grid_row, column, span))
        return;
    connect(row.line_edit, &QLineEdit::returnPressed, this, [this] { find_records(); });
    row.show_as_find_field();
}

void bw_page_frame::add_typed_field(bw_widget &row, QGridLayout *view_grid, const QString &key, const QString &tag,
                                    bool capitalised, int grid_row, int column)
{
    if (!add_row(row, bww_line_edit, view_grid, text(key), grid_row, column, 1))
        return;
    connect(row.line_edit, &QLineEdit::textEdited, this, [this, &row, tag, capitalised](const QString &typed) {
        if (!refuses_angle_brackets(typed, row.line_edit, tag))
            individual_text_change(tag, capitalised ? bw_string::upper_first(typed) : typed);
    });
    // Typed, the field keeps the user's form of the text; left, it shows the
    // text as the save sends it. A refused text stays to be mended.
    connect(row.line_edit, &QLineEdit::editingFinished, this, [this, &row, tag] {
        if (!filling && !bw_refusal::note(row.line_edit))
            draw_field(shown_id(), tag);
    });
}

void bw_page_frame::add_view_texts(QGridLayout *view_grid, bw_widget &second, const QString &key, const QString &tag,
                                   bool capitalised)
{
    add_typed_field(individual_name, view_grid, QStringLiteral("individual_name"), k::name, true, 1, 0);
    add_typed_field(second, view_grid, key, tag, capitalised, 1, 2);
    if (add_row(individual_status, bww_combo_box, view_grid, text(QStringLiteral("individual_status")), 1, 4, 1))
        connect(individual_status.combo_box, &QComboBox::currentIndexChanged, this, &bw_page_frame::ic_status_slot);
}

void bw_page_frame::add_find_controls(QGridLayout *grid, int grid_row)
{
    found_number_label = new QLabel(text(QStringLiteral("found_number_label")) + QStringLiteral(" 0"), this);
    found_number_label->setTextFormat(Qt::PlainText);
    // Its note of records found but not listed wraps, never widening the panel.
    found_number_label->setWordWrap(true);
    grid->addWidget(found_number_label, grid_row, 0, 1, 3);
    find_button = plain_button(this, text(QStringLiteral("find_button_name")));
    grid->addWidget(find_button, grid_row, 6, 1, 2);
    connect(find_button, &QPushButton::clicked, this, &bw_page_frame::find_button_slot);
    global_edit_line = new QFrame(this);
    global_edit_line->setFrameShape(QFrame::HLine);
    grid->addWidget(global_edit_line, grid_row + 1, 0, 1, 8);
    add_row(global_edit_what_to_change, bww_combo_box, grid, text(QStringLiteral("global_edit_what_to_change")),
            grid_row + 2, 0, 2);
    if (QComboBox *what = global_edit_what_to_change.combo_box)
        what->setMaxVisibleItems(qMax(1, what->count()));
    add_row(global_edit_range, bww_combo_box, grid, text(QStringLiteral("global_edit_range")), grid_row + 2, 3, 1);
    add_row(global_edit_status, bww_combo_box, grid, text(QStringLiteral("global_edit_status")), grid_row + 2, 4, 2);
}

void bw_page_frame::add_global_edit_button(QGridLayout *grid, int grid_row)
{
    for (bw_widget *row : std::as_const(global_edit_values))
        row->hide_and_disable();
    global_edit_change_button.initialize(this, bww_push_button, text(QStringLiteral("global_edit_change_button")));
    if (global_edit_change_button.push_button) {
        grid->addWidget(global_edit_change_button.push_button, grid_row, 6, 1, 2);
        connect(global_edit_change_button.push_button, &QPushButton::clicked, this,
                &bw_page_frame::global_edit_button_slot);
    }
}

bw_table_widget *bw_page_frame::new_record_table(const QStringList &header_keys, e_tt kind, const QString &widths_key)
{
    QStringList headers = {QStringLiteral("bwid"), QStringLiteral(" ")};
    for (const QString &key : header_keys)
        headers << text(key);
    return new bw_table_widget(0, int(headers.size()), this, headers, kind, text(widths_key));
}

QGridLayout *bw_page_frame::begin_find_tab()
{
    auto *find_frame = new QFrame(this);
    auto *grid = new QGridLayout(find_frame);
    grid->setSpacing(10);
    return grid;
}

QWidget *bw_page_frame::finish_find_tab(QGridLayout *grid, const QStringList &header_keys, e_tt kind,
                                        const QString &widths_key)
{
    QStringList headers = {QStringLiteral("bwid"), spec.get_string(bw_page_rules::tick_heading_label)};
    for (const QString &key : header_keys)
        headers << text(key);
    found_model = new bw_found_records_model(this, headers, this);
    found_model->set_header_tip(col_select, spec.get_string(bw_page_rules::tick_heading_tip));
    found_table = new bw_table_view(found_model, this, kind, text(widths_key));
    QWidget *find_frame = grid->parentWidget();
    connect(found_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &bw_page_frame::header_clicked);
    connect(found_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &bw_page_frame::found_order_changed);
    connect(found_table, &bw_table_view::cell_clicked_signal, this, &bw_page_frame::user_cell_clicked);
    connect(found_model, &bw_found_records_model::cell_changed_signal, this, &bw_page_frame::user_cell_changed);
    // A row's view button is painted in its last cell; it shows the record the row shows then.
    found_table->set_button_column(found_table->columnCount() - 1);
    connect(found_table, &bw_table_view::row_button_signal, this,
            [this](int row) { view_button_slot(found_model->bwid(row)); });
    save_button = plain_button(this, text(QStringLiteral("save_button_label")));
    connect(save_button, &QPushButton::clicked, this, &bw_page_frame::save_button_slot);
    auto *find_tab = new QWidget(this);
    auto *find_layout = new QVBoxLayout(find_tab);
    find_layout->addWidget(find_frame);
    find_layout->addWidget(found_table);
    find_layout->addWidget(save_button, 0, Qt::AlignRight);
    return find_tab;
}

QGridLayout *bw_page_frame::begin_view_tab(const QString &previous_key, const QString &next_key)
{
    // The record's name: cut short rather than widening the tab.
    view_title_label = new bw_name_label(this);
    view_title_label->setFont(bw_font::resized(view_title_label->font(), 4));
    view_title_label->setAlignment(Qt::AlignHCenter);
    view_title_label->hide();
    previous_button = plain_button(this, text(previous_key));
    previous_button->setEnabled(false);
    next_button = plain_button(this, text(next_key));
    next_button->setEnabled(false);
    individual_hide_button = bw_level_button(this, false, text(QStringLiteral("individual_hide_button_tooltip")));
    individual_hide_button->setEnabled(false);
    individual_show_button = bw_level_button(this, true, text(QStringLiteral("individual_show_button_tooltip")));
    connect(individual_hide_button, &QPushButton::clicked, this, &bw_page_frame::individual_hide_button_slot);
    connect(individual_show_button, &QPushButton::clicked, this, &bw_page_frame::individual_show_button_slot);
    view_buttons = new QHBoxLayout;
    view_buttons->addWidget(previous_button);
    view_buttons->addWidget(next_button);
    view_buttons->addStretch(5);
    view_buttons->addWidget(individual_hide_button);
    view_buttons->addWidget(individual_show_button);
    auto *view_grid = new QGridLayout;
    view_grid->setSpacing(10);
    view_grid->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    return view_grid;
}

QWidget *bw_page_frame::finish_view_tab(QGridLayout *view_grid, int foot_row)
{
    history_button = plain_button(this, text(QStringLiteral("individual_history_button_label")));
    view_grid->addWidget(history_button, foot_row, 0, 1, 2);
    connect(history_button, &QPushButton::clicked, this, &bw_page_frame::show_change_history_slot);
    history_button->hide();
    individual_save_button = plain_button(this, text(QStringLiteral("individual_save_button_label")));
    view_grid->addWidget(individual_save_button, foot_row, 5);
    connect(individual_save_button, &QPushButton::clicked, this, &bw_page_frame::save_button_slot);
    individual_change_history.initialize(this, bww_history_table, text(QStringLiteral("individual_change_history")));
    if (individual_change_history.history_table)
        view_grid->addWidget(individual_change_history.history_table, foot_row + 1, 0, 1, 6);
    view_grid->setRowStretch(foot_row + 1, 1);
    auto *view_tab = new QWidget(this);
    auto *view_layout = new QVBoxLayout(view_tab);
    view_layout->addWidget(view_title_label);
    view_layout->addLayout(view_buttons);
    view_layout->addLayout(view_grid);
    return view_tab;
}

QGridLayout *bw_page_frame::begin_create_tab()
{
    auto *create_tab = new QWidget(this);
    auto *create_grid = new QGridLayout(create_tab);
    create_grid->addWidget(create_table, 0, 0, 1, 4);
    connect(create_table, &QTableWidget::cellClicked, this, &bw_page_frame::create_cell_clicked);
    connect(create_table, &QTableWidget::currentCellChanged, this, &bw_page_frame::create_table_cell_move);
    import_button = plain_button(this, text(QStringLiteral("create_import_button_label")));
    import_button->setToolTip(text(QStringLiteral("create_import_button_tooltip")));
    create_grid->addWidget(import_button, 1, 0);
    connect(import_button, &QPushButton::clicked, this, &bw_page_frame::create_import_slot);
    create_button = plain_button(this, text(QStringLiteral("create_button_label")));
    create_button->setToolTip(text(QStringLiteral("create_button_tooltip")));
    create_grid->addWidget(create_button, 1, 3);
    return create_grid;
}

void bw_page_frame::finish_frame(QWidget *find_tab, QWidget *view_tab, QWidget *create_tab,
                                 const QStringList &tab_keys)
{
    tab_widget = new QTabWidget(this);
    tab_widget->addTab(find_tab, text(tab_keys.value(0)));
    tab_widget->addTab(view_tab, text(tab_keys.value(1)));
    tab_widget->addTab(create_tab, text(tab_keys.value(3)));
    tab_widget->setTabEnabled(1, false);
    tab_widget->setTabToolTip(1, text(tab_keys.value(2)));
    connect(tab_widget, &QTabWidget::currentChanged, this, &bw_page_frame::tab_changed);
    page_layout->addWidget(tab_widget);

    // Long entries must not widen the page past the smallest main window.
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
        combo->setMinimumWidth(90);
    }
    adjust_find_display();
    individual_hide_show();
}

// The levels, the tabs and the log-off.

void bw_page_frame::adjust_find_display()
{
    find_advanced_detail = qBound(0, find_advanced_detail, qMax(0, find_max_detail));
    find_minus_button->setEnabled(find_advanced_detail != 0);
    find_plus_button->setEnabled(find_advanced_detail != find_max_detail);
    for (const auto &[row, level] : std::as_const(levelled_find_rows)) {
        if (find_advanced_detail >= level)
            row->show_and_enable();
        else
            row->hide_and_disable();
    }
    const bool was_shown = !found_table->isColumnHidden(col_select);
    if (find_advanced_detail >= global_edit_level) {
        global_edit_line->show();
        if (global_edit_what_to_change.combo_box) {
            // The reset to the first entry is not a choice of the user's.
            if (global_edit_connected)
                disconnect(global_edit_what_to_change.combo_box, &QComboBox::currentIndexChanged, this,
                           &bw_page_frame::global_edit_what_change);
            if (global_edit_what_to_change.combo_box->count() > 0)
                global_edit_what_to_change.combo_box->setCurrentIndex(0);
            connect(global_edit_what_to_change.combo_box, &QComboBox::currentIndexChanged, this,
                    &bw_page_frame::global_edit_what_change);
            global_edit_connected = true;
        }
        for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_status,
                               &global_edit_change_button})
            row->show_and_enable();
        found_table->setColumnHidden(col_select, false);
    } else {
        global_edit_line->hide();
        for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_status,
                               &global_edit_change_button})
            row->hide_and_disable();
        for (bw_widget *row : std::as_const(global_edit_values))
            row->hide_and_disable();
        found_table->setColumnHidden(col_select, true);
    }
    if (was_shown != !found_table->isColumnHidden(col_select))
        found_table->resize(found_table->width() - 1, found_table->height());
    // The tab asks its frame again how wide it must be, now that rows came or went.
    global_edit_line->parentWidget()->updateGeometry();
}

void bw_page_frame::find_hide_show_plus_slot(bool)
{
    ++find_advanced_detail;
    adjust_find_display();
}

void bw_page_frame::find_hide_show_minus_slot(bool)
{
    --find_advanced_detail;
    adjust_find_display();
}

void bw_page_frame::individual_hide_show()
{
    individual_display_level = qBound(0, individual_display_level, view_max_level);
    if (individual_rows.isEmpty())
        return;
    for (bw_widget &row : individual_rows)
        row.hide(individual_display_level);
    individual_hide_button->setEnabled(individual_display_level != 0);
    individual_show_button->setEnabled(individual_display_level != view_max_level);
    view_level_shown();
}

void bw_page_frame::individual_show_button_slot(bool)
{
    ++individual_display_level;
    individual_hide_show();
}

void bw_page_frame::individual_hide_button_slot(bool)
{
    --individual_display_level;
    individual_hide_show();
}

QString bw_page_frame::find_display_level()
{
    levels.set(k::view_level, individual_display_level);
    levels.set(k::find_level, find_advanced_detail);
    levels.set(k::import_folder, last_import_directory);
    return QStringLiteral("<") + names.levels_element + QStringLiteral(">") + levels.text + QStringLiteral("</")
           + names.levels_element + QStringLiteral(">\n");
}

void bw_page_frame::tab_changed(int)
{
    check_for_save(true);
    hide_history();
}

void bw_page_frame::clear()
{
    database_settings.text.clear();
    own_record.text.clear();
    user_type = ut_guest;
    read_only = true;
    filling = true;
    select_all_state = 0;
    find_advanced_detail = clear_keeps_levels ? int(levels.get_int(k::find_level, 0)) : 0;
    individual_display_level = clear_keeps_levels ? int(levels.get_int(k::view_level, 0)) : 0;
    find_max_detail = 1;
    adjust_find_display();
    individual_hide_show();
    remove_all_cell_widgets();
    found_model->clear();
    ticks.clear();
    taken_names.clear();
    create_table->clearContents();
    create_table->setRowCount(1);
    create_wait.end();
    enable_create(true);
    hide_history();
    found_number_label->setText(text(QStringLiteral("found_number_label")) + QStringLiteral(" 0"));
    global_edit_what_to_change.clear();
    if (global_edit_range.combo_box && global_edit_range.combo_box->count() > 0)
        global_edit_range.combo_box->setCurrentIndex(0);
    for (bw_widget *row : {&global_edit_status, &global_edit_change_button})
        row->clear();
    accounts_table = nullptr;
    change_queue.clear();
    save_answer->clear();
    conflicts.clear();
    edit_bases.clear();
    found_records.clear();
    show_title(QString());
    previous_button->setEnabled(false);
    next_button->setEnabled(false);
    for (bw_widget &row : individual_rows) {
        row.clear();
        row.disable(true);
    }
    clear_page();
    tab_widget->setCurrentIndex(0);
    tab_widget->setTabEnabled(1, false);
}

// The log-on.

void bw_page_frame::take_settings(const QString &settings, e_user_type type, const QString &user)
{
    database_settings.text = settings;
    if (own_rights)
        own_rights->page_log_on(this, type, user, settings);
    take_own_rights();
    set_edit_controls();
}

void bw_page_frame::take_own_rights()
{
    const bw_page_rules::s_asker now = asker();
    user_type = e_user_type(now.type);
    own_record = now.own;
    read_only = own_rights ? own_rights->read_only() : true;
}

void bw_page_frame::set_edit_controls()
{
    const bool enabled = may_edit();
    for (QWidget *control : {static_cast<QWidget *>(create_button), static_cast<QWidget *>(import_button),
                             static_cast<QWidget *>(create_table), static_cast<QWidget *>(save_button),
                             static_cast<QWidget *>(individual_save_button)})
        control->setEnabled(enabled);
}

void bw_page_frame::own_rights_changed()
{
    // What is being typed into a cell is a change asked for now: the gate
    // answers it under the new rights before the cell closes.
    commit_found_table();
    const bool was_filling = filling;
    filling = true;
    take_own_rights();
    set_edit_controls();
    history_button->setVisible(bw_page_rules::sees_change_history(asker()));
    set_find_levels();
    adjust_find_display();
    for (int row = 0; row < found_table->rowCount(); ++row)
        apply_row_rights(row);
    if (!shown_id().isEmpty())
        apply_view_rights();
    filling = was_filling;
    set_aside_refused();
}

void bw_page_frame::read_levels()
{
    find_advanced_detail = int(levels.get_int(k::find_level, 0));
    individual_display_level = int(levels.get_int(k::view_level, 0));
    const QString folder = levels.get_string(k::import_folder);
    if (!folder.isEmpty())
        last_import_directory = folder;
}

void bw_page_frame::show_rights(bw_widget &find_status)
{
    adjust_find_display();
    history_button->setVisible(bw_page_rules::sees_change_history(asker()));
    individual_change_history.date_time_format = database_settings.get_string(QStringLiteral("date_format_long_no_day"));
    // A station that names no format still shows when each change was made.
    if (individual_change_history.date_time_format.isEmpty())
        individual_change_history.date_time_format = QStringLiteral("yyyy-MM-dd hh:mm");
    for (bw_widget *row : {&global_edit_range, &global_edit_status})
        if (row->combo_box && row->combo_box->count() > 0)
            row->combo_box->setCurrentIndex(0);
    if (find_status.combo_box)
        find_status.combo_box->setCurrentIndex(find_status.combo_box->count() > 0 ? 0 : -1);
}

void bw_page_frame::find_keeping_view(bool was_filling)
{
    filling = was_filling;
    keeping_view = true;
    find_records();
    keeping_view = false;
}

// The find and the found table.

void bw_page_frame::find_button_slot(bool)
{
    find_records();
}

int bw_page_frame::wanted_status(const bw_widget &row)
{
    bool ok = false;
    const int status = current_value(row).toShort(&ok, 10);
    return ok && status >= -1 ? status : any_status;
}

QString bw_page_frame::typed_lower(const bw_widget &row)
{
    return row.line_edit ? row.line_edit->text().simplified().toLower() : QString();
}

bool bw_page_frame::lacks_text(bw_table *table, const QString &bwid, const QString &wanted)
{
    return !wanted.isEmpty() && !(table && table->get_record(bwid).contains(wanted));
}

QString bw_page_frame::asked_any_text(const bw_widget &row)
{
    QString any_text = row.line_edit ? row.line_edit->text().trimmed() : QString();
    if (!any_text.isEmpty()) {
        emit msg_display(QString());
        if (bw_question::question(this, question_title(), text(QStringLiteral("searching_on_any_text_warning")),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::No)
            any_text.clear();
    }
    return any_text;
}

void bw_page_frame::close_view()
{
    // The user goes back to the list the record was found in: the tab
    // widget would move on to the next tab open, the create tab.
    if (tab_widget->currentIndex() == 1)
        tab_widget->setCurrentIndex(0);
    tab_widget->setTabEnabled(1, false);
    show_title(QString());
    for (bw_widget &row : individual_rows) {
        row.clear();
        row.disable(true);
    }
    previous_button->setEnabled(false);
    next_button->setEnabled(false);
    forget_shown();
}

void bw_page_frame::find_records()
{
    // A refused text stays to be mended, with the record it was typed into.
    if (bw_refusal::withhold(this))
        return;
    filling = true;
    check_for_save(true);
    if (!keeping_view)
        close_view();
    found_records = matching_records();
    found_order.found(found_records);
    // In the order the table shows, from the log-on's own find on (the table
    // sorts once it is filled): the rows listed are the first of the whole find.
    const QHeaderView *header = found_table->horizontalHeader();
    if (header->sortIndicatorSection() >= 0)
        order_found_records(header->sortIndicatorSection(), header->sortIndicatorOrder());
    list_found_records();
    filling = false;
}

QStringList bw_page_frame::pending_ids() const
{
    QStringList ids;
    for (const QList<s_change> *queue : std::initializer_list<const QList<s_change> *>{&save_answer->sent, &change_queue})
        for (const s_change &change : *queue)
            if (!ids.contains(change.bwid))
                ids << change.bwid;
    return ids;
}

bw_string bw_page_frame::shown_record(const QString &bwid) const
{
    bw_string record = current_record(bwid);
    if (record.is_empty() || !changes_pending(bwid))
        return record;
    for (const QString &tag : drawn_tags())
        record.set(tag, shown_value(bwid, tag, record.get_string(tag)));
    return record;
}

QString bw_page_frame::record_name(const QString &bwid) const
{
    const QString name = shown_record(bwid).get_string(k::name);
    return name.isEmpty() ? bwid : name;
}

bw_taken_names::s_sources bw_page_frame::name_sources()
{
    return {k::name, {&change_queue, &save_answer->sent},
            [this](const QString &name, const QString &except) { return name_stored(name, except); }};
}

QString bw_page_frame::taken_words(const QString &name, const QString &except_bwid)
{
    QString renamed;
    const bw_taken_names::e_holder holder = taken_names.holder(name, except_bwid, name_sources(), &renamed);
    if (holder == bw_taken_names::th_free)
        return QString();
    return bw_taken_names::words(spec, holder, record_name(renamed));
}

bool bw_page_frame::changes_pending(QAnyStringView bwid) const
{
    const auto of_record = [bwid](const s_change &change) { return QAnyStringView::equal(change.bwid, bwid); };
    return std::any_of(change_queue.begin(), change_queue.end(), of_record)
           || std::any_of(save_answer->sent.begin(), save_answer->sent.end(), of_record);
}

void bw_page_frame::order_found_records(int column, Qt::SortOrder order)
{
    found_order.sort(found_records, column, order, bw_page_rules::found_at_most(database_settings),
                     [this](int at, int by, QString &made) { return found_sort_key(at, by, made); });
}

void bw_page_frame::found_order_changed(int column, Qt::SortOrder order)
{
    // All that was found is listed: the table's own sort has them all.
    if (listing || found_records.size() <= found_table->rowCount())
        return;
    const bool was_filling = filling;
    filling = true;
    order_found_records(column, order);
    list_found_records();
    filling = was_filling;
}

void bw_page_frame::list_found_records()
{
    const QScopedValueRollback<bool> listed(listing, true);
    const int limit = bw_page_rules::found_at_most(database_settings);
    const int rows = int(qMin<qsizetype>(found_records.size(), limit));
    found_number_label->setText(bw_page_rules::found_words(spec, found_records.size(), rows));

    remove_all_cell_widgets();
    // The rows found anew hold no refused text.
    bw_refusal::clear(found_table);
    // Sorting stays on from the first list on: the rows come in the order the
    // header names, the find's own, and the table is not sorted again.
    if (!found_table->isSortingEnabled()) {
        found_model->clear();
        found_table->setSortingEnabled(true);
    }
    QList<s_found_row> made = found_rows(found_records, rows);
    // Each row shows its record's tick, kept by id whatever was listed; a
    // tick the user may no longer change is not kept.
    for (s_found_row &row : made) {
        if (ticks.isEmpty())
            break;
        if (const QString id = found_text(row.position, col_bwid); ticks.ticked(id)) {
            if (row.typed & (1u << col_select))
                row.tick = Qt::Checked;
            else
                ticks.set(id, false);
        }
    }
    found_model->set_rows(std::move(made));
    found_table->scrollToTop();
    // The rows found show the stored records with the user's pending changes
    // over them; a row so drawn takes its place by what it shows.
    draw_pending();
}

void bw_page_frame::forget_found_rows()
{
    remove_all_cell_widgets();
    found_model->clear();
}

void bw_page_frame::set_found_row_open(int row, bool open, std::initializer_list<int> typed,
                                       std::initializer_list<int> chosen)
{
    found_model->set_open(row, open, typed, chosen);
}

void bw_page_frame::header_clicked(int index)
{
    if (index != col_select || found_table->rowCount() == 0)
        return;
    found_table->setSortingEnabled(false);
    select_all_state = select_all_state == 2 ? 0 : 2;
    found_model->set_ticks(Qt::CheckState(select_all_state));
    // Ticking all ticks the rows listed; taking the ticks away takes them
    // from every record, listed or not: none is left ticked out of sight.
    if (select_all_state == 0)
        ticks.clear();
    for (int row = 0; row < found_model->rowCount(); ++row)
        ticks.set(found_model->bwid(row), found_model->tick(row) == Qt::Checked);
    found_table->sortByColumn(col_name, Qt::AscendingOrder);
    found_table->setSortingEnabled(true);
}

void bw_page_frame::user_cell_changed(int row, int column)
{
    // A cell opened before the rights closed it reaches the gate, which says why.
    if (filling)
        return;
    const QString id = found_model->bwid(row);
    if (id.isEmpty())
        return;
    if (column == col_select) {
        ticks.set(id, found_model->tick(row) == Qt::Checked);
        return;
    }
    const QString value = found_model->text(row, column).simplified();
    if (column != col_name && column != col_second_text)
        return;
    // Told beside the table, not in the message window, which would take the
    // keys typed into the next cell; the cell keeps the text for correcting.
    if (bw_refusal::check(found_table, value, text(QStringLiteral("angle_brackets_warning"))))
        return;
    found_text_edited(id, column, value, row);
}

void bw_page_frame::update_table(int column, QString bwid, QString value)
{
    const bool was_filling = filling;
    filling = true;
    // Written even where the row shows the value already (its record's text
    // changed with the notice): what goes with the text, a cell's look or
    // whether it opens, follows it.
    if (const int row = found_table->row_of_id(bwid); row >= 0) {
        write_found_cell(row, column, value);
        // Changed by the program, a row of a sorted table takes its place.
        const QHeaderView *header = found_table->horizontalHeader();
        if (found_table->isSortingEnabled() && header->sortIndicatorSection() == column) {
            found_model->place_row(row, column, header->sortIndicatorOrder());
                }
    }
    filling = was_filling;
}

void bw_page_frame::write_found_cell(int row, int column, const QString &value)
{
    found_model->set_text(row, column, value);
}

void bw_page_frame::remove_all_cell_widgets()
{
    if (found_table) {
        for (int row = 0; row < found_table->rowCount(); ++row)
            for (int column = 0; column < found_table->columnCount() - 1; ++column)
                if (found_table->cellWidget(row, column))
                    found_table->removeCellWidget(row, column);
    }
    forget_cell_editor();
}

// The view and the change queue.

void bw_page_frame::view_button_slot(QString bwid)
{
    if (bw_refusal::withhold(this))
        return;
    filling = true;
    check_for_save(true);
    for (bw_widget &row : individual_rows)
        row.clear();
    display_individual(bwid);
}

void bw_page_frame::begin_display()
{
    filling = true;
    check_for_save(true);
    tab_widget->setTabEnabled(1, true);
    previous_button->setEnabled(true);
    next_button->setEnabled(true);
    hide_history();
}

// The next or previous row of the found table, round at its ends.
void bw_page_frame::step_view(int step)
{
    const int rows = found_table->rowCount();
    if (rows < 2 || bw_refusal::withhold(this))
        return;
    const int row = found_table->row_of_id(shown_id());
    if (row < 0)
        return;
    if (const QString shown = found_model->bwid((row + step + rows) % rows); !shown.isEmpty())
        display_individual(shown);
}

void bw_page_frame::withdraw_change(const QString &bwid, const QString &tag)
{
    bw_change_queue::withdraw(change_queue, bwid, tag);
    edit_bases.remove({bwid, tag});
    conflicts.forget(bwid, tag);
}

void bw_page_frame::individual_text_change(QString tag, QString value)
{
    if (filling)
        return;
    const QString bwid = shown_id();
    if (bwid.isEmpty())
        return;
    // The view holds what is typed; the found row shows it too.
    if (queue_change(bwid, tag, value.simplified()))
        draw_field(bwid, tag, false);
}

// Typed texts travel inside tagged text. The refusal stands beside the field,
// taking no keystrokes, and nothing of the field stays queued: neither the
// refused text nor the shorter one it was typed from is saved.
bool bw_page_frame::refuses_angle_brackets(const QString &typed, QWidget *field, const QString &tag)
{
    if (!bw_refusal::check(field, typed, text(QStringLiteral("angle_brackets_warning"))))
        return false;
    if (!filling)
        withdraw_change(shown_id(), tag);
    return true;
}

void bw_page_frame::ic_status_slot(int)
{
    const QString value = current_value(individual_status);
    bool ok = false;
    value.toShort(&ok, 10);
    if (value.isEmpty() || !ok)
        return;
    individual_text_change(k::status, value);
}

void bw_page_frame::save_button_slot()
{
    check_for_save(false);
}

bool bw_page_frame::check_for_save(bool ask)
{
    if (found_table->rowCount() > 0)
        commit_found_table();
    // Nothing is saved while a field still holds a refused text.
    if (bw_refusal::withhold(this))
        return false;
    prune_queue();
    // What was queued is asked again as things stand now: a user who may not
    // edit sends nothing, whatever reached the queue before, and is told which and why.
    set_aside_refused();
    if (change_queue.isEmpty())
        return false;
    if (ask) {
        emit msg_display(QString());
        QList<std::pair<QString, QString>> asked_for;
        for (const s_change &entry : std::as_const(change_queue))
            for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, max_tags_read))
                asked_for.append({entry.bwid, tag});
        // No takes the changes back: what they were drawn over shows again.
        if (!bw_question::save_asked(this, question_title(), text(QStringLiteral("details_have_changed_warning")),
                                     change_queue, [this, asked_for] {
                                         conflicts.clear();
                                         for (const auto &[bwid, tag] : asked_for)
                                             draw_field(bwid, tag);
                                     },
                                     save_answer->held_words(change_queue, spec)))
            return false;
    }
    // A field the station changed under the user's edit is asked about.
    if (!settle_conflicts() || change_queue.isEmpty())
        return false;
    // What may be at the station already stays pending, unless the user saves.
    const QList<s_change> held_back = save_answer->hold_back(change_queue);
    if (change_queue.isEmpty()) {
        change_queue = held_back;
        return false;
    }
    save_button->setEnabled(false);
    individual_save_button->setEnabled(false);
    // The queue is emptied before the message goes: sending can bring the page
    // back here (a reconnecting socket redisplays the dock), which must find
    // nothing to send. What goes shows until the station answers it.
    const QString message = bw_change_queue::message(change_queue, *names.queue);
    save_answer->start(change_queue, message, [this](const QString &bwid, const QString &tag) {
        return stored_value(bwid, tag);
    });
    for (const s_change &change : std::as_const(change_queue))
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, max_tags_read))
            edit_bases.remove({change.bwid, tag});
    change_queue = held_back;
    emit call_to_connection_signal(message, change_time_out);
    return true;
}

bool bw_page_frame::settle_conflicts()
{
    const auto words = [this](const s_conflict &conflict) {
        QString mine;
        bw_change_queue::queued_value(change_queue, conflict.bwid, conflict.tag, mine);
        return bw_page_conflicts::line(spec, conflict, record_words(conflict.bwid),
                                       individual_change_history.tag_names.value(conflict.tag, conflict.tag),
                                       value_words(conflict.tag, stored_value(conflict.bwid, conflict.tag)),
                                       value_words(conflict.tag, mine));
    };
    // The user's value dropped: the station's shows where it stood.
    const auto drop = [this](const s_conflict &conflict) {
        withdraw_change(conflict.bwid, conflict.tag);
        draw_field(conflict.bwid, conflict.tag);
    };
    // Only what is still to go is asked about.
    conflicts.held.removeIf([this](const s_conflict &conflict) {
        QString queued;
        return !bw_change_queue::queued_value(change_queue, conflict.bwid, conflict.tag, queued);
    });
    const QList<s_conflict> asked = conflicts.held;
    if (!conflicts.settle(this, question_title(), spec, words, drop))
        return false;
    // Saved over the station's: nothing marks them now.
    for (const s_conflict &conflict : asked)
        draw_field(conflict.bwid, conflict.tag);
    return true;
}

void bw_page_frame::save_answered(bool confirmed, const QList<s_change> &unanswered, const QList<s_change> &bases,
                                  const QString &why)
{
    set_save_buttons();
    if (confirmed)
        return;
    // Each field as the user left it: a field changed again since keeps that
    // change; one the station holds after all is saved.
    const bool was_filling = filling;
    filling = true;
    QList<std::pair<QString, QString>> fields;
    for (const s_change &change : unanswered)
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, max_tags_read)) {
            fields.append({change.bwid, tag});
            QString queued;
            const QString value = change.change_data.get_string(tag);
            // Refused or unanswered, only the very value stored needs no
            // change again.
            if (stored_value(change.bwid, tag) == value)
                continue;
            // Changed again since, the field's edit was laid over the value
            // sent: it stands over the stored one now.
            if (bw_change_queue::queued_value(change_queue, change.bwid, tag, queued)) {
                edit_bases.insert({change.bwid, tag}, awaited_value(change.bwid, tag));
                continue;
            }
            queue_field(change.bwid, tag, value);
            // Over what the station holds now, as over a notice under an
            // edit: a list keeps what the user added and took out, another
            // field the station changed since it was sent is a conflict.
            QString base;
            if (bw_change_queue::queued_value(bases, change.bwid, tag, base))
                follow_station(change.bwid, tag, base, false);
        }
    for (const auto &[bwid, tag] : std::as_const(fields))
        draw_field(bwid, tag);
    filling = was_filling;
    // Asked of the gate again: the rights may have changed meanwhile.
    set_aside_refused();
    const bw_string own(spec.get_string(QStringLiteral("page_conflicts")));
    emit msg_display(why.isEmpty() ? own.get_string(QStringLiteral("save_not_confirmed"))
                                   : own.get_string(QStringLiteral("save_refused")).replace(QStringLiteral("__why__"), why));
}

// The change history and the station's replies.

void bw_page_frame::show_change_history_slot()
{
    const QString bwid = shown_id();
    if (bwid.isEmpty()) {
        emit msg_display(text(names.nothing_shown_warning));
        return;
    }
    individual_change_history.set(k::change_end, QStringLiteral("<change><in_username>")
                                                     + text(QStringLiteral("individual_change_waiting_message"))
                                                     + QStringLiteral("</in_username></change>"));
    if (individual_change_history.history_table)
        individual_change_history.history_table->show();
    emit call_to_connection_signal(QStringLiteral("<cmd>send_change_history</cmd><type>") + names.record_type
                                       + QStringLiteral("</type><bwid>") + bwid + QStringLiteral("</bwid>"),
                                   names.history_time_out);
}

void bw_page_frame::data_available_slot(QString type, QString data)
{
    // A save the station refused is the user's pending change again; one
    // the connection keeps for a later session is the kept store's.
    if (save_answer->take_notice(type, data))
        return;
    if (type == k::history_data) {
        const QString bwid = shown_id();
        if (bwid.isEmpty() || !bw_page_rules::holds_id(data, k::bwid, bwid))
            return;
        individual_change_history.set(k::change_end, data, QString(),
                                      user_type == ut_super_user ? bw_widget::history_show_user_ids : 0);
        return;
    }
    if (!create_table)
        return;
    // Refused, or lost on its way: the rows are the user's again, as typed.
    if (QString words; create_wait.ended_unanswered(type, data, spec, words)) {
        taken_names.creation_ended();
        enable_create(true);
        emit msg_display(words);
        return;
    }
    if (type != names.feedback)
        return;
    const bw_string reply(data);
    create_wait.end();
    create_table->clearContents();
    create_table->setRowCount(1);
    enable_create(true);
    emit msg_display(spec.get_count_string(names.created_message, reply.get_int(names.counter, 0)));
}

void bw_page_frame::update_data(QStringList type_list, QStringList data_list)
{
    const bool was_filling = filling;
    filling = true;
    const qsizetype count = qMin(type_list.size(), data_list.size());
    for (qsizetype n = 0; n < count; ++n) {
        const bw_string notice(data_list.at(n));
        const QString bwid = notice.get_string(k::bwid);
        const bw_string tags(notice.get_string(k::tags_changed));
        const bw_string changed(notice.get_string(k::data_changed));
        if (type_list.at(n) != names.record_type) {
            other_notice(type_list.at(n), bwid, tags, changed);
            continue;
        }
        const bool open = !bwid.isEmpty() && bwid == shown_id();
        for (const QString &tag : bw_change_queue::listed_tags(tags.text, max_tags_read)) {
            if (tag == k::delete_record) {
                // No save reaches a record the station deleted: what waited
                // for it goes, told which and why.
                set_aside(bw_page_rules::drop_refused(change_queue, [&bwid](const QString &id, const QString &,
                                                                            const QString &) {
                    return id == bwid ? QStringLiteral("no_record") : QString();
                }) + bw_page_rules::gone_on_its_way(save_answer->record_deleted(bwid)));
                // Nor is it listed or viewed as a live record any more.
                if (!bwid.isEmpty() && !leaving.contains(bwid))
                    leaving << bwid;
                break;
            }
            if (tag == k::create) {
                record_created(changed);
                taken_names.arrived(changed.get_string(k::name));
                break;
            }
            // What the page keeps takes the station's value; a pending change
            // of the field stays over it (a list's as what the user added and
            // took out), and the field is drawn as every road draws it: what
            // the page shows is what a save sends.
            const QString before = field_before(bwid, tag);
            // The row reads the record where the page keeps it: the cells
            // whose text the notice changed are drawn anew, once it is drawn.
            const QStringList row_before = found_model->texts(found_table->row_of_id(bwid));
            record_changed(bwid, tag, changed, open);
            // The station holding what a save sent answers it; another
            // value under a pending change is a conflict.
            const bool own = save_answer->held(bwid, changed, tag);
            follow_station(bwid, tag, before, own);
            draw_field(bwid, tag);
            found_model->refresh(found_table->row_of_id(bwid), row_before);
        }
    }
    // A pending change the notices have put out of the user's reach (the
    // record moved to another account) goes, told which and why.
    set_aside_refused();
    follow_gone_choices();
    take_out_leaving();
    set_save_buttons();
    notices_read();
    // The notices may come while the page fills itself: leave the flag as found.
    filling = was_filling;
}

void bw_page_frame::other_notice(const QString &, const QString &, const bw_string &, const bw_string &)
{
}

QString bw_page_frame::gone_choice(const QString &, const QString &) const
{
    return QString();
}

void bw_page_frame::follow_gone_choices()
{
    QList<std::pair<QString, QString>> fields;
    for (const s_change &entry : std::as_const(change_queue))
        for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, max_tags_read))
            fields.append({entry.bwid, tag});
    for (const auto &[bwid, tag] : std::as_const(fields)) {
        QString mine;
        if (!bw_change_queue::queued_value(change_queue, bwid, tag, mine))
            continue;
        // What the user chose: of a list, the ids added to the stored one.
        const QString element = list_element(tag);
        const QString stored = awaited_value(bwid, tag);
        const QStringList chosen = element.isEmpty() ? (mine == stored ? QStringList() : QStringList{mine})
                                                     : ids_missing(list_ids(mine, element), list_ids(stored, element));
        QStringList gone;
        for (const QString &id : chosen)
            if (const QString name = gone_choice(tag, id); !name.isNull())
                gone << (name.isEmpty() ? id : name);
        if (gone.isEmpty() || !conflicts.record_deleted(bwid, tag, gone.join(QStringLiteral(", "))))
            continue;
        draw_field(bwid, tag);
        emit msg_display(bw_page_conflicts::told(spec, *conflicts.find(bwid, tag), record_words(bwid),
                                                 individual_change_history.tag_names.value(tag, tag),
                                                 value_words(tag, stored), value_words(tag, mine)));
    }
}

bool bw_page_frame::stays_listed(const QString &bwid) const
{
    return !current_record(bwid).is_empty();
}

void bw_page_frame::take_out_leaving()
{
    const QStringList gone = std::exchange(leaving, {});
    bool taken = false;
    for (const QString &bwid : gone) {
        if (stays_listed(bwid))
            continue;
        if (bwid == shown_id())
            close_view();
        ticks.set(bwid, false);
        // The rows and the find show the records by their places: they follow the list.
        for (qsizetype at = kept_place(bwid); at >= 0; at = kept_place(bwid)) {
            found_model->remove_position(int(at));
            found_order.removed(found_records, int(at));
            forget_place(at);
            taken = true;
        }
    }
    if (!taken)
        return;
    found_number_label->setText(bw_page_rules::found_words(spec, found_records.size(), found_model->rowCount()));
}

// The create tab.

void bw_page_frame::create_table_cell_move(int new_row, int, int, int)
{
    if (!create_table)
        return;
    const int rows = create_table->rowCount();
    if (new_row == rows - 1 && rows < max_create_rows)
        create_table->setRowCount(rows + 1);
}

void bw_page_frame::create_cell_clicked(int row, int column)
{
    create_table_cell_move(row, column, -1, -1);
}

void bw_page_frame::create_import_slot()
{
    const QStringList chosen = bw_dialog_hooks::open_files(this, text(QStringLiteral("import_dialog_title")),
                                                           bw_dialog_hooks::start_folder(last_import_directory),
                                                           text(QStringLiteral("import_dialog_file_spec")), false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QString path = chosen.first();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    last_import_directory = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    bool opened = false;
    const QStringList lines = bw_import_file::lines(path, &opened);
    if (!opened) {
        emit msg_display(text(QStringLiteral("problem_opening_file")));
        return;
    }
    int first_free = 0;
    for (int row = create_table->rowCount() - 1; row >= 0; --row) {
        if (!cell_text(create_table, row, 2).isEmpty() || !cell_text(create_table, row, 3).isEmpty()) {
            first_free = row + 1;
            break;
        }
    }
    create_table->setRowCount(first_free + int(lines.size()));
    for (int line = 0; line < lines.size(); ++line) {
        const QStringList cells = bw_import_file::cells(lines.at(line));
        create_table->setItem(first_free + line, 2, new QTableWidgetItem(cells.value(0).left(import_cell_length)));
        create_table->setItem(first_free + line, 3, new QTableWidgetItem(cells.value(1).left(import_cell_length)));
    }
}

bool bw_page_frame::begin_create(const bw_string &new_record)
{
    if (!create_table)
        return false;
    if (const QString words = bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_create, names.data, new_record);
        !words.isEmpty()) {
        emit msg_display(words);
        return false;
    }
    if (create_table->rowCount() > 0) {
        create_table->setCurrentCell(0, 3);
        create_table->setCurrentCell(0, 2);
    }
    return true;
}

void bw_page_frame::clear_create_row(int row, const QList<int> &columns)
{
    for (int column : columns)
        if (QTableWidgetItem *item = create_table->item(row, column))
            item->setBackground(QBrush(Qt::transparent, Qt::SolidPattern));
}

// Marks a new record's name too short or holding an angle bracket; true when so.
bool bw_page_frame::name_refused(QTableWidgetItem *name_cell, const QString &name)
{
    if (name.length() < 2) {
        mark(name_cell, QColor(k::error_colour), text(QStringLiteral("name_too_short_warning")));
        return true;
    }
    return text_refused(name_cell, name);
}

bool bw_page_frame::text_refused(QTableWidgetItem *cell, const QString &value)
{
    if (bw_string::holds_angle_bracket(value)) {
        mark(cell, QColor(k::error_colour), text(QStringLiteral("angle_brackets_warning")));
        return true;
    }
    mark(cell, Qt::transparent, QString());
    return false;
}

void bw_page_frame::enable_create(bool on)
{
    create_table->setEnabled(on);
    import_button->setEnabled(on);
    create_button->setEnabled(on);
}

void bw_page_frame::finish_create(const QString &body, bool failed, const QString &none_key, const QString &command,
                                  const QStringList &names)
{
    if (failed) {
        emit msg_display(text(QStringLiteral("create_problems_warning")));
        return;
    }
    if (body.isEmpty()) {
        emit msg_display(text(none_key));
        return;
    }
    enable_create(false);
    create_wait.start(bw_string(command).get_string(QStringLiteral("cmd")));
    // Taken from now on: a rename or a creation of one of them is told so
    // until the station's answer ends it, or the record comes.
    taken_names.creating(names);
    emit call_to_connection_signal(command + body, change_time_out);
}

// The global edit.

void bw_page_frame::global_edit_what_change(int)
{
    if (!global_edit_what_to_change.combo_box)
        return;
    const QString change = global_edit_what_to_change.combo_box->currentData(Qt::UserRole).toString();
    if (change.isEmpty())
        return;
    global_edit_status.hide_and_disable();
    for (bw_widget *row : std::as_const(global_edit_values))
        row->hide_and_disable();
    if (change == QLatin1String("set_status"))
        global_edit_status.show_and_enable();
    else
        show_global_edit_value(change);
}

void bw_page_frame::global_edit_button_slot(bool)
{
    if (filling)
        return;
    // The right to a global edit is the gate's, whether or not the row shows.
    if (const QString words = bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_global_edit, names.data);
        !words.isEmpty()) {
        emit msg_display(words);
        return;
    }
    remove_all_cell_widgets();
    const QString change = current_value(global_edit_what_to_change);
    const QString range = current_value(global_edit_range);
    if (change.isEmpty() || range.isEmpty())
        return;
    const bool selected = range == QLatin1String("selected");
    // What the rows show: the listed records over the found, the ticked
    // records of the whole find over the selected, each asked of the page.
    bw_global_edit_left left;
    QStringList collected;
    for (const QString &id :
         left.take_rows(selected, *found_model, found_records, [this](int at) { return found_text(at, col_bwid); },
                        ticks, [this](const QString &bwid) { return record_name(bwid); })) {
        if (const QString why = global_edit_refusal(id); why.isEmpty())
            collected.append(id);
        else
            left.leave(record_name(id), why);
    }
    const QString &word = names.records_word;
    if (collected.isEmpty()) {
        const QString none = text(QStringLiteral("global_edit_number_of_")
                                  + (selected && (found_table->rowCount() > 0 || !ticks.isEmpty())
                                         ? QStringLiteral("selected_")
                                         : QStringLiteral("found_"))
                                  + word + QStringLiteral("_affected_warning"));
        emit msg_display(left.isEmpty() ? none : none + QLatin1Char('\n') + left.words(spec));
        return;
    }
    emit msg_display(QString());
    if (bw_question::question(this, question_title(),
                              spec.get_count_string(QStringLiteral("global_edit_number_of_") + word
                                                        + QStringLiteral("_affected_warning"),
                                                    collected.size()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // The right as it stands once the answer is in; each record is asked of
    // the gate again as it is queued.
    bw_asked_act::once_answered(
        {this, own_rights, &spec, bw_asked_act::ar_kept,
         [this] { return bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_global_edit, names.data); },
         [this](const QString &words) { emit msg_display(words); },
         [this, change, collected, left] { global_edit_apply(change, collected, left); }});
}

void bw_page_frame::global_edit_apply(const QString &change, const QStringList &collected, bw_global_edit_left left)
{
    const QString &word = names.records_word;
    const int queued = queue_global_edit(change, collected, left);
    if (queued < 0)
        return;
    const QString left_words = left.words(spec);
    if (queued == 0) {
        const QString none = text(QStringLiteral("global_edit_") + word + QStringLiteral("_none_affected_warning"));
        emit msg_display(left_words.isEmpty() ? none : none + QLatin1Char('\n') + left_words);
        return;
    }
    emit msg_display(QString());
    if (bw_question::question(this, question_title(),
                              spec.get_count_string(QStringLiteral("global_edit_") + word + QStringLiteral("_save_warning"),
                                                    queued),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        check_for_save(false);
    // What was left, and why, once the question is out of the way.
    if (!left_words.isEmpty())
        emit msg_display(left_words);
}
