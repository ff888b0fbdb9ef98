/*
 * Brings values into a bw_object from outside its own controls: single fields, whole records and
 * pasted text. update_data writes one field and hands it to the items, menus, link markers or
 * previews that show it, with blocked set so that record_number stores nothing meanwhile.
 * taken_record cleans the text of a whole record, and paste_text turns plain lines into the
 * content that fits the object's kind. A name or answer that paste_text refuses for an angle
 * bracket stays out of the record. It waits in refused_texts, keyed by refused_name or by answer
 * row, and draw_refused_texts puts it back into its box.
 */
#include "bw4editor/scene/bw_object.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QSignalBlocker>

#include <algorithm>

#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "core/text/bw_answer_array.h"
#include "core/text/bw_bwml.h"

namespace {
// Blocks are joined by the first and the parts of a block by the second. The parts are the style
// number, a second field and then the runs, which is why change_paragraph_style skips a block with
// fewer than three.
const QString block_separator = QStringLiteral("<bwb>");
const QString run_separator = QStringLiteral("<bws>");

// Marks are stored in hundredths and shown in units.
void show_mark(QDoubleSpinBox *box, const bw_string &record, const QString &key)
{
    // A stored 250 shows as 2.5, and a missing mark as 0.
    if (box)
        box->setValue(record.get_double(key, 0.0) / 100.0);
}

void select_entry(QComboBox *menu, int index)
{
    if (menu)
        menu->setCurrentIndex(index);
}

}  // namespace

