// Conflicts and refused texts: a field the station changed under the
// author's waiting edit is told where it stands and settled at the save; a
// typed text no save may send holds every save until it is corrected.
#include "bw4editor/exam_editor/bw_edit.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QSpinBox>

#include "bw4editor/widgets/bw_conflict_note.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_scene_item.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "core/text/bw_answer_array.h"
#include "core/text/bw_bwml.h"

namespace {

// The first and the last of these are whole tags of the screen's own fields. The three between
// them are the part after an object's id, as object_field gives it, so they are compared with that
// part and not with a whole tag.
const QString screen_name_tag = QStringLiteral("screen_id");
const QString answers_field = QStringLiteral("marks_array");
const QString name_field = QStringLiteral("name");
const QString place_field = QStringLiteral("position");
const QString results_order_tag = QStringLiteral("results_text_list");
// Beyond this length a value is told without being quoted.
constexpr qsizetype most_quoted = 80;

// The field of an object's tag ("bw_object-1.name" gives "name").
QString object_field(const QString &tag)
{
    // Everything after the first dot is kept, so "bw_object-1.position.left" gives
    // "position.left". A tag without a dot gives an empty string, and field_words relies on that
    // to tell a screen's own field from an object's.
    return tag.section(QLatin1Char('.'), 1);
}


// Matches the place as a whole. One side of it, such as "bw_object-1.position.left", fails the
// test and goes through the ordinary object fields of value_words.
bool is_place(const QString &tag)
{
    return tag.startsWith(QLatin1String(bw_screen::object_prefix)) && object_field(tag) == place_field;
}

// A menu's entry by the value it stores, as the menu shows it.
QString menu_words(const QComboBox *menu, const QString &value)
{
    // With no menu, or a value the menu does not list, the stored value itself is returned, so an
    // unknown entry is still told as something.
    const int index = menu ? menu->findData(value) : -1;
    return index >= 0 ? menu->itemText(index) : value;
}

QString tick_words(const bw_string &settings, bool ticked)
{
    return settings.get_string(ticked ? QStringLiteral("screen_conflicts.ticked")
                                      : QStringLiteral("screen_conflicts.not_ticked"));
}

// A record or a list is no text to quote, nor is a long one.
QString quoted_words(const QString &value)
{
    // An empty result tells the caller that there is nothing to quote, and value_words and
    // content_value_words hand it on as it is. A value of exactly 80 characters is still quoted;
    // one of 81 is not.
    return value.contains(QLatin1Char('<')) || value.size() > most_quoted ? QString() : value;
}

// A text's words, its start where it is long.
QString text_words(const bw_string &settings, const QString &text)
{
    // Line breaks and runs of spaces become single spaces, so the words stay on one line of a note
    // or question. A text of nothing but spaces counts as no text.
    const QString words = text.simplified();
    if (words.isEmpty())
        return settings.get_string(QStringLiteral("screen_conflicts.no_text"));
    // The length is taken after the spaces are folded: 81 characters left become the first 80 and
    // an ellipsis.
    return words.size() > most_quoted ? words.left(most_quoted) + QChar(0x2026) : words;
}

// An entry of a comma list of texts by its number; quoted when none.
QString listed_words(const bw_string &settings, const QString &key, const QString &value)
{
    bool number = false;
    // The number counts from zero, so "1" in the list "less, more" gives "more". A value that is
    // no number, or a number outside the list, falls through to the quoted value.
    const int index = value.toInt(&number);
    const QStringList names = settings.get_string(key).split(QLatin1Char(','));
    return number && index >= 0 && index < names.size() ? names.at(index).trimmed() : quoted_words(value);
}

// An object's place in numbers, never its markup; empty when it is none.
QString place_words(const bw_string &settings, const QString &value)
{
    const bw_string place(value);
    QList<QPair<QString, QString>> numbers;
    // All four sides have to read as numbers; one missing or unreadable side makes the whole
    // result empty. The parsed number is dropped after the test, and the trimmed text as stored is
    // what gets filled in.
    for (const char *side : {"left", "top", "width", "height"}) {
        const QString number = place.get_string(QLatin1String(side)).trimmed();
        bool read = false;
        number.toDouble(&read);
        if (!read)
            return QString();
        numbers.append({QStringLiteral("__%1__").arg(QLatin1String(side)), number});
    }
    return bw_string::filled(settings.get_string(QStringLiteral("screen_conflicts.place_words")), numbers);
}

// A row outside the array, -1 included, comes back as a default row instead of failing. The
// comparisons need this when one side has fewer rows than the other.
s_answer_row row_of(const QString &array, int row)
{
    return bw_answer_array::all_rows(array).value(row);
}

// Answer and mark both have to match, so a row whose mark alone was changed counts as different
// and is told as a conflict.
bool same_row(const s_answer_row &a, const s_answer_row &b)
{
    return a.answer == b.answer && a.mark == b.mark;
}

// The screen's own fields of the settings panel, by the labels it gives them.
const QHash<QString, QString> &panel_labels()
{
    // The same six tags are listed again in conflict_field, which finds their controls, and are
    // handled one by one in value_words. A field added here needs its place in those two as well,
    // or it gets a label without a control or readable value.
    static const QHash<QString, QString> labels{{QStringLiteral("min_score_limit"), QStringLiteral("ob_score_min.label")},
                                                {QStringLiteral("max_score_limit"), QStringLiteral("ob_score_max.label")},
                                                {QStringLiteral("max_selections"), QStringLiteral("ob_max_selections.label")},
                                                {QStringLiteral("screen_type"), QStringLiteral("ob_screen_type.label")},
                                                {QStringLiteral("score_max_type"), QStringLiteral("ob_score_max_type.label")},
                                                {QStringLiteral("flagged"), QStringLiteral("ob_flagged.label")}};
    return labels;
}

// A tick of an object's panel.
bool is_tick(const QString &field)
{
    return field == QLatin1String("locked") || field == QLatin1String("note") || field == QLatin1String("hidden");
}

// A number as a spin box of the screen's settings shows it; empty when the
// value is none.
QString spin_words(const QAbstractSpinBox *spin, const QString &value)
{
    // A null box or a value that is no number gives an empty string, which value_words takes as
    // the sign to go on to plain quoting. That is why it can pass the box of any tag, found or
    // not.
    bool number = false;
    const double read = value.toDouble(&number);
    if (!spin || !number)
        return QString();
    // The box's own conversion is used, so the number gets the decimals and the decimal sign the
    // author sees in the panel.
    if (const auto *decimals = qobject_cast<const QDoubleSpinBox *>(spin))
        return decimals->prefix() + decimals->textFromValue(read) + decimals->suffix();
    const auto *whole = qobject_cast<const QSpinBox *>(spin);
    if (!whole)
        return QString();
    // The locale groups thousands by itself, while a spin box does so only when asked. In an
    // English locale 1500 comes out as "1,500" and is cut back to "1500" unless the box shows
    // separators.
    QString shown = whole->locale().toString(qRound64(read));
    if (!whole->isGroupSeparatorShown())
        shown.remove(whole->locale().groupSeparator());
    return whole->prefix() + shown + whole->suffix();
}

// The kind of the object of a field; none for a screen's own field.
e_bwob kind_of(bw_screen *screen, const QString &tag)
{
    // An object that is no longer on the screen also gives bwob_none, as does a null screen, so
    // the kind cannot be used to tell a screen's field from a lost object's.
    const bw_object *object = bw_edit::field_object(screen, tag);
    return object ? object->object_type : bwob_none;
}

// The field of a conflict as the author knows it: its label, or the tag. An
// object's field is named by its kind's panel control, where that has a caption.
QString field_words(const bw_string &settings, const s_screen_conflict &conflict, e_bwob kind)
{
    // The cases run from the most special to the most general, and the first that has words wins.
    // Moving a general one up, such as the caption lookup, would hide the wordings chosen for
    // single fields.
    const QString field = object_field(conflict.tag);
    // The screen's name has no object part, so its key is built from the whole tag,
    // "screen_conflicts.screen_id"; an object's name or place uses the field, as in
    // "screen_conflicts.name".
    if (conflict.tag == screen_name_tag || field == name_field || field == place_field)
        return settings.get_string(QStringLiteral("screen_conflicts.") + (field.isEmpty() ? conflict.tag : field));
    // One side of a place (a size typed into its dialog) by its own word.
    if (field.startsWith(place_field + QLatin1Char('.'))) {
        // For "bw_object-1.position.left" the key ends in "place_parts.left". A side without words
        // of its own is not returned empty but goes on to the later cases.
        const QString side = settings.get_string(QStringLiteral("screen_conflicts.place_parts.") + field.section(QLatin1Char('.'), 1));
        if (!side.isEmpty())
            return side;
    }
    // A drag object keeps targets under the same field name, not numbered answer rows, so it is
    // left to the later cases. Rows are stored from zero and told from one: row 0 reads as 1.
    if (field == answers_field && kind != bwob_drag)
        return settings.get_string(QStringLiteral("screen_conflicts.marks_array"))
            .replace(QStringLiteral("__row__"), QString::number(conflict.row + 1));
    // The order the objects' results text menus set, in words of ours.
    if (conflict.tag == results_order_tag)
        return settings.get_string(QStringLiteral("screen_conflicts.results_text_list"));
    // A label as the panel shows it ends in a colon, which the line gives.
    if (panel_labels().contains(conflict.tag)) {
        QString label = settings.get_string(panel_labels().value(conflict.tag)).trimmed();
        if (label.endsWith(QLatin1Char(':')))
            label.chop(1);
        return label;
    }
    // A feedback's links to what it shows, by their numbers from one.
    const QString display_link = QStringLiteral("display_link_");
    if (field.startsWith(display_link))
        return bw_string::filled(settings.get_string(QStringLiteral("screen_conflicts.display_link")),
                                 {{QStringLiteral("__number__"), QString::number(field.mid(display_link.size()).toInt() + 1)}});
    // An object's field by its control's caption, else by its own words; one
    // without is read as words, never as a tag.
    if (const QString caption = bw_object::panel_caption(settings, kind, field); !caption.isEmpty())
        return caption;
    // Only the first part of the field picks the words, so "a.b" and "a.c" share those of "a". A
    // screen's own field skips this lookup, since it has no object part.
    const QString named = field.isEmpty()
                              ? QString()
                              : settings.get_string(QStringLiteral("screen_conflicts.object_fields.")
                                                    + field.section(QLatin1Char('.'), 0, 0));
    if (!named.isEmpty())
        return named;
    // The last resort when no setting names the field: "some_field.part" is read as "some field
    // part".
    return QString(field.isEmpty() ? conflict.tag : field).replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('.'), QLatin1Char(' '));
}

}  // namespace

