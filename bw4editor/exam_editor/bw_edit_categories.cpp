/*
 * Shows the categories held under the bwcats tag of an exam record, both as table rows and as tick
 * boxes for the screens selected in the tree, and turns the user's edits into changes to that
 * record. Display runs from record text to table to tick boxes; edits run the other way, from a
 * slot through queue_content_change with a dotted tag. A click on a cell opens the editor whose
 * slot later writes the value. Programmatic changes to widgets would fire the same slots, so they
 * are muted by setting filling or, in the full redraw, by disconnecting the signal. A
 * shown_version of -1 stands for the editable content_record; other numbers are looked up with
 * find_version.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>

#include "bw4editor/widgets/bw_refusal.h"

namespace {

constexpr int close_editor_ms = 250;
constexpr int force_max = 10000;
const QString bc = QStringLiteral("bwcats");
// The tooltips for the category types share one setting. Splitting drops this marker, so text
// before the first marker becomes entry 0.
const QString tip_separator = QStringLiteral("<qt>");

// The new item has no owner until the caller hands it to setItem, which gives it to the table and
// deletes the item it replaces.
QTableWidgetItem *cell(const QString &text, Qt::ItemFlags flags, Qt::Alignment align, const QString &tip = QString())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    item->setFlags(flags);
    if (!tip.isEmpty())
        item->setToolTip(tip);
    return item;
}

// Gives an empty string for an index outside the list, so an unknown type number in a record shows
// as a blank cell. The index stays a long long until the range check has passed, because narrowing
// it first could turn a huge number into a valid position.
QString at(const QStringList &list, long long index)
{
    return index >= 0 && index < list.size() ? list.at(int(index)) : QString();
}

constexpr Qt::ItemFlags text_flags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;

}  // namespace

// Collects the ids of the direct children of the first top-level item, in tree order. An empty
// result can mean either no tree or no screens, so callers that filter by it must tell these apart
// themselves.
QStringList bw_edit::next_version_screen_ids() const
{
    QStringList ids;
    if (!tree || tree->topLevelItemCount() == 0)
        return ids;
    QTreeWidgetItem *top = tree->topLevelItem(0);
    for (int i = 0; i < top->childCount(); ++i) {
        if (auto *child = dynamic_cast<bw_tree_item *>(top->child(i)))
            ids.append(child->id);
    }
    return ids;
}

// Redraws the whole table from record_text, then the tick boxes from the same text so that the two
// agree. Row n takes entry n of cat_list. The row count is not changed here, so ids past the last
// row are not displayed, and spare rows become empty slots for new categories.
void bw_edit::display_categories(QString record_text, bool scroll_to_top)
{
    if (!tree || !categories_table)
        return;
    const bool locked = rules_locked();
    const QStringList screens = next_version_screen_ids();
    const bw_string cats(bw_string(record_text).get_string(bc));
    const QStringList ids = cats.get_string(QStringLiteral("cat_list")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The categories shown anew hold no refused text.
    bw_refusal::clear(categories_table);
    categories_table->clearContents();
    // Rows are filled by logical index while the user may have dragged them into another visual
    // order, so the saved header layout goes back first. That state carries its own movable
    // setting, which is why setSectionsMovable has to follow.
    categories_table->verticalHeader()->restoreState(categories_header_state);
    categories_table->verticalHeader()->setSectionsMovable(!locked);
    // Each setItem below emits cellChanged, which would otherwise be taken for typing. The early
    // return lies above this line, so a disconnect is matched by the connect at the end and the
    // slot is not connected twice.
    disconnect(categories_table.data(), &QTableWidget::cellChanged, this, &bw_edit::category_text_changed);
    if (scroll_to_top)
        categories_table->scrollToTop();
    const QStringList types = spec_list(QStringLiteral("category_types"));
    const QStringList tips = settings.get_string(QStringLiteral("category_types_tooltips")).split(tip_separator);
    auto text = [this](const char *key) { return settings.get_string(QLatin1String(key)); };
    const Qt::ItemFlags none = Qt::NoItemFlags;
    int row = 0;
    for (; row < ids.size() && row < categories_table->rowCount(); ++row) {
        const bw_string category(cats.get_string(ids.at(row)));
        const long long t = category.get_int(QStringLiteral("cat_type"), 0);
        categories_table->setItem(row, 0, cell(ids.at(row), none, Qt::AlignCenter));
        // The editable flag does more than allow typing: categories_cell_clicked uses it to tell a
        // row in use from an empty one. A locked row is left ticked but neither checkable nor
        // editable.
        QTableWidgetItem *name = cell(category.get_string(QStringLiteral("cat_name")),
                                      locked ? Qt::ItemIsEnabled
                                             : (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEditable),
                                      Qt::AlignVCenter);
        name->setCheckState(Qt::Checked);
        categories_table->setItem(row, 1, name);
        categories_table->setItem(row, 2, cell(at(types, t), locked ? none : QTableWidgetItem().flags(),
                                               Qt::AlignCenter, at(tips, t)));
        // Counts just the members that are still screens of the next version. With an s_list of
        // a,b,c and screens a and c, the cell shows 2.
        int count = 0;
        for (const QString &s : category.get_string(QStringLiteral("s_list")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            count += screens.contains(s) ? 1 : 0;
        categories_table->setItem(row, 3, cell(QString::number(count), none, Qt::AlignCenter, text("cat_number_tooltip")));
        // The type decides which of the last two cells can be used: type 0 allows both force and
        // text, type 1 text alone, type 2 force alone and type 3 neither. cat_type_edit applies
        // the same rule when the type changes, so the two must be kept in step.
        categories_table->setItem(row, 4, cell(QString::number(category.get_int(QStringLiteral("force"))),
                                               locked || t == 1 || t == 3 ? none : Qt::ItemIsEnabled, Qt::AlignCenter,
                                               text("cat_force_tooltip")));
        categories_table->setItem(row, 5, cell(category.get_string(QStringLiteral("text")),
                                               locked || t == 2 || t == 3 ? none : QTableWidgetItem().flags(),
                                               Qt::AlignVCenter, text("cat_text_tooltip")));
    }
    for (; row < categories_table->rowCount(); ++row) {
        categories_table->setItem(row, 0, cell(QString(), none, Qt::AlignCenter));
        // An empty row offers a tick box but no editable name. Ticking it is how a new category is
        // started.
        QTableWidgetItem *tick =
            cell(QString(), locked ? none : (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable), Qt::AlignVCenter);
        tick->setCheckState(Qt::Unchecked);
        categories_table->setItem(row, 1, tick);
        for (int column = 2; column < categories_table->columnCount(); ++column)
            categories_table->setItem(row, column, cell(QString(), none, Qt::AlignCenter));
    }
    connect(categories_table.data(), &QTableWidget::cellChanged, this, &bw_edit::category_text_changed);
    display_category_tick_boxes(record_text);
}

// Rebuilds the column of tick boxes, one for each listed category that has a record. They start
// unticked; update_category_selections sets them to match the current screen.
void bw_edit::display_category_tick_boxes(QString record_text)
{
    if (!categories_scroll || !categories_scroll->widget())
        return;
    auto *layout = qobject_cast<QVBoxLayout *>(categories_scroll->widget()->layout());
    if (!layout)
        return;
    // takeAt hands over the layout item but not its widget, so both need disposing of. The stretch
    // added at the end of an earlier run has no widget. The loop ends when takeAt returns null on
    // the empty layout.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old boxes live on until deleteLater takes effect, so their guarded pointers are not null
    // yet and would still be found by id.
    category_tick_boxes.clear();
    const bw_string cats(bw_string(record_text).get_string(bc));
    for (const QString &id : cats.get_string(QStringLiteral("cat_list")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const bw_string category(cats.get_string(id));
        if (category.is_empty())
            continue;
        auto *box = new bw_check_box(category.get_string(QStringLiteral("cat_name")), categories_scroll->widget(), id,
                                     Qt::Unchecked);
        connect(box, &bw_check_box::state_value_changed, this, &bw_edit::category_tick_box_slot);
        category_tick_boxes.append(box);
        layout->addWidget(box);
    }
    // The stretch takes up the spare height, which keeps the boxes together at the top.
    layout->addStretch();
}

// Closes open cell editors, finds the id of the clicked row and colours that category's screens in
// the tree. This much works for older versions too; opening an editor or adding and removing
// categories needs shown_version to be -1.
void bw_edit::categories_cell_clicked(int row, int column)
{
    if (!categories_table)
        return;
    remove_all_cell_widgets();
    const QString id = clicked_record_id(categories_table, row, column, QStringLiteral("cat"));
    if (id.isEmpty())
        return;
    QTableWidgetItem *clicked = categories_table->item(row, column);
    display_selected_category_screens(id);
    if (shown_version != -1)
        return;
    const QStringList types = spec_list(QStringLiteral("category_types"));
    const QStringList tips = settings.get_string(QStringLiteral("category_types_tooltips")).split(tip_separator);
    auto text = [this](const char *key) { return settings.get_string(QLatin1String(key)); };
    switch (column) {
    case 2: {
        QList<std::pair<QString, QString>> entries;
        // The entry's data is its position in the list, as text. cat_type_edit reads it back as s
        // and stores it as cat_type, so reordering category_types would change the meaning of
        // saved records.
        for (int i = 0; i < types.size(); ++i)
            entries.append({types.at(i), QString::number(i)});
        QComboBox *combo = open_cell_combo(categories_table, category_type_combo, row, column, entries, id, false);
        connect(combo, &QComboBox::currentIndexChanged, this, &bw_edit::cat_type_edit);
        combo_popup(combo);
        break;
    }
    case 4:
        connect(open_cell_spin(categories_table, category_force_spin, row, column, 0, force_max, id),
                &QSpinBox::valueChanged, this, &bw_edit::cat_force_select_edit);
        break;
    case 1: {
        const bool was_filling = filling;
        const bool ticked = clicked->checkState() != Qt::Unchecked;
        const bool editable = clicked->flags().testFlag(Qt::ItemIsEditable);
        // The tick and the editable flag together show what the click did. Ticked but not yet
        // editable means an empty row was just ticked; unticked but still editable means a used
        // row was just cleared; ticked and editable is a plain click on the name. A locked row is
        // also ticked and not editable, and the checkable test keeps it from being taken for a new
        // category.
        if (ticked && clicked->flags().testFlag(Qt::ItemIsUserCheckable) && !editable) {
            // Changing the item's text and flags emits cellChanged, which category_text_changed
            // would queue as typing. The earlier value is put back afterwards, not a plain false,
            // in case a caller had already set filling.
            filling = true;
            const QString name = text("category_default_name");
            clicked->setText(name);
            clicked->setFlags(text_flags | Qt::ItemIsUserCheckable);
            categories_table->setItem(row, 2, cell(at(types, 0), Qt::ItemIsEnabled, Qt::AlignCenter, at(tips, 0)));
            categories_table->setItem(row, 3, cell(QStringLiteral("0"), Qt::NoItemFlags, Qt::AlignCenter,
                                                   text("cat_number_tooltip")));
            categories_table->setItem(row, 4, cell(QStringLiteral("0"), Qt::ItemIsEnabled, Qt::AlignCenter,
                                                   text("cat_force_tooltip")));
            categories_table->setItem(row, 5, cell(QString(), text_flags, Qt::AlignVCenter, text("cat_text_tooltip")));
            filling = was_filling;
            // The whole category is queued as one change with its starting values, matching the
            // cells just filled in. Its place in cat_list is left to read_in_category_order below.
            queue_content_change(bc + QLatin1Char('.') + id,
                                 QStringLiteral("<cat_name>") + name
                                     + QStringLiteral("</cat_name><force>0</force><cat_type>0</cat_type>"
                                                      "<s_list></s_list><text></text>"));
        } else if (!ticked && editable) {
            filling = true;
            clicked->setText(QString());
            clicked->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            for (int c = 2; c < categories_table->columnCount(); ++c)
                categories_table->setItem(row, c, cell(QString(), Qt::NoItemFlags, Qt::AlignCenter));
            filling = was_filling;
            // Removal works on a copy of the whole category block and queues the block again
            // without this category.
            bw_string cats(content_record.get_string(bc));
            cats.remove(id);
            queue_content_change(bc, cats.text);
        }
        // This has to come after filling is restored, since it does nothing while filling is set.
        // It brings cat_list into line with the ticks, and a click that changed none of them
        // queues nothing.
        read_in_category_order();
        break;
    }
    default:
        break;
    }
}

// Handles typing in the name and text columns; the type and force cells have their own slots. The
// id in column 0 supplies the tag, so a row without that item is ignored.
void bw_edit::category_text_changed(int row, int column)
{
    if (filling || read_only || !categories_table || (column != 1 && column != 5))
        return;
    QTableWidgetItem *changed = categories_table->item(row, column);
    QTableWidgetItem *id = categories_table->item(row, 0);
    if (!changed || !id)
        return;
    // Trims the ends and reduces inner runs of white space to one space, so "  Unit   1 " is
    // stored as "Unit 1".
    const QString typed = changed->text().simplified();
    const QString tag = bc + QLatin1Char('.') + id->text() + (column == 1 ? QStringLiteral(".cat_name")
                                                                          : QStringLiteral(".text"));
    // cellChanged also fires for a change of tick or flags. Comparing with the record keeps those
    // from being queued as a new text.
    if (typed_text_refused(typed, categories_table, QStringLiteral("category_angle_brackets_warning"))
        || typed == content_record.get_string(tag))
        return;
    queue_content_change(tag, typed);
}

// Stores the type chosen in the cell's combo box, then updates the row to suit it without
// redrawing the table.
void bw_edit::cat_type_edit(int selection)
{
    if (filling || read_only || !categories_table || category_type_combo.row < 0 || !category_type_combo.combo)
        return;
    const QVariant data = category_type_combo.combo->itemData(selection, Qt::UserRole);
    if (data.isValid()) {
        const bw_string choice(data.toString());
        const QString s = choice.get_string(QStringLiteral("s"));
        queue_content_change(bc + QLatin1Char('.') + choice.get_string(QStringLiteral("bwid")) + QStringLiteral(".cat_type"), s);
        const int row = category_type_combo.row;
        // This emits cellChanged before filling is set, which does no harm because
        // category_text_changed ignores the type column.
        if (QTableWidgetItem *type = categories_table->item(row, category_type_combo.column))
            type->setText(category_type_combo.combo->itemText(selection));
        QTableWidgetItem *force = categories_table->item(row, 4);
        QTableWidgetItem *words = categories_table->item(row, 5);
        const bool was_filling = filling;
        // Changing the flags of the text cell emits cellChanged for column 5, which
        // category_text_changed does listen to.
        filling = true;
        if (force)
            force->setFlags(s == QLatin1String("1") || s == QLatin1String("3") ? Qt::NoItemFlags : Qt::ItemIsEnabled);
        if (words)
            words->setFlags(s == QLatin1String("2") || s == QLatin1String("3") ? Qt::NoItemFlags : text_flags);
        filling = was_filling;
    }
    // The combo box is still emitting the signal that led here, so it is removed later from the
    // event loop. The short delay also leaves the choice visible for a moment.
    QTimer::singleShot(close_editor_ms, this, &bw_edit::remove_all_cell_widgets);
}

// Runs on each change of the spin box value, so stepping from 0 to 3 queues 1, 2 and 3 in turn.
// The editor stays open, and the cell beneath is kept up to date for when it closes.
void bw_edit::cat_force_select_edit(int value)
{
    if (filling || read_only || !categories_table || category_force_spin.row < 0)
        return;
    queue_content_change(bc + QLatin1Char('.') + category_force_spin.id + QStringLiteral(".force"), QString::number(value));
    if (QTableWidgetItem *force = categories_table->item(category_force_spin.row, category_force_spin.column))
        force->setText(QString::number(value));
}

// Rebuilds cat_list from the table and the list already in the record. It queues a change when the
// result differs, so dragging a row away and back leaves the list as it was.
void bw_edit::read_in_category_order()
{
    if (filling || read_only || !categories_table)
        return;
    const QString list =
        ticked_order(categories_table, content_record.get_string(QStringLiteral("bwcats.cat_list"))).join(QLatin1Char(','));
    if (list != content_record.get_string(QStringLiteral("bwcats.cat_list")))
        queue_content_change(QStringLiteral("bwcats.cat_list"), list);
}

// The positions given by the signal are not needed, because the whole order is read again from the
// table.
void bw_edit::category_row_moved(int, int, int)
{
    read_in_category_order();
}

// Sets the tick boxes to show which categories contain the tree's current screen. Where several
// screens are selected, the ticks reflect the current one, though category_tick_box_slot applies a
// change to the whole selection.
void bw_edit::update_category_selections()
{
    auto *item = tree ? dynamic_cast<bw_tree_item *>(tree->currentItem()) : nullptr;
    if (!item || (item->kind != ti_current_screen && item->kind != ti_old_screen))
        return;
    // Put back what was found: a read-only display keeps its slots silent.
    const bool was_filling = filling;
    filling = true;
    bw_string cats;
    // The number -1 marks a screen of the editable record. Screens of other versions are read from
    // that version's own record, with the boxes disabled because their membership is just for
    // display.
    if (item->number == -1) {
        cats = bw_string(content_record.get_string(bc));
        for (const QPointer<bw_check_box> &box : category_tick_boxes) {
            if (box)
                box->setEnabled(!old_version_shown);
        }
    } else {
        s_screen_list *version = find_version(item->number);
        if (!version) {
            // filling must be restored on this way out as well, or the slots that test it would
            // stay silent.
            filling = was_filling;
            return;
        }
        cats = bw_string(version->version_record.get_string(bc));
        for (const QPointer<bw_check_box> &box : category_tick_boxes) {
            if (box)
                box->setEnabled(false);
        }
    }
    for (const QString &id : cats.get_string(QStringLiteral("cat_list")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList members =
            bw_string(cats.get_string(id)).get_string(QStringLiteral("s_list")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QPointer<bw_check_box> &box : category_tick_boxes) {
            if (box && box->id == id) {
                // setChecked can emit the box's signal; with filling set, category_tick_box_slot
                // does not treat it as a user's choice.
                box->setChecked(members.contains(item->id));
                break;
            }
        }
    }
    filling = was_filling;
}

// Adds the selected current screens to a category, or takes them out, and queues the new s_list. A
// state of 0 means unticked. With members a,b and screens b,c selected, ticking gives a,b,c and
// unticking gives a.
void bw_edit::category_tick_box_slot(QString cat_id, int state)
{
    if (filling || !tree)
        return;
    QStringList selected;
    for (QTreeWidgetItem *i : tree->selectedItems()) {
        auto *item = dynamic_cast<bw_tree_item *>(i);
        if (item && item->kind == ti_current_screen)
            selected.append(item->id);
    }
    const bw_string category(content_record.get_string(bc + QLatin1Char('.') + cat_id));
    if (category.is_empty()) {
        settings.log_event(ls_warning, QStringLiteral("Category discovered to be empty: ") + cat_id, le_editor);
        return;
    }
    QStringList members = category.get_string(QStringLiteral("s_list")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &id : selected) {
        if (state != 0 && !members.contains(id))
            members.append(id);
        else if (state == 0)
            members.removeAll(id);
    }
    // Without a top-level item, next_version_screen_ids returns an empty list and the filter below
    // would drop every member, so this stops before anything is queued.
    if (tree->topLevelItemCount() == 0) {
        settings.log_event(ls_warning, QStringLiteral("category_tick_box_slot failed to find the top level tree item."),
                           le_editor);
        return;
    }
    const QStringList screens = next_version_screen_ids();
    // Ids of screens no longer in the next version are dropped here, so a stored list is tidied
    // the next time its box is used.
    QStringList kept;
    for (const QString &id : members) {
        if (screens.contains(id))
            kept.append(id);
    }
    queue_content_change(bc + QLatin1Char('.') + cat_id + QStringLiteral(".s_list"), kept.join(QLatin1Char(',')));
}

// Colours the screens of one category under the shown version's tree item and takes the colour off
// the others. If the version or its list cannot be found, the list is empty and the old colouring
// is simply cleared.
void bw_edit::display_selected_category_screens(QString cat_id)
{
    if (!tree)
        return;
    QTreeWidgetItem *found = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !found; ++i) {
        auto *item = dynamic_cast<bw_tree_item *>(tree->topLevelItem(i));
        if (item && item->number == shown_version)
            found = item;
    }
    if (!found)
        return;
    QString list;
    const QString tag = bc + QLatin1Char('.') + cat_id + QStringLiteral(".s_list");
    if (shown_version == -1) {
        list = content_record.get_string(tag);
    } else if (s_screen_list *version = find_version(shown_version)) {
        list = version->version_record.get_string(tag);
    }
    const QStringList members = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Colouring an item reports it changed: that must not read as a rename.
    const bool was_filling = filling;
    filling = true;
    for (int i = 0; i < found->childCount(); ++i) {
        auto *child = dynamic_cast<bw_tree_item *>(found->child(i));
        if (!child)
            continue;
        // A brush set again, even the empty one on a new item, has the tree
        // measure the row anew.
        const QBrush wanted = members.contains(child->id) ? QBrush(QColor(QStringLiteral("#ddddff"))) : QBrush();
        if (child->background(0) != wanted)
            child->setBackground(0, wanted);
    }
    filling = was_filling;
}