// Stores one value under its path and then refreshes only what shows it, chosen by the part before
// the first dot: position.left leads to the position branch. A path with no branch is only stored.
// also_saved writes the value to saved_record too.
void bw_object::update_data(QString path, QString value, bool also_saved)
{
    const bool was_blocked = blocked;
    blocked = true;
    const QString first = path.split(QLatin1Char('.')).first();
    record.set(path, value);
    if (also_saved)
        saved_record.set(path, value);
    const bw_string &r = record;
    auto as_int = [&r](const char *key, int fallback) {
        return int(r.get_int(QString::fromLatin1(key), fallback));
    };

    if (first == QLatin1String("position")) {
        // The items' own place and numbers take the record's at once, as a
        // typed value does: a later nudge starts from there, not from before.
        const int left = as_int("position.left", 0);
        const int top = as_int("position.top", 0);
        for (bw_scene_item *item : items()) {
            item->set_common_value(ct_left, left, false);
            item->set_common_value(ct_top, top, false);
        }
        // One changed number animates the whole place and size, since animate_change reads all
        // four from the record.
        animate_change();
    } else if (first == QLatin1String("name")) {
        if (object_type == bwob_shape)
            show_shape_name(record.get_string(QStringLiteral("name")));
    } else if (first == QLatin1String("note")) {
        if (bw_graphics_text_item *text = layout_text())
            text->set_note(as_int("note", 0));
    } else if (first == QLatin1String("bwml")) {
        const QString bwml = record.get_string(QStringLiteral("bwml"));
        for (bw_scene_item *item : items())
            if (bw_graphics_text_item *text = item->as_text())
                text->set_bwml(bwml);
    } else if (first == QLatin1String("background_style")) {
        const int number = as_int("background_style", 0);
        for (bw_scene_item *item : items())
            if (bw_graphics_text_item *text = item->as_text())
                text->change_to_background_style(number);
    } else if (first == QLatin1String("style")) {
        const int number = as_int("style", 0);
        for (bw_scene_item *item : items())
            item->change_to_style(number);
    } else if (first == QLatin1String("image")) {
        const QString image = record.get_string(QStringLiteral("image"));
        for (bw_scene_item *item : items())
            item->change_image(image);
    } else if (first == QLatin1String("layer") || first == QLatin1String("locked")) {
        const bool layer = first == QLatin1String("layer");
        // A missing layer counts as 1, the lowest, and a missing lock as 0.
        const int number = layer ? as_int("layer", 1) : as_int("locked", 0);
        for (bw_scene_item *item : items()) {
            if (layer)
                item->set_layer(number);
            else
                item->set_locked(number);
        }
    } else if (first == QLatin1String("hidden")) {
        const int hidden = as_int("hidden", 0);
        if (bw_scene_item *item = layout_item())
            item->set_hidden(hidden);
        // 2 takes the object out of the preview and any other value puts it back. The pointers are
        // set to null so that a later change can tell that a preview item has to be made again.
        if (hidden == 2) {
            if (preview_text_item) {
                // The scene gives up the item first, so it vanishes at once even though
                // deleteLater frees it only when the event loop runs.
                if (preview_text_item->scene())
                    preview_text_item->scene()->removeItem(preview_text_item);
                preview_text_item->deleteLater();
                preview_text_item = nullptr;
            }
            if (preview_shape_item) {
                if (preview_shape_item->scene())
                    preview_shape_item->scene()->removeItem(preview_shape_item);
                delete preview_shape_item;
                preview_shape_item = nullptr;
            }
            if (preview_drag_item) {
                if (preview_drag_item->scene())
                    preview_drag_item->scene()->removeItem(preview_drag_item);
                preview_drag_item->deleteLater();
                preview_drag_item = nullptr;
            }
        } else {
            const QString text = record.text;
            // Stays null when the preview item already exists or the kind is not one of the three
            // below, so nothing is added to the scene twice.
            QGraphicsItem *made = nullptr;
            if (object_type == bwob_text && !preview_text_item)
                made = preview_text_item = new bw_graphics_text_item(
                    this, object_id, text, style, grid_step, settings.text, false, read_only);
            else if (object_type == bwob_shape && !preview_shape_item)
                made = preview_shape_item = new bw_graphics_shape_item(
                    this, object_id, text, style.record.text, grid_step, settings.text, false,
                    read_only);
            else if (object_type == bwob_drag && !preview_drag_item)
                made = preview_drag_item = new bw_graphics_drag_item(
                    this, object_id, text, style, grid_step, settings.text, false, read_only);
            if (made && preview_scene)
                preview_scene->addItem(made);
        }
    } else if (first == QLatin1String("text_link")) {
        const QString target = record.get_string(QStringLiteral("text_link"));
        bw_scene_item *item = layout_item();
        if (item && item->text_link) {
            item->text_link->target_id = target;
            // A text link hides while its object is selected, unlike the control and display links
            // below, which show only then.
            item->text_link->show_link(selected ? false : item->show_text_links);
        }
    } else if (first == QLatin1String("control_link")) {
        if (feedback_item && feedback_item->control_link_marker) {
            feedback_item->control_link_marker->target_id =
                record.get_string(QStringLiteral("control_link"));
            feedback_item->control_link_marker->show_link(selected);
        }
    } else if (first.startsWith(QLatin1String("display_link_")) && first.length() == 14
               && first.at(13) >= QLatin1Char('0') && first.at(13) <= QLatin1Char('4')) {
        // The prefix is 13 characters long, so position 13 is the digit: display_link_3 gives
        // marker 3. Only 0 to 4 pass the test above.
        const int n = first.at(13).digitValue();
        if (feedback_item && feedback_item->display_link_markers.size() > n
            && feedback_item->display_link_markers.at(n)) {
            bw_text_link *marker = feedback_item->display_link_markers.at(n);
            marker->target_id = record.get_string(first);
            marker->show_link(selected);
        }
    } else if (first.startsWith(QLatin1String("mark_if_"))) {
        if (bw_scene_item *item = layout_item())
            show_mark(item->mark_box(first), record, first);
    } else if (first == QLatin1String("marks_array")) {
        const QString array = record.get_string(QStringLiteral("marks_array"));
        for (bw_scene_item *item : items())
            item->fill_answers(array);
    } else if (first == QLatin1String("field_type")) {
        if (edit_field_item)
            select_entry(edit_field_item->field_type_menu, as_int("field_type", 0));
    } else if (first == QLatin1String("fb_target")) {
        if (feedback_item)
            select_entry(feedback_item->target_menu, as_int("fb_target", 0));
    } else if (first == QLatin1String("fb_condition")) {
        if (feedback_item)
            select_entry(feedback_item->condition_menu, as_int("fb_condition", 1));
    } else if (first == QLatin1String("fb_mark_1") || first == QLatin1String("fb_mark_2")) {
        if (feedback_item)
            show_mark(feedback_item->mark_box(first), record, first);
    }
    blocked = was_blocked;
}