// Looks through the screens of next_version() and gives null when there is no such version, when
// the screen is not in it, or when its guarded pointer has already gone null. Callers have to test
// the result, because a conflict or a queued change can outlive its screen.
bw_screen *bw_edit::next_screen(const QString &bwid)
{
    s_screen_list *next = next_version();
    for (const QPointer<bw_screen> &s : next ? next->screens : QList<QPointer<bw_screen> >())
        if (s && s->screen_bwid == bwid)
            return s;
    return nullptr;
}

// Decides whether a value is compared and told row by row. When the object cannot be found, or the
// screen is null, the answer is still true, so tell_replaced can tell the rows of an object that
// has gone. A drag object is excluded, because its field of the same name lists targets.
bool bw_edit::is_answer_list(bw_screen *screen, const QString &tag)
{
    if (!tag.startsWith(QLatin1String(bw_screen::object_prefix)) || object_field(tag) != answers_field)
        return false;
    const bw_object *object = field_object(screen, tag);
    return !object || object->object_type != bwob_drag;
}

// Takes a full tag or a bare object id, because the part before the first dot of an id without a
// dot is the id itself. The link, drag and results order code depends on this when it passes
// stored ids. Text that does not start with the object prefix, an empty one included, gives null.
bw_object *bw_edit::field_object(bw_screen *screen, const QString &tag)
{
    if (!screen || !tag.startsWith(QLatin1String(bw_screen::object_prefix)))
        return nullptr;
    const QString id = tag.section(QLatin1Char('.'), 0, 0);
    for (const QPointer<bw_object> &ob : screen->objects)
        if (ob && ob->object_id == id)
            return ob;
    return nullptr;
}

// Gathers the texts held back for one tag, keyed by row so that a conflict can look up its own.
// The screen's name goes under -1. On an object, the key bw_object::refused_name belongs to the
// name and all other keys to the answers, so a refused name does not show up as an answer's text.
QMap<int, QString> bw_edit::refused_texts_of(bw_screen *screen, const QString &tag)
{
    QMap<int, QString> typed;
    if (!screen)
        return typed;
    if (tag == screen_name_tag) {
        if (!screen->refused_name.isEmpty())
            typed.insert(-1, screen->refused_name);
        return typed;
    }
    const bw_object *object = field_object(screen, tag);
    if (!object)
        return typed;
    const QString field = object_field(tag);
    for (auto t = object->refused_texts.cbegin(); t != object->refused_texts.cend(); ++t)
        if ((field == name_field && t.key() == bw_object::refused_name)
            || (field == answers_field && t.key() != bw_object::refused_name))
            typed.insert(t.key(), t.value());
    return typed;
}

