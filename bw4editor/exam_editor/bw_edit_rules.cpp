/*
 * Shows the pass rules of an exam as rows of a table and turns each edit into a change queued for
 * the content record. display_pass_rules fills the table from record text; a click goes to
 * results_cell_clicked, which ticks a rule on or off or lays a combo or spin box over the cell.
 * The editors' slots then queue the new value through queue_content_change and write it into the
 * cell. The shared flag filling keeps the code's own redraws from being taken for edits, and each
 * editor struct holds the row, column and rule id it was opened for until remove_all_cell_widgets
 * resets it.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "bw4editor/widgets/bw_refusal.h"

namespace {

// A combo stays open this long after a choice before rule_choice has it taken away.
constexpr int close_editor_ms = 250;
constexpr int number_min = -2000;
constexpr int number_max = 10000;
constexpr int swatch_side = 12;
constexpr int levels = 5;
// A borrowed rule set names its lender with at least this many characters.
constexpr int borrow_length = 4;
const QString pr = QStringLiteral("pass_rules");
// What a newly ticked rule is queued with. It must agree with the cells results_cell_clicked draws
// for such a row. It has no try_again element, which display_pass_rules reads as 0, the first
// option.
const QString new_rule = QStringLiteral(
    "<rule_type>0</rule_type><level>0</level><cat>0</cat><comp>0</comp><num>0</num><text></text>");

// The flags replace the item's default ones, so a cell given Qt::NoItemFlags is greyed and
// clicked_record_id ignores clicks on it. The caller hands the item to the table, which then owns
// it.
QTableWidgetItem *centred(const QString &text, Qt::ItemFlags flags, const QString &tip = QString())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(flags);
    if (!tip.isEmpty())
        item->setToolTip(tip);
    return item;
}

// An index outside the list gives an empty string, so a stored number with no matching symbol or
// option leaves a blank cell. The comparison column relies on this, as it reads a missing number
// as -1.
QString at(const QStringList &list, long long index)
{
    return index >= 0 && index < list.size() ? list.at(int(index)) : QString();
}

// Another attempt is the station's to allow or refuse: on the personal
// database, which keeps no attempts, the cell is drawn closed and its tip
// says so, wherever the rule came from.
QTableWidgetItem *try_again_cell(const QString &shown, Qt::ItemFlags flags, const QString &tip, bool live,
                                 const QString &station_only)
{
    return centred(shown, live ? flags : Qt::NoItemFlags, live ? tip : station_only);
}

}  // namespace

// Packs a choice and the id of the record it belongs to into one string of combo data. rule_choice
// takes the two apart again, so the tags s and bwid must stay the same in both places.
QString bw_edit::choice_data(const QString &value, const QString &id)
{
    return QStringLiteral("<s>") + value + QStringLiteral("</s><bwid>") + id + QStringLiteral("</bwid>");
}

// An empty setting gives a list of one empty string, not an empty list, because split keeps empty
// parts. The position in the list is the number stored in the rule, so an empty part in the middle
// must stay.
QStringList bw_edit::spec_list(const QString &key) const
{
    return settings.get_string(key).split(QLatin1Char(','));
}

// Rules are locked in an older version, and also when they are borrowed from another exam. The
// length is what tells a lender from a filler value: "0" has one character and leaves the rules
// open, while an id of four or more locks them.
bool bw_edit::rules_locked() const
{
    return old_version_shown
           || content_record.get_string(QStringLiteral("pass_rules_borrow")).size() >= borrow_length;
}

void bw_edit::queue_content_change(const QString &tag, const QString &value)
{
    // The record keeps what was queued, so that whole elements rewritten later
    // start from the unsaved edits, not from the last station report.
    content_record.set(tag, value);
    emit add_change_to_content_record_queue(content_id, tag, value);
    // The page's gate refused it and put the page's value back: the settings
    // are drawn again from the record, once the control that asked is done
    // with its own signal (a redraw replaces the tables' cell editors).
    if (content_record.get_string(tag) == value)
        return;
    // The conditions are tested when the timer fires, not when it is set, since the user may have
    // moved to an older version or the tree may have been emptied in between. The flag filling is
    // then put back to its value from before the redraw.
    QTimer::singleShot(0, this, [this] {
        if (shown_version != -1 || !tree || tree->topLevelItemCount() == 0)
            return;
        const bool was_filling = filling;
        display_version_settings(content_record.text);
        filling = was_filling;
    });
}

// Returns true when the text must not be queued. With a field, the refusal is shown at that
// widget; without one, the message goes out through msg_display. Both ways end in the same log
// entry, and the caller has only to return.
bool bw_edit::typed_text_refused(const QString &text, QWidget *field, const QString &message_key)
{
    const QString message = settings.get_string(message_key);
    if (field) {
        if (!bw_refusal::check(field, text, message))
            return false;
    } else if (!bw_refusal::holds_angle_bracket(text)) {
        return false;
    } else {
        emit msg_display(message);
    }
    settings.log_event(ls_warning, QStringLiteral("Refused a typed text holding a tag mark: ") + text, le_editor);
    return true;
}

// Two lookups: the level gives a colour number, and the database settings give that number's
// value. With level_2.colour holding 3, the result is colour_3.value. The value comes without the
// leading #, which the callers add, and is empty when no such colour is set.
QString bw_edit::level_colour(const bw_string &pass_category, const QString &level) const
{
    const QString c = pass_category.get_string(QStringLiteral("level_") + level + QStringLiteral(".colour"));
    return db_settings.get_string(QStringLiteral("colour_") + c + QStringLiteral(".value"));
}

// An invalid colour leaves the icon fully transparent, so the entry still keeps the same indent as
// its neighbours. The rectangle is one less than the side because a one-pixel pen draws its right
// and bottom edges just outside the given size: 11 covers 12 pixels.
QIcon bw_edit::colour_swatch(const QColor &colour)
{
    QPixmap swatch(swatch_side, swatch_side);
    swatch.fill(Qt::transparent);
    if (colour.isValid()) {
        QPainter painter(&swatch);
        painter.setPen(Qt::gray);
        painter.setBrush(colour);
        painter.drawRect(0, 0, swatch_side - 1, swatch_side - 1);
    }
    return QIcon(swatch);
}

// Replaces every cell of the table from the given record text. Rules beyond the table's last row
// are not drawn; ticked_order keeps their ids in the list when the order is next queued. Category
// names come from content_record, while the rules and levels come from the text passed in.
void bw_edit::display_pass_rules(QString record_text, bool scroll_to_top)
{
    if (!rules_table)
        return;
    const bool locked = rules_locked();
    const Qt::ItemFlags on = locked ? Qt::NoItemFlags : Qt::ItemIsEnabled;
    const Qt::ItemFlags tick_flags = locked ? Qt::NoItemFlags : (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Each setItem below makes the table emit cellChanged. Left connected, the slot could take the
    // texts being drawn for typed ones and queue them. The signal is connected again at the end,
    // so a return added in between would leave typed texts unnoticed.
    disconnect(rules_table.data(), &QTableWidget::cellChanged, this, &bw_edit::rule_text_changed);
    // The rules shown anew hold no refused text.
    bw_refusal::clear(rules_table);
    rules_table->clearContents();
    // Ids are written to logical rows in the order of rule_list, so places left over from earlier
    // dragging would show them in the wrong order. The stored header state is put back for that
    // reason.
    rules_table->verticalHeader()->restoreState(rules_header_state);
    // Set after restoreState, because the restored state carries its own setting for whether
    // sections can be moved.
    rules_table->verticalHeader()->setSectionsMovable(!locked);

    const bw_string record(record_text);
    const bw_string rules(record.get_string(pr));
    const QStringList ids = rules.get_string(QStringLiteral("rule_list")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (scroll_to_top)
        rules_table->scrollToTop();
    const bw_string pass_category(record.get_string(QStringLiteral("pass_category")));
    const QStringList symbols = spec_list(QStringLiteral("rule_comp_symbols"));
    const QStringList comp_tips = spec_list(QStringLiteral("rule_comp_tooltips"));
    const QStringList options = spec_list(QStringLiteral("rule_try_again_options"));
    const QStringList option_tips = spec_list(QStringLiteral("rule_try_again_tooltips"));
    // Each text read once: the settings are a long record, read from its start at every look.
    QHash<const char *, QString> texts;
    // The cache is keyed by the address of the key, not by its characters, so it is meant for
    // string literals, which live as long as the program. The same word at two addresses would
    // merely be read twice.
    auto text = [this, &texts](const char *key) {
        auto found = texts.constFind(key);
        if (found == texts.constEnd())
            found = texts.insert(key, settings.get_string(QLatin1String(key)));
        return *found;
    };

    int row = 0;
    for (; row < ids.size() && row < rules_table->rowCount(); ++row) {
        const QString &id = ids.at(row);
        const bw_string rule(rules.get_string(id));
        rules_table->setItem(row, 0, centred(id, Qt::NoItemFlags));
        QTableWidgetItem *tick = centred(text("rule_if"), tick_flags, text("rule_if_tooltip"));
        tick->setCheckState(Qt::Checked);
        rules_table->setItem(row, 1, tick);
        // Only the value 1 is shown as a score; a missing type or another number shows as a
        // percentage.
        rules_table->setItem(row, 2, centred(text(rule.get_int(QStringLiteral("rule_type")) == 1 ? "rule_score"
                                                                                                 : "rule_percentage"),
                                             on, text("rule_type_tooltip")));
        rules_table->setItem(row, 3, centred(text("rule_in"), on));
        const QString cat = rule.get_string(QStringLiteral("cat"));
        QTableWidgetItem *cat_item = nullptr;
        if (cat == QLatin1String("0")) {
            cat_item = centred(text("rule_all_categories"), on, text("rule_cat_tooltip"));
        } else {
            const QString base = QStringLiteral("bwcats.") + cat;
            cat_item = centred(content_record.get_string(base + QStringLiteral(".cat_name")), on,
                               text("rule_cat_tooltip"));
            // Categories of type 2 are not offered when a rule's category is chosen, so a rule
            // that still refers to one is marked in red.
            if (content_record.get_int(base + QStringLiteral(".cat_type")) == 2)
                cat_item->setBackground(QColor(QStringLiteral("#ffaaaa")));
        }
        rules_table->setItem(row, 4, cat_item);
        // The default of -1 lies outside the list, so a rule without a comparison shows an empty
        // cell and not the first symbol, which belongs to 0.
        const long long comp = rule.get_int(QStringLiteral("comp"), -1);
        rules_table->setItem(row, 5, centred(at(symbols, comp), on, at(comp_tips, comp)));
        rules_table->setItem(row, 6, centred(rule.get_string(QStringLiteral("num")), on));
        const long long level = rule.get_int(QStringLiteral("level"));
        QTableWidgetItem *level_item = centred(QString(), on, text("rule_outcome_tooltip"));
        if (level == 0) {
            level_item->setText(text("rule_level_none_label"));
            level_item->setBackground(QColor(QStringLiteral("#ffffff")));
        } else if (level >= 1 && level <= levels) {
            const QString n = QString::number(level);
            level_item->setText(pass_category.get_string(QStringLiteral("level_") + n
                                                         + QStringLiteral(".result_description")));
            const QString v = level_colour(pass_category, n);
            if (!v.isEmpty())
                level_item->setBackground(QColor(QStringLiteral("#") + v));
        }
        rules_table->setItem(row, 7, level_item);
        const long long again = rule.get_int(QStringLiteral("try_again"), 0);
        rules_table->setItem(row, 8, try_again_cell(at(options, again), on, at(option_tips, again), live,
                                                    text("rule_try_again_station_only_tooltip")));
        // A new item is editable by default, and outside a locked table that is left so. This
        // column has no combo or spin box: its text is typed straight into the cell and reaches
        // rule_text_changed.
        auto *words = new QTableWidgetItem(rule.get_string(QStringLiteral("text")));
        words->setTextAlignment(Qt::AlignVCenter);
        words->setToolTip(text("rule_text_tooltip"));
        // The text is typed in the cell on the personal database too: a new
        // rule's text cell is editable there, and so must a saved one's be.
        if (locked)
            words->setFlags(Qt::NoItemFlags);
        rules_table->setItem(row, 9, words);
    }
    // The rows left over are blank, and in an unlocked table only their tick box can be used.
    // Their id stays empty until clicked_record_id makes one on the first click.
    for (; row < rules_table->rowCount(); ++row) {
        rules_table->setItem(row, 0, centred(QString(), Qt::NoItemFlags));
        QTableWidgetItem *tick = centred(QString(), tick_flags);
        tick->setCheckState(Qt::Unchecked);
        rules_table->setItem(row, 1, tick);
        rules_table->setItem(row, 2, centred(QString(), Qt::NoItemFlags, text("rule_type_tooltip")));
        for (int column = 3; column < rules_table->columnCount(); ++column)
            rules_table->setItem(row, column, centred(QString(), Qt::NoItemFlags));
    }
    connect(rules_table.data(), &QTableWidget::cellChanged, this, &bw_edit::rule_text_changed);
}

// Lays a combo over the cell and notes in the editor struct where it stands and for which record.
// The caller connects the signal afterwards, so choosing the starting entry here does not count as
// an edit.
QComboBox *bw_edit::open_cell_combo(QTableWidget *table, bw_table_edit_combo &editor, int row, int column,
                                    const QList<std::pair<QString, QString>> &entries, const QString &id,
                                    bool none_when_unmatched)
{
    auto *combo = new QComboBox;
    for (const auto &e : entries)
        combo->addItem(e.first, choice_data(e.second, id));
    const QString shown = table->item(row, column) ? table->item(row, column)->text() : QString();
    const int found = combo->findText(shown, Qt::MatchExactly);
    // A combo emits no change when its current entry is picked again. With no entry selected, the
    // user can therefore pick any entry, the first included, and have it queued, and a level whose
    // name is no longer offered is not passed off as none.
    combo->setCurrentIndex(found >= 0 ? found : (none_when_unmatched ? -1 : 0));
    table->setCellWidget(row, column, combo);
    editor.row = row;
    editor.column = column;
    editor.combo = combo;
    editor.id = id;
    return combo;
}

// Like open_cell_combo, this sets the starting value before the caller connects the signal. Text
// that is not a whole number starts at 0, and a value outside the range is drawn to the nearest
// limit by the spin box.
QSpinBox *bw_edit::open_cell_spin(QTableWidget *table, bw_table_edit_combo &editor, int row, int column,
                                  int minimum, int maximum, const QString &id)
{
    auto *spin = new QSpinBox;
    spin->setRange(minimum, maximum);
    bool ok = false;
    const int value = table->item(row, column) ? table->item(row, column)->text().toInt(&ok, 10) : 0;
    spin->setValue(ok ? value : 0);
    bw_open_typed_cell(table, row, column, spin);
    editor.row = row;
    editor.column = column;
    editor.spin = spin;
    editor.id = id;
    return spin;
}

// Returns the id in column 0, or an empty string for a closed or missing cell. An empty row gets
// its new id here, before anything is queued for it. The id stays in the row after unticking, so
// ticking it again uses the same one until the table is redrawn.
QString bw_edit::clicked_record_id(QTableWidget *table, int row, int column, const QString &prefix)
{
    QTableWidgetItem *cell = table->item(row, column);
    QTableWidgetItem *id_item = table->item(row, 0);
    if (!cell || cell->flags() == Qt::NoItemFlags || !id_item)
        return QString();
    if (id_item->text().isEmpty())
        id_item->setText(settings.generate_unique_id(prefix));
    return id_item->text();
}

// Old editors are removed first, so that no two cells are open at once. Column 1 adds or removes
// the whole rule; the other cases open an editor for one element. Combo columns leave the switch
// with combo and slot set and share the connect and popup at the end, while the rest return on
// their own.
void bw_edit::results_cell_clicked(int row, int column)
{
    if (filling || !rules_table)
        return;
    remove_all_cell_widgets();
    const QString id = clicked_record_id(rules_table, row, column, QStringLiteral("rule"));
    if (id.isEmpty())
        return;
    QTableWidgetItem *cell = rules_table->item(row, column);
    auto text = [this](const char *key) { return settings.get_string(QLatin1String(key)); };
    auto set = [this](int r, int c, QTableWidgetItem *item) { rules_table->setItem(r, c, item); };
    const QStringList symbols = spec_list(QStringLiteral("rule_comp_symbols"));
    const QStringList options = spec_list(QStringLiteral("rule_try_again_options"));
    QComboBox *combo = nullptr;
    void (bw_edit::*slot)(int) = nullptr;
    switch (column) {
    case 1: {
        QTableWidgetItem *type = rules_table->item(row, 2);
        if (!type)
            break;
        // The click arrives when the box already has its new state, so the state alone does not
        // show a change. The type cell still shows the old one: ticked with a closed type cell
        // means just ticked, unticked with an open one means just unticked. When the two agree, as
        // after a click beside the box, only the order is queued again.
        const bool ticked = cell->checkState() != Qt::Unchecked;
        const bool enabled = type->flags().testFlag(Qt::ItemIsEnabled);
        if (ticked && !enabled) {
            cell->setText(text("rule_if"));
            cell->setToolTip(text("rule_if_tooltip"));
            set(row, 2, centred(type->text().isEmpty() ? text("rule_percentage") : type->text(), Qt::ItemIsEnabled,
                                text("rule_type_tooltip")));
            set(row, 3, centred(text("rule_in"), Qt::ItemIsEnabled));
            set(row, 4, centred(text("rule_all_categories"), Qt::ItemIsEnabled, text("rule_cat_tooltip")));
            set(row, 5, centred(at(symbols, 0), Qt::ItemIsEnabled, at(spec_list(QStringLiteral("rule_comp_tooltips")), 0)));
            set(row, 6, centred(QStringLiteral("0"), Qt::ItemIsEnabled));
            set(row, 7, centred(text("rule_level_none_label"), Qt::ItemIsEnabled, text("rule_outcome_tooltip")));
            set(row, 8, try_again_cell(at(options, 0), Qt::ItemIsEnabled,
                                       at(spec_list(QStringLiteral("rule_try_again_tooltips")), 0), live,
                                       text("rule_try_again_station_only_tooltip")));
            auto *words = new QTableWidgetItem(QString());
            words->setTextAlignment(Qt::AlignVCenter);
            words->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
            words->setToolTip(text("rule_text_tooltip"));
            // The text cell is connected to rule_text_changed at this point, so without the flag
            // the blank cell would be queued as a typed text, before the rule itself.
            const bool was_filling = filling;
            filling = true;
            set(row, 9, words);
            filling = was_filling;
            queue_content_change(pr + QLatin1Char('.') + id, new_rule);
        } else if (!ticked && enabled) {
            cell->setText(QString());
            for (int c = 2; c <= 8; ++c)
                set(row, c, centred(QString(), Qt::NoItemFlags));
            if (QTableWidgetItem *words = rules_table->item(row, 9)) {
                const bool was_filling = filling;
                filling = true;
                words->setText(QString());
                words->setFlags(Qt::NoItemFlags);
                filling = was_filling;
            }
            // Taking out a rule means sending the whole pass_rules element without it. The copy
            // comes from content_record, so edits to other rules that are still unsaved go along
            // with it.
            bw_string rules(content_record.get_string(pr));
            rules.remove(id);
            queue_content_change(pr, rules.text);
        }
        // Comes after the rule has been added or removed, so the list is built on a record that
        // already has the change. An unticked rule drops out because its row is still in the table
        // but has no tick.
        read_in_rule_order();
        return;
    }
    case 2:
        combo = open_cell_combo(rules_table, rule_type_combo, row, column,
                                {{text("rule_percentage"), QStringLiteral("0")}, {text("rule_score"), QStringLiteral("1")}},
                                id, false);
        slot = &bw_edit::rule_type_edit;
        break;
    case 4: {
        // The fixed entry 0 comes first, so a rule whose category name is no longer found opens on
        // all categories.
        QList<std::pair<QString, QString>> entries{{text("rule_all_categories"), QStringLiteral("0")}};
        const bw_string cats(content_record.get_string(QStringLiteral("bwcats")));
        for (const QString &cat : cats.get_string(QStringLiteral("cat_list")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const bw_string category(cats.get_string(cat));
            if (category.get_int(QStringLiteral("cat_type")) != 2)
                entries.append({category.get_string(QStringLiteral("cat_name")), cat});
        }
        combo = open_cell_combo(rules_table, rule_category_combo, row, column, entries, id, false);
        slot = &bw_edit::rule_category_edit;
        break;
    }
    case 5: {
        QList<std::pair<QString, QString>> entries;
        // The position in the setting is the value stored: the third symbol is queued as 2, and
        // display_pass_rules reads it back with the same index.
        for (int i = 0; i < symbols.size(); ++i)
            entries.append({symbols.at(i), QString::number(i)});
        combo = open_cell_combo(rules_table, rule_comparison_combo, row, column, entries, id, false);
        slot = &bw_edit::rule_comparison_edit;
        break;
    }
    case 6:
        // The spin box queues at each change and has no list to pop up, so this case returns by
        // itself. It stays open until the next click or another call of remove_all_cell_widgets.
        connect(open_cell_spin(rules_table, rule_number_spin, row, column, number_min, number_max, id),
                &QSpinBox::valueChanged, this, &bw_edit::rule_number_edit);
        return;
    case 7: {
        const bw_string pass_category(content_record.get_string(QStringLiteral("pass_category")));
        QList<std::pair<QString, QString>> entries{{text("rule_level_none_label"), QStringLiteral("0")}};
        // Runs in step with entries: both begin with the none entry and both skip a level without
        // a name, so index i means the same level in each. A new entry must be added to both or
        // the swatches shift.
        QList<QColor> colours{QColor(Qt::white)};
        for (int n = 1; n <= levels; ++n) {
            const QString level = QString::number(n);
            const QString name = pass_category.get_string(QStringLiteral("level_") + level
                                                          + QStringLiteral(".result_description"));
            if (name.isEmpty())
                continue;
            entries.append({name, level});
            const QString c = QString::number(
                pass_category.get_int(QStringLiteral("level_") + level + QStringLiteral(".colour")));
            colours.append(QColor(QStringLiteral("#")
                                  + db_settings.get_string(QStringLiteral("colour_") + c + QStringLiteral(".value"))));
        }
        combo = open_cell_combo(rules_table, rule_level_combo, row, column, entries, id, true);
        for (int i = 0; i < colours.size(); ++i)
            combo->setItemIcon(i, colour_swatch(colours.at(i)));
        slot = &bw_edit::rule_level_edit;
        break;
    }
    case 8: {
        if (!live)
            return;
        QList<std::pair<QString, QString>> entries;
        for (int i = 0; i < options.size(); ++i)
            entries.append({options.at(i), QString::number(i)});
        combo = open_cell_combo(rules_table, rule_try_again_combo, row, column, entries, id, false);
        slot = &bw_edit::rule_try_again_edit;
        break;
    }
    default:
        return;
    }
    // Connected only now, after the starting entry was set, so that opening the editor queues
    // nothing.
    connect(combo, &QComboBox::currentIndexChanged, this, slot);
    combo_popup(combo);
}

// The common path of the combo slots. For a choice holding s 2 and bwid rule7 with the field comp,
// it queues pass_rules.rule7.comp as 2. The id comes from the combo's data and the cell from the
// editor struct, whose row of -1 marks it as closed.
void bw_edit::rule_choice(bw_table_edit_combo &editor, int selection, const char *field)
{
    if (filling || read_only || !rules_table || editor.row < 0 || !editor.combo)
        return;
    // A selection of -1 has no data, so nothing is queued and the editor is merely closed.
    const QVariant data = editor.combo->itemData(selection, Qt::UserRole);
    if (data.isValid()) {
        const bw_string choice(data.toString());
        const QString value = choice.get_string(QStringLiteral("s"));
        const QString id = choice.get_string(QStringLiteral("bwid"));
        queue_content_change(pr + QLatin1Char('.') + id + QLatin1Char('.') + QLatin1String(field), value);
        if (QTableWidgetItem *cell = rules_table->item(editor.row, editor.column)) {
            const QString chosen = editor.combo->itemText(selection);
            cell->setText(chosen);
            auto tip = [&](const char *names, const char *tips) {
                // The tip is found by the place of the chosen text in the list of names, which
                // works only while the two settings list their parts in the same order. A shorter
                // list of tips leaves the old tip standing.
                const int i = int(spec_list(QLatin1String(names)).indexOf(chosen));
                const QStringList list = spec_list(QLatin1String(tips));
                if (i >= 0 && i < list.size())
                    cell->setToolTip(list.at(i));
            };
            if (editor.column == 5)
                tip("rule_comp_symbols", "rule_comp_tooltips");
            else if (editor.column == 8)
                tip("rule_try_again_options", "rule_try_again_tooltips");
            else if (editor.column == 7) {
                // Entry 0 is the none level, which has no colour of its own and so gets white, as
                // in display_pass_rules. For the other entries the stored value, not the position,
                // names the level, because levels without a name are left out of the combo.
                if (selection == 0) {
                    cell->setBackground(QColor(QStringLiteral("#ffffff")));
                } else {
                    const QString v = level_colour(bw_string(content_record.get_string(QStringLiteral("pass_category"))), value);
                    if (!v.isEmpty())
                        cell->setBackground(QColor(QStringLiteral("#") + v));
                }
            }
        }
    }
    QTimer::singleShot(close_editor_ms, this, &bw_edit::remove_all_cell_widgets);
}

// This slot and the four after it differ only in the editor and the element name they pass to
// rule_choice. The element names must match those display_pass_rules reads.
void bw_edit::rule_type_edit(int selection)
{
    rule_choice(rule_type_combo, selection, "rule_type");
}

void bw_edit::rule_category_edit(int selection)
{
    rule_choice(rule_category_combo, selection, "cat");
}

void bw_edit::rule_comparison_edit(int selection)
{
    rule_choice(rule_comparison_combo, selection, "comp");
}

void bw_edit::rule_try_again_edit(int selection)
{
    rule_choice(rule_try_again_combo, selection, "try_again");
}

void bw_edit::rule_level_edit(int selection)
{
    rule_choice(rule_level_combo, selection, "level");
}

// Called for each step of the spin box. The cell under it is updated as well, so the right number
// is there once the editor is gone.
void bw_edit::rule_number_edit(int value)
{
    if (filling || read_only || !rules_table || rule_number_spin.row < 0)
        return;
    queue_content_change(pr + QLatin1Char('.') + rule_number_spin.id + QStringLiteral(".num"), QString::number(value));
    if (QTableWidgetItem *cell = rules_table->item(rule_number_spin.row, rule_number_spin.column))
        cell->setText(QString::number(value));
}

// Reacts to column 9 alone; the changes the code makes in other columns end here. White space is
// trimmed and runs of it become one space, so "  Well   done " is queued as "Well done". A refused
// text is not queued.
void bw_edit::rule_text_changed(int row, int column)
{
    if (filling || read_only || !rules_table || column != 9)
        return;
    QTableWidgetItem *cell = rules_table->item(row, column);
    QTableWidgetItem *id = rules_table->item(row, 0);
    if (!cell || !id)
        return;
    const QString typed = cell->text().simplified();
    if (typed_text_refused(typed, rules_table, QStringLiteral("rule_text_angle_brackets_warning")))
        return;
    queue_content_change(pr + QLatin1Char('.') + id->text() + QStringLiteral(".text"), typed);
}

// Gives the ids of ticked rows in the order seen on screen. With rows a, b, c and c dragged to the
// top, the result is c, a, b; with a unticked it is c, b. Ids in the stored list that no row shows
// are added at the end.
QStringList bw_edit::ticked_order(QTableWidget *table, const QString &stored)
{
    // One empty slot for each visual place. Slots of unticked rows stay empty and are taken out
    // after the loop.
    QStringList places(table->rowCount());
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (QTableWidgetItem *id = table->item(row, 0))
            shown.append(id->text());
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem *tick = table->item(row, 1);
        QTableWidgetItem *id = table->item(row, 0);
        const int place = table->verticalHeader()->visualIndex(row);
        if (tick && id && tick->checkState() != Qt::Unchecked && place >= 0 && place < places.size())
            places[place] = id->text();
    }
    places.removeAll(QString());
    // Those the table had no row for keep their places after the shown ones.
    for (const QString &id : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Compared with all rows, ticked or not: an unticked rule must not come back from the
        // stored list. With three rows a, b, c and the stored list a,b,c,d, only d is added here.
        if (!shown.contains(id))
            places.append(id);
    }
    return places;
}

void bw_edit::read_in_rule_order()
{
    if (filling || read_only || !rules_table)
        return;
    queue_content_change(pr + QStringLiteral(".rule_list"), ticked_order(rules_table, content_record.get_string(QStringLiteral("pass_rules.rule_list"))).join(QLatin1Char(',')));
}

void bw_edit::rule_row_moved(int, int, int)
{
    read_in_rule_order();
}

// Closes the editors of both the rules and the categories table and marks their structs as unused.
// The loop leaves out the last column of each table, so a widget there is not removed.
void bw_edit::remove_all_cell_widgets()
{
    for (QTableWidget *table : {static_cast<QTableWidget *>(rules_table.data()),
                                static_cast<QTableWidget *>(categories_table.data())}) {
        if (!table)
            continue;
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column + 1 < table->columnCount(); ++column) {
                if (table->cellWidget(row, column))
                    table->removeCellWidget(row, column);
            }
        }
    }
    // The pointers are cleared because the widgets they name have been taken out of the tables,
    // and a row of -1 makes rule_choice and rule_number_edit ignore a late signal.
    for (bw_table_edit_combo *e : {&rule_type_combo, &rule_category_combo, &rule_comparison_combo, &rule_level_combo,
                                   &rule_number_spin, &rule_try_again_combo, &category_type_combo,
                                   &category_force_spin}) {
        e->combo = nullptr;
        e->spin = nullptr;
        e->row = -1;
        e->column = -1;
    }
}
