// The pass-category table of the view tab: five levels, each with its pass
// tick, colour, result description and retake rules, edited in their cells.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

// Shows and edits the pass levels of the shown record, one cell at a time. A click on a cell
// either queues a tick directly or puts a combo box or spin box in the cell and notes its row in
// pass_category_cell_editor. The change slots of these editors read that row, pass the new value
// to individual_text_change and redraw the cell. Ticks and descriptions edited in the table's own
// items come in through ic_result_pass_cat_slot instead. Slots do nothing while filling_widgets is
// set or leave that check to individual_text_change, so drawing a record queues nothing.
constexpr int levels = 5;
// Counts the settings colour_0 to colour_15 and also bounds the index that may be stored as a
// level's colour.
constexpr int colours = 16;
constexpr int colour_list_width = 150;
constexpr int icon_size = 12;
// An editor goes a quarter of a second after a choice, not inside its slot, which runs while the
// combo box is still sending its signal.
constexpr int editor_close_ms = 250;
constexpr int retake_time_least = 1;
constexpr int retake_time_most = 4000;

// Columns of the table.
constexpr int pass_column = 0;
constexpr int colour_column = 1;
constexpr int description_column = 2;
constexpr int access_column = 3;
constexpr int time_column = 4;
constexpr int period_column = 5;
constexpr int override_column = 6;
constexpr int password_column = 7;
constexpr int explanation_column = 8;

// The position in this list is the stored value: 0 for retake_yes, 1 for retake_no, 2 for
// retake_time. Reordering it would change the meaning of stored records.
const char *const access_texts[3] = {"retake_yes", "retake_no", "retake_time"};
// Stored values count from 1 here, unlike the access texts: retake_days is 1 and retake_years is
// 4, so 0 is left for a period not yet chosen.
const char *const period_texts[4] = {"retake_days", "retake_weeks", "retake_months", "retake_years"};

// Rows count from 0 and the record's levels from 1, so row 0 with ".pass" gives
// "pass_category.level_1.pass". The suffix brings its own leading dot.
QString level_tag(int row, const char *suffix)
{
    return QStringLiteral("pass_category.level_") + QString::number(row + 1) + QLatin1String(suffix);
}

}  // namespace

// Gives the change history a readable name for each level's fields, joined from the block's label,
// the level's name and the column's header. It reads the texts from the table, so the table's
// items and headers must be filled before it runs.
void bw_page_content::name_pass_category_fields()
{
    bw_table_widget *table = individual_pass_category.pass_category_table;
    if (!table || !individual_change_history.history_table)
        return;
    // The field each column edits, in column order.
    static const char *const suffixes[] = {".pass",
                                           ".colour",
                                           ".result_description",
                                           ".retake_access",
                                           ".retake_time_number",
                                           ".retake_time_period",
                                           ".retake_problem_override_verification",
                                           ".retake_problem_block_verification_password",
                                           ".retake_problem_demand_explanation"};
    const QString block = individual_pass_category_label.text_label ? individual_pass_category_label.text_label->text()
                                                                     : QString();
    const auto text_of = [](const QTableWidgetItem *item) { return item ? item->text().trimmed() : QString(); };
    // Both limits are needed: a table with fewer rows than levels names just the rows it has.
    for (int level = 0; level < levels && level < table->rowCount(); ++level) {
        const QString row_name = text_of(table->item(level, pass_column));
        for (int column = 0; column < int(std::size(suffixes)) && column < table->columnCount(); ++column) {
            QStringList parts{block, row_name};
            // The level's name stands in the pass column itself, so that field is named by block
            // and level alone; the others add their column's header.
            if (column != pass_column)
                parts << text_of(table->horizontalHeaderItem(column));
            // Empty parts are dropped before joining, so a missing label or header leaves no stray
            // comma in the name.
            parts.removeAll(QString());
            individual_change_history.name_history_field(level_tag(level, suffixes[column]),
                                                         parts.join(QStringLiteral(", ")));
        }
    }
}