// Gives one side of a conflict in words: the author's or the stored one. Both sides go through the
// same steps, with the opposite value passed along so that value_words can see whether the marks
// differ.
QString bw_edit::conflict_value(bw_screen *screen, const s_screen_conflict &conflict, bool authors)
{
    if (!screen)
        return QString();
    // A refused text comes first on the author's side, because it is what stands in the field and
    // it may differ from both the queued and the live value.
    const QMap<int, QString> refused = authors ? refused_texts_of(screen, conflict.tag) : QMap<int, QString>();
    if (refused.contains(conflict.row))
        return refused.value(conflict.row);
    const QString value = authors ? authors_value(screen, conflict.tag) : screen->saved_record.get_string(conflict.tag);
    const QString other = authors ? screen->saved_record.get_string(conflict.tag) : authors_value(screen, conflict.tag);
    const QString words = value_words(screen, conflict.tag, value, conflict.row, other);
    // An empty answer row is returned as empty. Without this exception it would fall through to
    // the lines below, which look at the whole array instead of the one row.
    if (!words.isEmpty() || is_answer_list(screen, conflict.tag))
        return words;
    // Markup is never shown: a value the author cannot read is said to be one.
    return value.contains(QLatin1Char('<')) ? settings.get_string(QStringLiteral("screen_conflicts.unshown"))
                                            : text_words(settings, value);
}

QString bw_edit::picture_words(const QString &value)
{
    // A button's own faces are several pictures, each in its "cf" element.
    QStringList keys;
    if (value.contains(QLatin1Char('<'))) {
        // The back reference makes the closing tag carry the same number as the opening one, so
        // each face is matched on its own and its key is the second capture. The expression is
        // static so that it is built once.
        static const QRegularExpression face(QStringLiteral("<(cf\\d+)>([^<]*)</\\1>"));
        for (const QRegularExpressionMatch &m : face.globalMatch(value))
            keys << m.captured(2);
    } else {
        keys << value;
    }
    qsizetype size = 0;
    int count = 0;
    for (const QString &key : std::as_const(keys)) {
        // A key for which the store gives no bytes adds nothing to the size and is not counted.
        // When that is so for all keys, the value is told as no picture.
        const qsizetype bytes = bw_picture_store::bytes(&pictures, key).size();
        size += bytes;
        count += bytes > 0 ? 1 : 0;
    }
    if (count == 0)
        return settings.get_string(QStringLiteral("screen_conflicts.no_picture"));
    // The size is rounded up to units of 1024 bytes, so a tiny picture is not told as 0: 1 byte
    // gives 1, 1024 give 1 and 1025 give 2.
    return bw_string::filled(settings.get_string(count == 1 ? QStringLiteral("screen_conflicts.picture_words")
                                                            : QStringLiteral("screen_conflicts.pictures_words")),
                             {{QStringLiteral("__size__"), QString::number((size + 1023) / 1024)},
                              {QStringLiteral("__count__"), QString::number(count)}});
}

// Puts a drag object's target list into one line, its entries separated by semicolons. A shape
// that is no longer on the screen is told with the words for a lost link, so its target still
// appears in the list; a list without entries has words of its own.
QString bw_edit::drag_words(bw_screen *screen, const QString &value)
{
    // Each target by its shape's name, with its mark where it is ticked.
    QStringList targets;
    for (const QString &entry : value.split(bw_answer_array::entry_separator, Qt::SkipEmptyParts)) {
        const bw_string target(entry);
        const bw_object *shape = field_object(screen, target.get_string(QStringLiteral("sid")));
        const bool ticked = target.get_int(QStringLiteral("tg"), 0) == Qt::Checked;
        const QString mark = bw_object::mark_words(target.get_string(QStringLiteral("mk")));
        targets << bw_string::filled(settings.get_string(QStringLiteral("screen_conflicts.drag_target")),
                                     {{QStringLiteral("__target__"),
                                       shape ? object_words(shape) : settings.get_string(QStringLiteral("screen_conflicts.link_gone"))},
                                      {QStringLiteral("__mark__"), ticked && !mark.isEmpty() ? mark : tick_words(settings, false)}});
    }
    return targets.isEmpty() ? settings.get_string(QStringLiteral("screen_conflicts.no_targets")) : targets.join(QStringLiteral("; "));
}

// Turns a stored value into what the author sees in the panel. An empty result means that there
// are no fitting words: conflict_value then falls back to a general text, and tell_replaced
// chooses a sentence without the values. The opposite value is used only for an answer row, to
// decide whether its mark has to be told.
QString bw_edit::value_words(bw_screen *screen, const QString &tag, const QString &value, int row,
                             const QString &other)
{
    if (is_answer_list(screen, tag)) {
        // A mark changed alone would read the same on both sides.
        const s_answer_row told = row_of(value, row);
        const QString mark = bw_object::mark_words(told.mark);
        // With answer "Paris" on both sides and marks that differ, each side is told with its
        // mark; with equal marks the answer alone is enough. A mark that has no words is left out
        // too.
        if (told.mark == row_of(other, row).mark || mark.isEmpty())
            return told.answer;
        return bw_string::filled(settings.get_string(QStringLiteral("screen_conflicts.answer_and_mark")),
                                 {{QStringLiteral("__answer__"), told.answer}, {QStringLiteral("__mark__"), mark}});
    }
    if (is_place(tag))
        return place_words(settings, value);
    if (tag.startsWith(QLatin1String(bw_screen::object_prefix))) {
        const QString field = object_field(tag);
        // A text by its words; a picture as one, by its size, never its key.
        if (field == QLatin1String("bwml"))
            return text_words(settings, bw_bwml::plain_text(value));
        if (field == QLatin1String("image"))
            return picture_words(value);
        const QString first = field.section(QLatin1Char('.'), 0, 0);
        // These ticks are stored as Qt check states, where checked is 2, so a stored "1" reads as
        // not ticked. The content settings further down compare with "1" instead.
        if (is_tick(first))
            return tick_words(settings, value.toInt() == Qt::Checked);
        const bw_object *object = field_object(screen, tag);
        if (first == answers_field && object && object->object_type == bwob_drag)
            return drag_words(screen, value);
        // The object's own panel gets the chance to word the value before the link fields are
        // tried; an empty result means it has no words for this field and the search goes on.
        if (const QString words = object ? object->panel_words(first, value) : QString(); !words.isEmpty())
            return words;
        // A link by the object it leads to, as the screen names it.
        if (first == QLatin1String("text_link") || first == QLatin1String("control_link")
            || first.startsWith(QLatin1String("display_link_"))) {
            if (value.isEmpty())
                return settings.get_string(QStringLiteral("screen_conflicts.no_link"));
            // The value of a link is an object id, which field_object accepts as it stands. An id
            // that is set but no longer found is told as a lost link, apart from the empty value,
            // which means no link.
            const bw_object *target = field_object(screen, value);
            return target ? object_words(target) : settings.get_string(QStringLiteral("screen_conflicts.link_gone"));
        }
    }
    // The objects in the results text by their words, in its order.
    if (tag == results_order_tag) {
        QStringList objects;
        // The order is a list of object ids separated by semicolons; empty pieces are skipped, so
        // a trailing separator does not add a lost object.
        for (const QString &id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const bw_object *object = field_object(screen, id);
            objects << (object ? object_words(object) : settings.get_string(QStringLiteral("screen_conflicts.link_gone")));
        }
        return objects.isEmpty() ? settings.get_string(QStringLiteral("screen_conflicts.no_results_text"))
                                 : objects.join(QStringLiteral(", "));
    }
    // A menu's or box's value as the panel shows it.
    if (tag == QLatin1String("screen_type"))
        return menu_words(screen_type_menu, value);
    if (tag == QLatin1String("score_max_type"))
        return menu_words(score_max_type_menu, value);
    if (tag == QLatin1String("flagged"))
        return tick_words(settings, value.toInt() == Qt::Checked);
    // A tag that is not among the three looks up a null box, for which spin_words gives nothing,
    // so such a tag passes on to the quoting below.
    const QHash<QString, const QAbstractSpinBox *> spins{{QStringLiteral("min_score_limit"), min_score_spin},
                                                         {QStringLiteral("max_score_limit"), max_score_spin},
                                                         {QStringLiteral("max_selections"), max_selections_spin}};
    if (const QString shown = spin_words(spins.value(tag), value); !shown.isEmpty())
        return shown;
    return quoted_words(value);
}