// Cleans a whole record's text and returns it, or returns an empty string if the text holds an
// object tag of its own. Angle brackets mark the record's tags, so they are dropped from the name
// and from the answers of a menu or field, while the runs of a text or drag go through stored_run.
QString bw_object::taken_record(const QString &record_text)
{
    if (record_text.contains(QStringLiteral("<bw_object")) || record_text.contains(QStringLiteral("</bw_object")))
        return QString();
    const auto without_brackets = [](QString text) {
        return text.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    };
    bw_string record(record_text);
    const QString name = record.get_string(QStringLiteral("name"));
    if (bw_refusal::holds_angle_bracket(name))
        record.set(QStringLiteral("name"), without_brackets(name));
    const e_bwob kind = e_bwob(record.get_int(QStringLiteral("otype"), 0));
    if (kind == bwob_menu || kind == bwob_field) {
        QStringList entries = record.get_string(QStringLiteral("marks_array")).split(bw_answer_array::entry_separator);
        for (QString &entry : entries) {
            QStringList parts = entry.split(bw_answer_array::mark_separator);
            // Only the answer in front of the first mark separator is cleaned; the parts after it
            // are joined back as they were. split gives at least one part, so parts[0] exists even
            // for an empty entry.
            parts[0] = without_brackets(parts.at(0));
            entry = parts.join(bw_answer_array::mark_separator);
        }
        // Written back only if the record has the field, so a record without answers is not given
        // an empty array.
        if (record.text.contains(QStringLiteral("<marks_array>")))
            record.set(QStringLiteral("marks_array"), entries.join(bw_answer_array::entry_separator));
    }
    if (kind == bwob_text || kind == bwob_drag) {
        QStringList blocks = bw_bwml::blocks(record.get_string(QStringLiteral("bwml")));
        for (QString &block : blocks) {
            const QStringList fields = bw_bwml::fields(block);
            if (fields.isEmpty())
                continue;
            QStringList runs;
            for (const QString &run : bw_bwml::runs(fields))
                runs << bw_bwml::stored_run(run);
            block = fields.at(0) + QLatin1String(bw_bwml::field_separator) + fields.at(1)
                    + QLatin1String(bw_bwml::field_separator) + runs.join(QLatin1String(bw_bwml::run_separator));
        }
        if (record.text.contains(QStringLiteral("<bwml>")))
            record.set(QStringLiteral("bwml"), bw_bwml::join_blocks(blocks));
    }
    return record.text;
}

bool bw_object::name_refused(const QString &name)
{
    QWidget *box = edit_shape_item ? edit_shape_item->name_box.data() : nullptr;
    return bw_refusal::check(box, name, settings.get_string(QStringLiteral("ob_graphic_shape.name_angle_brackets_warning")));
}

// Shows a name in the item and its box, with the default from settings in place of an empty one.
// It ends by drawing the refused texts, so a caller that accepts a new name must first take
// refused_name out of refused_texts, or the refused text would return to the box.
void bw_object::show_shape_name(const QString &name)
{
    if (!edit_shape_item)
        return;
    const QString shown = name.isEmpty() ? settings.get_string(QStringLiteral("ob_graphic_shape.name")) : name;
    edit_shape_item->show_name(shown);
    if (edit_shape_item->name_box) {
        // The default name is only shown: the box must not store it as the name.
        const QSignalBlocker quiet(edit_shape_item->name_box);
        edit_shape_item->name_box->setText(shown);
        bw_refusal::clear(edit_shape_item->name_box);
    }
    draw_refused_texts();
}