// Opens the editor that fits the clicked column, or queues the tick at once for the three tick
// columns. The editor is filled first, connected next and shown last; that order keeps its
// starting value from being queued as a change.
void bw_page_content::ic_result_pass_cat_clicked_slot(int row, int column)
{
    if (filling_widgets)
        return;
    // Runs before the cell is checked, so a click on a cell that can't be edited still closes the
    // editor open elsewhere, and two are never open from here.
    remove_all_cell_widgets();
    bw_table_widget *table = individual_pass_category.pass_category_table;
    if (!table || row < 0 || row >= levels)
        return;
    // A cell without any flags is switched off and opens nothing. A cell without an item goes on,
    // as the combo and spin boxes don't need one.
    QTableWidgetItem *item = table->item(row, column);
    if (item && item->flags() == Qt::NoItemFlags)
        return;
    const bool shown = shown_record >= 0 && shown_record < content_list.size();
    // The values come from the record as edited, so reopening a cell starts from the user's
    // waiting change and not from the older stored value.
    const bw_string record = shown ? shown_as_edited() : bw_string();
    const auto stored = [&](const char *suffix, int otherwise) {
        return int(record.get_int(level_tag(row, suffix), otherwise));
    };

    QComboBox *list = nullptr;
    QSpinBox *number = nullptr;
    switch (column) {
    case colour_column: {
        list = new QComboBox;
        for (int i = 0; i < colours; ++i) {
            const QString colour = QStringLiteral("colour_") + QString::number(i);
            const QString value = database_settings.get_string(colour + QStringLiteral(".value"));
            // The square starts transparent and stays so when the setting is empty or no valid
            // colour, which keeps the labels aligned and the entry's index unchanged.
            QPixmap square(icon_size, icon_size);
            square.fill(Qt::transparent);
            const QString name = QLatin1Char('#') + value;
            if (!value.isEmpty() && QColor::isValidColorName(name)) {
                QPainter painter(&square);
                painter.setPen(QPen(Qt::gray, 1));
                painter.setBrush(QColor::fromString(name));
                // A one-pixel outline reaches one pixel beyond the given width, so 11 by 11 fills
                // the 12 by 12 icon without losing its right and bottom edges.
                painter.drawRect(0, 0, icon_size - 1, icon_size - 1);
            }
            list->addItem(QIcon(square), database_settings.get_string(colour + QStringLiteral(".label")));
        }
        list->setFixedWidth(colour_list_width);
        list->setMaxVisibleItems(colours);
        // A level without a colour gives -1, which leaves the list with nothing selected.
        if (shown)
            list->setCurrentIndex(stored(".colour", -1));
        break;
    }
    case access_column:
        // Retakes are the station's to enforce; the personal database has none.
        if (!editor_live_flag)
            return;
        list = new QComboBox;
        for (const char *key : access_texts)
            list->addItem(spec.get_string(QLatin1String(key)));
        if (shown)
            list->setCurrentIndex(stored(".retake_access", -1));
        break;
    case time_column:
        number = new QSpinBox;
        number->setMaximum(retake_time_most);
        number->setMinimum(retake_time_least);
        // A missing number is read as 0, which the spin box raises to its least value, 1. The
        // signal isn't connected yet, so this raised value is not queued.
        if (shown)
            number->setValue(stored(".retake_time_number", 0));
        break;
    case period_column:
        list = new QComboBox;
        for (const char *key : period_texts)
            list->addItem(spec.get_string(QLatin1String(key)));
        // Turns the stored 1 to 4 into the list's 0 to 3; a missing period becomes -1, nothing
        // selected.
        if (shown)
            list->setCurrentIndex(stored(".retake_time_period", 0) - 1);
        break;
    case override_column:
    case password_column:
    case explanation_column: {
        if (!item)
            return;
        const char *suffix = column == override_column    ? ".retake_problem_override_verification"
                             : column == password_column ? ".retake_problem_block_verification_password"
                                                         : ".retake_problem_demand_explanation";
        // The tick needs no editor: its state goes straight to the queue as "1" or "0", and
        // queue_field withdraws the change when that is the value the station holds or will hold.
        individual_text_change(level_tag(row, suffix),
                               item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    }
    default:
        return;
    }

    // Connected only after the starting selection is set, since setCurrentIndex would otherwise
    // run the slot and queue a change nobody made.
    if (list) {
        if (column == colour_column)
            connect(list, &QComboBox::currentIndexChanged, this,
                    &bw_page_content::ic_result_pass_cat_col_change_slot);
        else if (column == access_column)
            connect(list, &QComboBox::currentIndexChanged, this,
                    &bw_page_content::ic_result_pass_cat_retake_access_slot);
        else
            connect(list, &QComboBox::currentIndexChanged, this,
                    &bw_page_content::ic_result_pass_cat_retake_period_slot);
    } else {
        connect(number, &QSpinBox::valueChanged, this, &bw_page_content::ic_result_pass_cat_retake_time_slot);
    }
    // Noted before the editor is shown, because the slots find the row to change here and not in
    // the signal.
    pass_category_cell_editor.row = row;
    pass_category_cell_editor.column = column;
    pass_category_cell_editor.combo = list;
    pass_category_cell_editor.spin = number;
    if (list) {
        // The table takes ownership of the list with this call; the popup then opens at once,
        // which spares the user a second click.
        table->setCellWidget(row, column, list);
        list->showPopup();
    } else {
        bw_open_typed_cell(table, row, column, number);
    }
}

void bw_page_content::ic_result_pass_cat_col_change_slot(int selection)
{
    const int row = pass_category_cell_editor.row;
    if (row < 0)
        return;
    // An index of -1, sent when the selection is cleared, stores nothing, and neither does a
    // choice by a read-only user.
    if (!filling_widgets && !read_only && selection >= 0 && selection < colours) {
        individual_text_change(level_tag(row, ".colour"), QString::number(selection));
        QString value = database_settings.get_string(QStringLiteral("colour_") + QString::number(selection)
                                                     + QStringLiteral(".value"));
        // A colour without a value in the settings shows as white; the stored field is still the
        // chosen index.
        if (value.isEmpty())
            value = QStringLiteral("ffffff");
        if (bw_table_widget *table = individual_pass_category.pass_category_table)
            if (QTableWidgetItem *cell = table->item(row, colour_column))
                cell->setBackground(QBrush(QColor::fromString(QLatin1Char('#') + value)));
    }
    // Outside the check above, so the editor closes even when the choice was not taken.
    QTimer::singleShot(editor_close_ms, this, &bw_page_content::remove_all_cell_widgets);
}

void bw_page_content::ic_result_pass_cat_retake_access_slot(int selection)
{
    const int row = pass_category_cell_editor.row;
    if (row < 0)
        return;
    if (!filling_widgets && !read_only && selection >= 0 && selection < 3) {
        // The index is stored as it is, so choosing the third entry stores "2" and shows the
        // retake_time text.
        individual_text_change(level_tag(row, ".retake_access"), QString::number(selection));
        if (bw_table_widget *table = individual_pass_category.pass_category_table)
            if (QTableWidgetItem *cell = table->item(row, access_column))
                cell->setText(spec.get_string(QLatin1String(access_texts[selection])));
    }
    QTimer::singleShot(editor_close_ms, this, &bw_page_content::remove_all_cell_widgets);
}

void bw_page_content::ic_result_pass_cat_retake_period_slot(int selection)
{
    const int row = pass_category_cell_editor.row;
    if (row < 0)
        return;
    if (!filling_widgets && !read_only && selection >= 0 && selection < 4) {
        // One is added to match the stored periods: retake_weeks at index 1 is stored as "2", and
        // the cell clicked slot takes the one off again.
        individual_text_change(level_tag(row, ".retake_time_period"), QString::number(selection + 1));
        if (bw_table_widget *table = individual_pass_category.pass_category_table)
            if (QTableWidgetItem *cell = table->item(row, period_column))
                cell->setText(spec.get_string(QLatin1String(period_texts[selection])));
    }
    QTimer::singleShot(editor_close_ms, this, &bw_page_content::remove_all_cell_widgets);
}

// Sets no closing timer, unlike the list slots: a spin box sends a value for each step, and
// closing after the first would cut the user off.
void bw_page_content::ic_result_pass_cat_retake_time_slot(int value)
{
    const int row = pass_category_cell_editor.row;
    if (row < 0)
        return;
    individual_text_change(level_tag(row, ".retake_time_number"), QString::number(value));
    if (bw_table_widget *table = individual_pass_category.pass_category_table)
        if (QTableWidgetItem *cell = table->item(row, time_column))
            cell->setText(QString::number(value));
}

// Takes edits made in the table's own items. It compares all the levels' ticks with the stored
// record whatever cell was changed, then goes on to the text only for the description column.
void bw_page_content::ic_result_pass_cat_slot(int row, int column)
{
    bw_table_widget *table = individual_pass_category.pass_category_table;
    if (filling_widgets || !table || shown_record < 0 || shown_record >= content_list.size())
        return;
    const bw_string record = current_record(content_list.bwid(shown_record));
    for (int level = 0; level < levels; ++level) {
        const QTableWidgetItem *tick = table->item(level, pass_column);
        if (!tick)
            continue;
        const QString tag = level_tag(level, ".pass");
        // Only a stored 1 counts as a pass; an empty or missing field reads as 0, the same as
        // unticked.
        const bool stored_pass = record.get_int(tag, 0) == 1;
        const bool ticked = tick->checkState() == Qt::Checked;
        // A tick that agrees with the record passes the stored text itself, not "0" or "1". With
        // an empty field and no tick, "0" would look like a change, while the empty text lets
        // queue_field withdraw an earlier one, unless a save on its way alters the value.
        if (ticked && !stored_pass)
            individual_text_change(tag, QStringLiteral("1"));
        else if (!ticked && stored_pass)
            individual_text_change(tag, QStringLiteral("0"));
        else
            individual_text_change(tag, record.get_string(tag));
    }
    if (column != description_column)
        return;
    QTableWidgetItem *cell = table->item(row, description_column);
    if (!cell)
        return;
    // Trimmed, with inner runs of spaces and line breaks made single spaces, before the markup
    // check, so the text checked is the text queued.
    const QString text = cell->text().simplified();
    const QString tag = level_tag(row, ".result_description");
    // The description goes into a tagged message: markup is refused. Told
    // beside the table, not in the message window, which would take the keys
    // typed into the next cell; the cell keeps the text for correcting.
    if (refuse_markup(text, QStringLiteral("pass_category_name_field"), table))
        return;
    individual_text_change(tag, text);
}