// A value waiting in the queue wins over the live record, since it is what the next save would
// send. The screen must not be null; the callers here test it first.
QString bw_edit::authors_value(bw_screen *screen, const QString &tag)
{
    QString queued;
    if (bw_change_queue::queued_value(change_queue, screen->screen_bwid, tag, queued))
        return queued;
    return screen->live_record.get_string(tag);
}

// Works the conflict out afresh from the present values and keeps no state of its own, so a
// conflict falls away once both sides agree or its screen is gone. The callers use it to prune the
// list before they draw or ask.
bool bw_edit::conflict_stands(const s_screen_conflict &conflict)
{
    bw_screen *screen = next_screen(conflict.bwid);
    if (!screen)
        return false;
    // A refused text keeps the conflict standing even when the queued and stored values agree,
    // because the field still shows something different from both.
    if (refused_texts_of(screen, conflict.tag).contains(conflict.row))
        return true;
    const QString mine = authors_value(screen, conflict.tag);
    const QString theirs = screen->saved_record.get_string(conflict.tag);
    // Only the row of this conflict counts. With rows A, B here and A, C at the station, a
    // conflict on row 0 falls away and one on row 1 stands.
    if (is_answer_list(screen, conflict.tag))
        return !same_row(row_of(mine, conflict.row), row_of(theirs, conflict.row));
    return mine != theirs;
}

// Finds the control a note can be attached to. The cell is set only for a screen's name, where the
// control is the whole tree and the cell says which row. Null means that no control is at hand,
// and draw_conflicts then tries the object itself.
QWidget *bw_edit::conflict_field(bw_screen *screen, const s_screen_conflict &conflict, QModelIndex &cell)
{
    if (!screen)
        return nullptr;
    if (conflict.tag == screen_name_tag) {
        // The screens are the children of the first top item. This case stands before the test for
        // the shown screen, because the name of a screen that is not selected can be noted in the
        // tree too.
        QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
        for (int i = 0; top && i < top->childCount(); ++i)
            if (auto *item = dynamic_cast<bw_tree_item *>(top->child(i)); item && item->id == screen->screen_bwid) {
                cell = tree->indexFromItem(item);
                return tree;
            }
        return nullptr;
    }
    // The other fields show while their screen does.
    if (!screen->is_selected || shown_version != -1)
        return nullptr;
    // Same tags as in panel_labels and value_words. The map is built at each call from the present
    // control pointers.
    const QHash<QString, QWidget *> panel{{QStringLiteral("min_score_limit"), min_score_spin},
                                          {QStringLiteral("max_score_limit"), max_score_spin},
                                          {QStringLiteral("max_selections"), max_selections_spin},
                                          {QStringLiteral("screen_type"), screen_type_menu},
                                          {QStringLiteral("score_max_type"), score_max_type_menu},
                                          {QStringLiteral("flagged"), flagged_box}};
    if (panel.contains(conflict.tag))
        return panel.value(conflict.tag);
    bw_object *object = conflict_object(screen, conflict);
    if (!object)
        return nullptr;
    // The order is shown by each object's place in it.
    if (conflict.tag == results_order_tag)
        return object->layout_item() ? object->layout_item()->results_text_menu.data() : nullptr;
    if (!is_answer_list(screen, conflict.tag))
        return object->field_control(object_field(conflict.tag));
    // The rows are made with the marks area, which shows once the object is
    // chosen: its note waits there, hidden with the area.
    if (object->edit_menu_item)
        object->edit_menu_item->create_marks_area();
    if (object->edit_field_item)
        object->edit_field_item->create_marks_area();
    return object->answer_line(conflict.row);
}

// Finds the object a conflict is about. For most tags the id in the tag names it; the results
// order is a field of the screen, so there the first place where the two orders part has to choose
// an object.
bw_object *bw_edit::conflict_object(bw_screen *screen, const s_screen_conflict &conflict)
{
    if (!screen || conflict.tag != results_order_tag)
        return field_object(screen, conflict.tag);
    const QStringList mine = authors_value(screen, conflict.tag).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList theirs = screen->saved_record.get_string(conflict.tag).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // With "bw_object-1;bw_object-2;bw_object-3" here and "bw_object-1;bw_object-3;bw_object-2"
    // stored, place 0 agrees and place 1 picks bw_object-2, the author's entry. Past the end of
    // the shorter list the missing entry is empty, so the other side's object is taken. If neither
    // is on the screen, the next differing place is tried.
    for (qsizetype i = 0; i < qMax(mine.size(), theirs.size()); ++i) {
        if (mine.value(i) == theirs.value(i))
            continue;
        for (const QString &id : {mine.value(i), theirs.value(i)})
            if (bw_object *object = field_object(screen, id))
                return object;
    }
    return nullptr;
}