// Clears the notes only: refused_texts keeps its entries, so draw_refused_texts can bring them
// back.
void bw_object::clear_refusal_notes()
{
    for (auto typed = refused_texts.cbegin(); typed != refused_texts.cend(); ++typed) {
        QLineEdit *field = typed.key() == refused_name ? (edit_shape_item ? edit_shape_item->name_box.data() : nullptr)
                                                       : answer_line(typed.key());
        if (field)
            bw_refusal::clear(field);
    }
}

// Puts each refused text back into its line and checks it again, which brings back its note. A
// line that is not there at the moment is skipped and its entry kept.
void bw_object::draw_refused_texts()
{
    const bool was_blocked = blocked;
    blocked = true;
    for (auto typed = refused_texts.cbegin(); typed != refused_texts.cend(); ++typed) {
        QLineEdit *field = typed.key() == refused_name ? (edit_shape_item ? edit_shape_item->name_box.data() : nullptr)
                                                       : answer_line(typed.key());
        if (!field)
            continue;
        // setText moves the cursor to the end, so a line that already shows the text is left
        // alone.
        if (field->text() != typed.value()) {
            const QSignalBlocker quiet(field);
            field->setText(typed.value());
        }
        if (typed.key() == refused_name)
            name_refused(typed.value());
        else
            answer_refused(typed.key(), typed.value());
    }
    blocked = was_blocked;
}

// Gives every block of the layout text the same style number: with 4, a block made of 1, 0 and a
// run becomes 4, 0 and that run. It works on the item's bwml_text, not on the record.
void bw_object::change_paragraph_style(QString style_number)
{
    if (read_only)
        return;
    QString bwml;
    bw_graphics_text_item *text = layout_text();
    if (text)
        bwml = text->bwml_text;
    QStringList blocks = bwml.split(block_separator);
    for (QString &block : blocks) {
        QStringList parts = block.split(run_separator);
        if (parts.size() < 3)
            continue;
        parts[0] = style_number;
        block = parts.join(run_separator);
    }
    bwml = blocks.join(block_separator);
    if (text)
        text->set_bwml(bwml);
    edit_change(bwml);
}