// Brings the notes into line with the conflicts: drops those that no longer stand, groups the rest
// by place, shows the notes, then clears the ones left over from the last drawing. It can be
// called at any time, and with an empty list it removes all notes.
void bw_edit::draw_conflicts()
{
    conflicts.removeIf([this](const s_screen_conflict &c) { return !conflict_stands(c); });
    // One note a place (a control, a cell of the tree, an object on the
    // scene), its conflicts one line each.
    struct s_note
    {
        // A note uses either the field, with a cell when the field is the tree, or the scene item.
        // The item is filled in only when no field was found.
        QWidget *field = nullptr;
        QModelIndex cell;
        QGraphicsItem *item = nullptr;
        QStringList lines;
    };
    QList<s_note> notes;
    for (const s_screen_conflict &conflict : std::as_const(conflicts)) {
        bw_screen *screen = next_screen(conflict.bwid);
        s_note at;
        at.field = conflict_field(screen, conflict, at.cell);
        // A field with no control shown is told on its object: at its name
        // box where it has one, else at the object on the scene.
        if (bw_object *object = !at.field && screen && screen->is_selected && shown_version == -1
                                    ? conflict_object(screen, conflict)
                                    : nullptr) {
            at.field = object->field_control(name_field);
            bw_scene_item *item = at.field ? nullptr : object->layout_item();
            at.item = item ? item->graphics_item() : nullptr;
        }
        // A conflict with no place to show, such as one on a screen that is not selected, gets no
        // note but stays in the list, so settle_conflicts still asks about it.
        if (!at.field && !at.item)
            continue;
        const QString line = bw_string::filled(
            settings.get_string(QStringLiteral("screen_conflicts.note")),
            {{QStringLiteral("__field__"), field_words(settings, conflict, kind_of(screen, conflict.tag))},
             {QStringLiteral("__theirs__"), conflict_value(screen, conflict, false)}});
        // All three parts have to agree for two conflicts to share a note. Fields outside the tree
        // have an invalid cell, and two invalid ones compare equal, so for instance several fields
        // told at the same name box become lines of one note.
        const auto same = std::find_if(notes.begin(), notes.end(), [&at](const s_note &n) {
            return n.field == at.field && n.item == at.item && n.cell == at.cell;
        });
        if (same != notes.end()) {
            same->lines << line;
            continue;
        }
        at.lines << line;
        notes << at;
    }
    QList<QPointer<QWidget> > told;
    QList<QPointer<QGraphicsProxyWidget> > told_items;
    const QString end = settings.get_string(QStringLiteral("screen_conflicts.note_end"));
    for (const s_note &note : std::as_const(notes)) {
        // The closing line is added once after all lines of the note, not after each conflict.
        const QString words = (note.lines + QStringList{end}).join(QLatin1Char('\n'));
        if (note.field) {
            bw_conflict_note::show(note.field, words, note.cell);
            told.append(note.field);
        } else {
            told_items.append(bw_conflict_note::show_on_item(note.item, words));
        }
    }
    // Clearing comes after showing and skips what was just shown, so a note that stays is not
    // taken away first. The guarded pointers let a control or note deleted since the last drawing
    // be passed over.
    for (const QPointer<QWidget> &field : std::as_const(conflict_fields))
        if (field && !told.contains(field))
            bw_conflict_note::clear(field);
    for (const QPointer<QGraphicsProxyWidget> &note : std::as_const(conflict_item_notes))
        if (note && !told_items.contains(note))
            bw_conflict_note::clear_on_item(note);
    // Remembered for the next drawing, which has no other record of where notes were put.
    conflict_fields = told;
    conflict_item_notes = told_items;
}

// Settles what is still in conflict before a save. True lets the save go on, with the author's or
// the station's values as chosen; false means the author cancelled and nothing was settled. With
// no conflict standing it returns true without asking.
bool bw_edit::settle_conflicts()
{
    conflicts.removeIf([this](const s_screen_conflict &c) { return !conflict_stands(c); });
    if (conflicts.isEmpty())
        return true;
    draw_conflicts();
    QStringList lines;
    for (const s_screen_conflict &conflict : std::as_const(conflicts)) {
        bw_screen *screen = next_screen(conflict.bwid);
        if (!screen)
            continue;
        // Filled in one pass: a name or value holding another placeholder's
        // words is shown as it is, never filled in its turn.
        lines << bw_string::filled(settings.get_string(QStringLiteral("screen_conflicts.line")),
                                   {{QStringLiteral("__screen__"), screen->live_record.get_string(screen_name_tag)},
                                    {QStringLiteral("__field__"), field_words(settings, conflict, kind_of(screen, conflict.tag))},
                                    {QStringLiteral("__theirs__"), conflict_value(screen, conflict, false)},
                                    {QStringLiteral("__yours__"), conflict_value(screen, conflict, true)}});
    }
    emit msg_display(QString());
    const QMessageBox::StandardButton answer = bw_question::question(
        this, question_title(),
        settings.get_string(QStringLiteral("screen_conflicts.question"))
            .replace(QStringLiteral("__fields__"), lines.join(QLatin1Char('\n'))),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    // Anything may have come under the question: what stands now is settled.
    conflicts.removeIf([this](const s_screen_conflict &c) { return !conflict_stands(c); });
    if (answer == QMessageBox::Yes) {
        // The queue is left as it is, so the author's waiting values are what gets sent;
        // forgetting the conflicts is all that keeping them takes.
        conflicts.clear();
        draw_conflicts();
        return true;
    }
    if (answer != QMessageBox::No)
        return false;
    // The station's values are kept: each field shows the stored one again,
    // and the queue no longer sends the author's.
    const QList<s_screen_conflict> dropped = std::exchange(conflicts, {});
    // The earlier state is put back at the end, not simply false, so a caller that had already set
    // the flag does not lose it halfway.
    const bool was_filling = filling;
    filling = true;
    for (const s_screen_conflict &conflict : dropped) {
        // Held by a guarded pointer and tested again before the redraw, so a screen deleted during
        // the update is not drawn.
        QPointer<bw_screen> screen = next_screen(conflict.bwid);
        if (!screen)
            continue;
        QString value = screen->saved_record.get_string(conflict.tag);
        // An answer list takes over the one row in conflict and keeps the others as they are here.
        // With live rows A, B, C, stored rows A, X, D and a conflict on row 1, the new list is A,
        // X, C.
        if (is_answer_list(screen, conflict.tag)) {
            QList<s_answer_row> rows = bw_answer_array::all_rows(screen->live_record.get_string(conflict.tag));
            rows[conflict.row] = row_of(value, conflict.row);
            value = bw_answer_array::written(rows);
        }
        // The refused text has to go along with the conflict. Left in place, it would make
        // withhold_refused hold the save over a field that now has the stored value.
        if (bw_object *object = field_object(screen, conflict.tag))
            object->refused_texts.remove(conflict.row);
        if (conflict.tag == screen_name_tag)
            screen->refused_name.clear();
        screen->update_data(conflict.tag, value, false);
        // When the value equals the stored one there is nothing left to send. In the example
        // above, A, X, C still differs from A, X, D in row 2, so the merged list is queued and the
        // author's change to that row is kept.
        if (value == screen->saved_record.get_string(conflict.tag))
            bw_change_queue::withdraw(change_queue, conflict.bwid, conflict.tag);
        else
            bw_change_queue::add(change_queue, conflict.bwid, conflict.tag, value);
        if (screen)
            draw_screen(screen);
    }
    filling = was_filling;
    draw_conflicts();
    return true;
}

// Returns true when the save has to wait for a refused text, false when no screen holds one. It
// stops at the first screen found, so the author is shown one place at a time and further ones
// come up at the next attempt.
bool bw_edit::withhold_refused()
{
    s_screen_list *next = next_version();
    for (const QPointer<bw_screen> &s : next ? next->screens : QList<QPointer<bw_screen> >()) {
        if (!s)
            continue;
        // The first object with a refused text is kept and later ones do not replace it. It stays
        // null when the screen's own name is what was refused, in which case no object is brought
        // forward.
        bw_object *holder = nullptr;
        for (const QPointer<bw_object> &ob : s->objects)
            if (ob && !ob->refused_texts.isEmpty() && !holder)
                holder = ob;
        if (!holder && s->refused_name.isEmpty())
            continue;
        // On the screen shown, the object comes forward with its panel, where
        // the text stands with its note. (Another screen is never left while
        // it holds one, so it is only named.)
        if (s->is_selected) {
            if (holder && holder->layout_item())
                holder->come_forward();
            draw_screen(s);
            bw_refusal::withhold(this);
        } else {
            emit msg_display(settings.get_string(QStringLiteral("screen_conflicts.refused_elsewhere"))
                                 .replace(QStringLiteral("__screen__"), s->live_record.get_string(screen_name_tag)));
        }
        return true;
    }
    return false;
}

// Clears away what waited for a deleted screen and tells the author if something was lost. The
// screen must still be alive during the call, as its objects and its name are read, the name last
// of all.
void bw_edit::screen_deleted(bw_screen *screen)
{
    if (!screen)
        return;
    const QString bwid = screen->screen_bwid;
    // Its saves on their way settle nothing of it.
    awaiting_answer.forget(bwid);
    // Notes whether a refused name, a refused answer or a queued change is being lost. Without one
    // of these the deletion passes without a message, even if conflicts were dropped.
    bool waited = !screen->refused_name.isEmpty();
    for (const QPointer<bw_object> &ob : screen->objects)
        waited = waited || (ob && !ob->refused_texts.isEmpty());
    // Runs from the end, so that removing an entry does not shift those still to be looked at.
    for (int i = int(change_queue.size()) - 1; i >= 0; --i) {
        if (change_queue.at(i).bwid == bwid) {
            change_queue.removeAt(i);
            waited = true;
        }
    }
    conflicts.removeIf([&bwid](const s_screen_conflict &c) { return c.bwid == bwid; });
    if (!waited)
        return;
    emit msg_display(settings.get_string(QStringLiteral("screen_conflicts.deleted"))
                         .replace(QStringLiteral("__screen__"), screen->live_record.get_string(screen_name_tag)));
}

// Names an object for the author: by its name, else by the start of its text, else by a number.
// The object must not be null, so callers choose the words for a lost object themselves.
QString bw_edit::object_words(const bw_object *object)
{
    const QString name = object->record.get_string(name_field);
    if (!name.isEmpty())
        return name;
    // A text area by its words.
    const QString text = bw_bwml::plain_text(object->record.get_string(QStringLiteral("bwml"))).simplified();
    if (!text.isEmpty())
        return text_words(settings, text);
    // Only answers are numbered: another object by its place on its screen.
    int number = object->object_number;
    if (const auto *screen = qobject_cast<const bw_screen *>(object->parent()); number < 1 && screen)
        for (qsizetype i = 0; i < screen->objects.size() && number < 1; ++i)
            if (screen->objects.at(i) == object)
                number = int(i) + 1;
    return settings.get_string(QStringLiteral("screen_conflicts.object_number"))
        .replace(QStringLiteral("__number__"), QString::number(number));
}

// Compares the objects known before with the list now in the live record, so it has to be called
// after that list was updated. For each object no longer listed it drops the queued changes,
// conflicts and refused texts.
void bw_edit::objects_deleted(bw_screen *screen, const QHash<QString, s_object_known> &listed_before)
{
    const QString bwid = screen->screen_bwid;
    const QStringList listed = bw_screen::listed_object_ids(screen->live_record.get_string(QStringLiteral("object_list")));
    for (auto before = listed_before.cbegin(); before != listed_before.cend(); ++before) {
        const QString &id = before.key();
        if (listed.contains(id))
            continue;
        // What waited of it would write fields of an object outside the list.
        const QString prefix = id + QLatin1Char('.');
        // The tags are collected first and withdrawn in a second loop, because withdrawing changes
        // the queue that the first loop walks through.
        QStringList tags;
        for (const s_change &entry : std::as_const(change_queue))
            if (entry.bwid == bwid)
                for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, bw_widget::max_tags_per_change))
                    if (tag.startsWith(prefix))
                        tags << tag;
        for (const QString &tag : std::as_const(tags))
            bw_change_queue::withdraw(change_queue, bwid, tag);
        conflicts.removeIf([&](const s_screen_conflict &c) { return c.bwid == bwid && c.tag.startsWith(prefix); });
        // Taking the texts also removes them from the screen, so the same loss is not told again
        // at a later call.
        const QMap<int, QString> refused = screen->refused_set_aside.take(id);
        // The author hears of it only if a queued change or a refused text was lost; an object
        // with nothing waiting goes without a message.
        if (!tags.isEmpty() || !refused.isEmpty())
            tell_object_gone(screen, before.value(), id, tags, refused, false);
    }
}

// Names the fields whose edits were lost with an object. Kind and words come from what was known
// of it beforehand, since looking it up on the screen could fail by now. The last argument only
// chooses between the two sentences.
void bw_edit::tell_object_gone(bw_screen *screen, const s_object_known &object, const QString &object_id,
                               const QStringList &tags, const QMap<int, QString> &refused, bool by_author)
{
    QStringList fields;
    for (const QString &tag : tags) {
        // A queued answer list covers all rows, and field_words would turn the row -1 passed here
        // into answer 0. So the list is named as a whole.
        const bool answers = object_field(tag) == answers_field && object.kind != bwob_drag;
        fields << (answers ? settings.get_string(QStringLiteral("screen_conflicts.answers"))
                           : field_words(settings, {screen->screen_bwid, tag, -1}, object.kind));
    }
    // A refused text knows its row, so an answer is told by number: key 2 gives the words for
    // answer 3. A key below zero stands for the name.
    for (auto typed = refused.cbegin(); typed != refused.cend(); ++typed) {
        const QString tag = object_id + QLatin1Char('.') + (typed.key() < 0 ? name_field : answers_field);
        fields << field_words(settings, {screen->screen_bwid, tag, typed.key()}, object.kind);
    }
    // A field can have both a queued value and a refused text, as a name may, and should be listed
    // once.
    fields.removeDuplicates();
    emit msg_display(bw_string::filled(
        settings.get_string(by_author ? QStringLiteral("screen_conflicts.object_set_aside")
                                      : QStringLiteral("screen_conflicts.object_deleted")),
        {{QStringLiteral("__object__"), object.words},
         {QStringLiteral("__screen__"), screen->live_record.get_string(screen_name_tag)},
         {QStringLiteral("__fields__"), fields.join(QStringLiteral(", "))}}));
}