// Replaces the object's content with plain text, in the form its kind stores. Kinds not listed
// ignore the paste, as does a read-only object.
void bw_object::paste_text(QString text)
{
    if (read_only)
        return;
    switch (object_type) {
    case bwob_text:
    case bwob_drag: {
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // All pasted lines take the paragraph style of the first existing block. With style 2, the
        // lines a and b become two blocks, each made of 2, 0 and its own run; empty lines were
        // dropped by the split.
        const QString style = record.get_string(QStringLiteral("bwml")).split(run_separator).first();
        QStringList blocks;
        for (const QString &line : lines)
            blocks.append(style + run_separator + QStringLiteral("0") + run_separator + bw_bwml::stored_run(line));
        const QString bwml = blocks.join(block_separator);
        report_change(QStringLiteral("bwml"), bwml);
        emit set_edit_point();
        record.set(QStringLiteral("bwml"), bwml);
        for (bw_scene_item *item : items())
            if (bw_graphics_text_item *text = item->as_text())
                text->set_bwml(bwml);
        break;
    }
    case bwob_shape: {
        QString name = text.trimmed();
        // A name longer than the box takes is cut to it, and the box says so
        // as it would to typing: the name kept is the one the box shows.
        const bool cut = name.size() > bw_line_edit::max_characters;
        if (cut)
            name = name.left(bw_line_edit::max_characters).trimmed();
        // A refused name goes into the box, where its note tells and it is corrected.
        if (bw_refusal::holds_angle_bracket(name)) {
            // The record keeps its earlier name, since this path returns before queue_field.
            refused_texts.insert(refused_name, name);
            draw_refused_texts();
            return;
        }
        refused_texts.remove(refused_name);
        if (queue_field(QStringLiteral("name"), name))
            show_shape_name(name);
        if (cut && edit_shape_item && edit_shape_item->name_box) {
            // The panel comes into view, so the note is seen.
            if (bw_scene_item *item = layout_item()) {
                if (!selected)
                    emit is_focussed(object_id, true);
                item->set_selected(true, true);
            }
            // Comes after show_shape_name, which clears the note on this box.
            bw_refusal::tell_limit(edit_shape_item->name_box);
        }
        break;
    }
    case bwob_menu:
    case bwob_field: {
        // A line holding an angle bracket keeps its row with no answer yet:
        // it stands in its line beside its note, as if typed there, and
        // takes its place once it is corrected. A line longer than an answer
        // row takes is cut to it, and its row says so as it would to typing:
        // the answer kept is the one the row shows. Lines past the last row
        // are not taken, and the last row says so. A blank line, whatever
        // white space it holds, is no answer and takes no row.
        const QStringList lines = bw_answer_array::pasted_lines(text);
        // These three lists count by pasted line, so an index is also its answer row. If the
        // second of three lines holds an angle bracket, the rows are the first answer, an empty
        // one and the third, and refused holds 1.
        QList<s_answer_row> rows;
        QList<int> refused;
        QList<int> cut;
        for (int n = 0; n < std::min<int>(int(lines.size()), bw_answer_array::rows); ++n) {
            QString answer = bw_answer_array::stored_answer(lines.at(n));
            if (answer.size() > bw_line_edit::max_characters) {
                answer = bw_answer_array::stored_answer(answer.left(bw_line_edit::max_characters));
                cut.append(n);
            }
            // Tested after the cut, so a bracket beyond the limit does not refuse the answer.
            if (bw_refusal::holds_angle_bracket(answer))
                refused.append(n);
            rows.append({refused.contains(n) ? QString() : answer, QStringLiteral("0")});
        }
        const QString array = bw_answer_array::written(rows);
        queue_field(QStringLiteral("marks_array"), array);
        // The paste replaces every answer, one still refused too.
        for (int n = 0; n < bw_answer_array::rows; ++n) {
            refused_texts.remove(n);
            bw_refusal::clear(answer_line(n));
        }
        // Added after the loop above, which would otherwise remove them again.
        for (int n : std::as_const(refused))
            refused_texts.insert(n, lines.at(n).trimmed());
        // The array holds refused rows as empty; draw_refused_texts below then puts their typed
        // text back, so it has to come later.
        for (bw_scene_item *item : items())
            item->fill_answers(array);
        const bool past_rows = lines.size() > rows.size();
        bw_scene_item *item = layout_item();
        // Past this point at least one row has something to tell, so told below cannot be empty
        // and min_element has an entry to return.
        if ((refused.isEmpty() && cut.isEmpty() && !past_rows) || !item)
            break;
        // The marks area comes into view, so the notes are seen.
        come_forward();
        draw_refused_texts();
        for (int n : std::as_const(cut))
            bw_refusal::tell_limit(answer_line(n));
        const QString kind = object_type == bwob_menu ? QStringLiteral("ob_graphic_menu") : QStringLiteral("ob_graphic_field");
        const QString rows_note = settings.get_string(kind + QStringLiteral(".answer_rows_limit_note"));
        if (past_rows && !rows_note.isEmpty())
            bw_refusal::tell_limit(answer_line(bw_answer_array::rows - 1),
                                   QString(rows_note).replace(QStringLiteral("__count__"), QString::number(bw_answer_array::rows)));
        // The first row that says something comes into view.
        QList<int> told = refused + cut;
        if (past_rows)
            told.append(bw_answer_array::rows - 1);
        // With row 4 refused and row 1 cut, row 1 is the one shown.
        bw_refusal::bring_into_view(answer_line(*std::min_element(told.cbegin(), told.cend())));
        break;
    }
    default:
        break;
    }
}