// Gathers the names in use, leaving out the given screen so that it does not clash with itself. It
// takes the live names, then those in screens_awaited, which are keyed by screen id. A name may
// appear twice in the result.
QStringList bw_edit::known_screen_names(const QString &except_id)
{
    QStringList names;
    s_screen_list *next = next_version();
    for (const QPointer<bw_screen> &s : next ? next->screens : QList<QPointer<bw_screen> >())
        if (s && s->screen_bwid != except_id)
            names << s->live_record.get_string(screen_name_tag);
    for (auto awaited = screens_awaited.cbegin(); awaited != screens_awaited.cend(); ++awaited)
        if (awaited.key() != except_id)
            names << awaited.value();
    return names;
}

void bw_edit::tell_replaced()
{
    // Without replaced fields nothing is sent, so a message already on display is left alone.
    const QList<bw_overtaken::s_field> fields = save_overtaken.take_replaced();
    if (fields.isEmpty())
        return;
    for (const bw_overtaken::s_field &field : fields) {
        bw_screen *screen = next_screen(field.bwid);
        // A screen that is no longer there is named by its id, the one thing still known of it.
        const QString name = screen ? screen->live_record.get_string(screen_name_tag) : field.bwid;
        // An answer list tells each row the two changed differently.
        QList<int> rows{-1};
        if (is_answer_list(screen, field.tag)) {
            rows.clear();
            // The longer side sets the count, so added and removed rows are compared too. With two
            // rows at the station and three sent, row 2 is compared with a default row.
            const qsizetype count = qMax(bw_answer_array::all_rows(field.station).size(),
                                         bw_answer_array::all_rows(field.sent).size());
            for (int r = 0; r < count; ++r)
                if (!same_row(row_of(field.station, r), row_of(field.sent, r)))
                    rows << r;
        }
        for (const int row : std::as_const(rows)) {
            const QString theirs = value_words(screen, field.tag, field.station, row, field.sent);
            const QString yours = value_words(screen, field.tag, field.sent, row, field.station);
            // Both values need words to be set against each other; if either is empty, the
            // sentence that does not rely on them is used.
            const bool named = !theirs.isEmpty() && !yours.isEmpty();
            replaced_told << bw_string::filled(
                settings.get_string(named ? QStringLiteral("screen_conflicts.replaced")
                                          : QStringLiteral("screen_conflicts.replaced_unnamed")),
                {{QStringLiteral("__screen__"), name},
                 {QStringLiteral("__field__"), field_words(settings, {field.bwid, field.tag, row}, kind_of(screen, field.tag))},
                 {QStringLiteral("__theirs__"), theirs},
                 {QStringLiteral("__yours__"), yours}});
        }
    }
    // The lines add up in replaced_told and nothing here empties it, so lines from earlier calls
    // are shown again together with the new ones.
    emit msg_display(replaced_told.join(QLatin1Char('\n')));
}

namespace {

// The two blocks are the first part of a content tag, while own_words is the start of a settings
// key. The bool own_words in s_setting_field hides the latter only inside that struct.
const QString rules_block = QStringLiteral("pass_rules");
const QString categories_block = QStringLiteral("bwcats");
const QString own_words = QStringLiteral("content_fields.");

// A setting of the content record and the row of the settings that shows it.
struct s_setting_field
{
    QString tag;
    // Null for a setting that has no row here; such an entry needs a text of its own, as there is
    // no caption to take.
    const bw_widget *row;
    // The group the row stands in, named first; null for none.
    const bw_widget *group;
    // The row has no caption of its own: a text of its own names it.
    bool own_words;
};

// The table that links content tags to the rows showing them, used for both names and values. Its
// pointers lead into the editor passed in, so the list must not outlive it; both callers build it
// for one loop.
QList<s_setting_field> setting_fields(const bw_edit &e)
{
    const auto ob = [](const char *key) { return QStringLiteral("options_and_buttons.") + QLatin1String(key); };
    const bw_widget *controls = &e.controls_group_box_row;
    const bw_widget *time_limit = &e.time_limit_group_box_row;
    const bw_widget *try_again = &e.try_again_group_box_row;
    const bw_widget *order = &e.screen_options_group_box_row;
    const bw_widget *feedback = &e.feedback_group_box_row;
    const bw_widget *appearance = &e.visual_appearance_group_box_row;
    const bw_widget *selection = &e.screen_selection_group_box_row;
    // A group that is itself a setting, such as the time limit, is entered as the row with no
    // group, so its caption is not told twice. Rows marked true are named by a
    // "content_fields.named_" text, and the two with a null row are among them.
    return {{ob("mark_button"), &e.control_mark_button_row, controls, false},
            {ob("cheat_button"), &e.control_cheat_button_row, controls, false},
            {ob("pause_button"), &e.control_pause_button_row, controls, false},
            {ob("finish_button"), &e.control_finish_button_row, controls, false},
            {ob("show_unfinished_menu"), &e.control_unfinished_menu_row, controls, false},
            {ob("show_confidence_menu"), &e.control_confidence_menu_row, controls, true},
            {ob("time_limit"), time_limit, nullptr, false},
            {ob("time_limit_number"), &e.time_limit_number_row, time_limit, true},
            {ob("time_limit_show_countdown"), &e.time_limit_countdown_row, time_limit, false},
            {ob("time_limit_warning"), &e.time_limit_warning_row, time_limit, true},
            {ob("try_again_keep_result"), &e.try_again_keep_result_row, try_again, false},
            {ob("try_again_wipe"), &e.try_again_wipe_answers_row, try_again, false},
            {ob("try_again_extra"), &e.try_again_extra_time_row, try_again, true},
            {ob("forward_only"), &e.forward_only_row, order, false},
            {ob("random_order"), &e.random_screen_order_row, order, false},
            {ob("show_overall_score"), &e.feedback_show_overall_score_button_row, feedback, false},
            {ob("show_feedback_rules"), &e.feedback_show_feedback_rules_button_row, feedback, false},
            {ob("show_ticks"), &e.feedback_show_ticks_button_row, feedback, false},
            {ob("show_percent_or_score"), &e.feedback_percent_or_score_row, feedback, true},
            {ob("visual_style"), &e.visual_style_row, appearance, false},
            {ob("screen_size"), &e.screen_size_row, appearance, false},
            {ob("results_template"), &e.results_template_row, appearance, false},
            {ob("custom_results_template"), nullptr, appearance, true},
            {QStringLiteral("screen_selection_type"), selection, nullptr, false},
            {QStringLiteral("random_select_number"), &e.random_select_number_row, selection, true},
            {QStringLiteral("adaptive_select_number"), nullptr, selection, true},
            {QStringLiteral("cuid"), &e.cuid_row, nullptr, false}};
}

// The field of a pass rule or a category: the column of its table that shows it.
int listed_column(bool rules, const QString &field)
{
    // The columns count from zero and have to follow the order of the comma lists "rrule_headers"
    // and "category_headers". Columns 0 and 3 of the rules belong to no field here; an unknown
    // field gives -1.
    static const QHash<QString, int> rule_columns{{QStringLiteral("rule_type"), 2}, {QStringLiteral("cat"), 4},
                                                  {QStringLiteral("comp"), 5},      {QStringLiteral("num"), 6},
                                                  {QStringLiteral("level"), 7},     {QStringLiteral("try_again"), 8},
                                                  {QStringLiteral("text"), 9}};
    static const QHash<QString, int> category_columns{{QStringLiteral("cat_name"), 1}, {QStringLiteral("cat_type"), 2},
                                                      {QStringLiteral("s_list"), 3},   {QStringLiteral("force"), 4},
                                                      {QStringLiteral("text"), 5}};
    return (rules ? rule_columns : category_columns).value(field, -1);
}

}  // namespace

// Names a content tag for the author. Rules and categories are read as block, id and field; other
// tags are looked up in the settings table. An unknown tag gives an empty string, so the caller
// has to be ready for that.
QString bw_edit::content_field_words(const QString &tag) const
{
    const QString block = tag.section(QLatin1Char('.'), 0, 0);
    const bool rules = block == rules_block;
    if (rules || block == categories_block) {
        const QString id = tag.section(QLatin1Char('.'), 1, 1);
        const QString field = tag.section(QLatin1Char('.'), 2);
        const QString list = rules ? QStringLiteral("rule_list") : QStringLiteral("cat_list");
        if (id.isEmpty())
            return settings.get_string(own_words + (rules ? rules_block : QStringLiteral("categories")));
        // Here the id part is the name of the list itself, as in "pass_rules.rule_list", so what
        // changed is the order and not a single entry.
        if (id == list && field.isEmpty())
            return settings.get_string(own_words + (rules ? QStringLiteral("rule_order") : QStringLiteral("category_order")));
        // A rule by its place among the rules, a category by its name.
        QString which;
        if (rules) {
            // The place is counted from one: with the list "7,3,9" the id 3 is found at index 1
            // and told as rule 2. An id missing from the list falls back to the general words for
            // the rules.
            const qsizetype place =
                content_record.get_string(rules_block + QStringLiteral(".rule_list")).split(QLatin1Char(',')).indexOf(id);
            which = place < 0 ? settings.get_string(own_words + rules_block)
                              : bw_string::filled(settings.get_string(own_words + QStringLiteral("pass_rule")),
                                                  {{QStringLiteral("__number__"), QString::number(place + 1)}});
        } else {
            const QString name = content_record.get_string(categories_block + QLatin1Char('.') + id
                                                           + QStringLiteral(".cat_name"));
            which = name.isEmpty() ? settings.get_string(own_words + QStringLiteral("categories"))
                                   : bw_string::filled(settings.get_string(own_words + QStringLiteral("category")),
                                                       {{QStringLiteral("__name__"), name}});
        }
        const int column = listed_column(rules, field);
        // For field "num" of a rule the column is 6, so the seventh header is added after a comma.
        // If the field has no column, or the list of headers is too short, the rule or category is
        // named alone.
        const QString header = column < 0 ? QString()
                                          : settings.get_string(rules ? QStringLiteral("rrule_headers")
                                                                      : QStringLiteral("category_headers"))
                                                .split(QLatin1Char(','))
                                                .value(column)
                                                .trimmed();
        return header.isEmpty() ? which : which + QStringLiteral(", ") + header;
    }
    for (const s_setting_field &field : setting_fields(*this)) {
        if (field.tag != tag)
            continue;
        QStringList parts;
        if (field.group)
            parts << field.group->shown_caption();
        // The last part of the tag builds the key: "options_and_buttons.time_limit_number" gives
        // "content_fields.named_time_limit_number".
        parts << (field.own_words ? settings.get_string(own_words + QStringLiteral("named_") + tag.section(QLatin1Char('.'), -1))
                                  : field.row ? field.row->shown_caption() : QString());
        // Empty captions are taken out before joining, so a missing one leaves no stray comma.
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }
    return QString();
}

// Gives a content value as its control shows it, following the same split into rules, categories
// and settings as content_field_words. What no case covers is quoted, and that is empty for markup
// and long values.
QString bw_edit::content_value_words(const QString &tag, const QString &value) const
{
    const QString block = tag.section(QLatin1Char('.'), 0, 0);
    const QString field = tag.section(QLatin1Char('.'), 2);
    if (block == rules_block) {
        // Other values than these two pass through the tests below and end up quoted as they are.
        if (field == QLatin1String("rule_type") && (value == QLatin1String("0") || value == QLatin1String("1")))
            return settings.get_string(value == QLatin1String("0") ? QStringLiteral("rule_percentage")
                                                                   : QStringLiteral("rule_score"));
        if (field == QLatin1String("comp"))
            return listed_words(settings, QStringLiteral("rule_comp_symbols"), value);
        if (field == QLatin1String("try_again"))
            return listed_words(settings, QStringLiteral("rule_try_again_options"), value);
        return quoted_words(value);
    }
    if (block == categories_block) {
        if (field == QLatin1String("cat_type"))
            return listed_words(settings, QStringLiteral("category_types"), value);
        // The screens of a category as its column counts them.
        if (field == QLatin1String("s_list"))
            return QString::number(value.split(QLatin1Char(','), Qt::SkipEmptyParts).size());
        return quoted_words(value);
    }
    // Handled ahead of the table, where this tag is entered with its group row; its value is a
    // number into a list of names.
    if (tag == QLatin1String("screen_selection_type"))
        return listed_words(settings, own_words + QStringLiteral("screen_selection_types"), value);
    for (const s_setting_field &setting : setting_fields(*this)) {
        if (setting.tag != tag || !setting.row)
            continue;
        if (setting.row->combo_box)
            return menu_words(setting.row->combo_box, value);
        // A group that can be ticked counts as a tick, like the time limit's if it is checkable.
        // These settings are compared with "1", unlike the screen's fields, which hold Qt's check
        // state.
        if (setting.row->check_box || (setting.row->group_box && setting.row->group_box->isCheckable()))
            return tick_words(settings, value == QLatin1String("1"));
    }
    return quoted_words(value);
}
