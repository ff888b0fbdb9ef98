/*
 * Keeps the list of fields where the station's value and the user's own differ, and shows them.
 * follow() and record_deleted() fill the list, the text methods word a conflict for its note, its
 * message or its line in the question, and settle() asks the user and empties the list. The marks
 * on controls and cells are separate from the list: each stores what it covers on the widget or
 * item itself, and goes only when mark() is called with an empty note.
 */
#include "bw4editor/pages/bw_page_conflicts.h"

#include <QBrush>
#include <QColor>
#include <QLineEdit>
#include <QTableWidgetItem>
#include <QVariant>
#include <QWidget>

#include <utility>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_conflict_note.h"
#include "bw4editor/widgets/bw_plain_tip.h"
#include "bw4editor/widgets/bw_table_view.h"
#include "bw4editor/widgets/bw_table_widget.h"

namespace {
const QString texts_element = QStringLiteral("page_conflicts");
// Also the sign by which a cell's mark is recognised: a cell with another background counts as
// repainted by the page.
const QColor conflict_colour(0xff, 0xd8, 0x7a);
// Where a control keeps what the mark covers, and the note itself.
const char *const note_property = "bw_conflict_note";
const char *const tip_property = "bw_conflict_tip_before";
const char *const style_property = "bw_conflict_style_before";
// The same for a cell, in roles of its own.
constexpr int note_role = Qt::UserRole + 71;
constexpr int tip_role = Qt::UserRole + 72;
constexpr int brush_role = Qt::UserRole + 73;
}  // namespace

// True only when a conflict is newly held. False means either that the values agree and the
// conflict is forgotten, or that it was held already.
bool bw_page_conflicts::follow(const QString &bwid, const QString &tag, const QString &now, const QString &mine,
                               const std::function<bool(const QString &, const QString &)> &same)
{
    if (same(now, mine)) {
        // The station holds what the user wants: nothing stands between them.
        forget(bwid, tag);
        return false;
    }
    // The station's new value is not stored, since the text methods are given it by the caller. A
    // conflict marked as deleted stays so.
    if (holds(bwid, tag))
        return false;
    held.append({bwid, tag, false});
    return true;
}

// Turns a held conflict into a deleted one in place, or adds it. The same deletion told twice
// returns false the second time, but a different `gone` text is stored and returns true.
bool bw_page_conflicts::record_deleted(const QString &bwid, const QString &tag, const QString &gone)
{
    for (s_conflict &conflict : held)
        if (conflict.bwid == bwid && conflict.tag == tag) {
            if (conflict.deleted && conflict.gone == gone)
                return false;
            conflict.deleted = true;
            conflict.gone = gone;
            return true;
        }
    held.append({bwid, tag, true, gone});
    return true;
}

// The pointer leads into the held list, so it must not be kept over a call that adds or forgets a
// conflict.
const s_conflict *bw_page_conflicts::find(const QString &bwid, const QString &tag) const
{
    for (const s_conflict &conflict : held)
        if (conflict.bwid == bwid && conflict.tag == tag)
            return &conflict;
    return nullptr;
}

bool bw_page_conflicts::holds(const QString &bwid, const QString &tag) const
{
    return find(bwid, tag) != nullptr;
}

void bw_page_conflicts::forget(const QString &bwid, const QString &tag)
{
    // One entry at most exists for a record and tag, because both methods that add look for it
    // first.
    held.removeIf([&](const s_conflict &conflict) { return conflict.bwid == bwid && conflict.tag == tag; });
}

QString bw_page_conflicts::words(const bw_string &texts, const QString &key, const QString &record,
                                 const QString &field, const QString &station, const QString &mine,
                                 const QString &gone)
{
    return bw_string::filled(bw_string(texts.get_string(texts_element)).get_string(key),
                             {{QStringLiteral("__record__"), record},
                              {QStringLiteral("__field__"), field},
                              {QStringLiteral("__station__"), station},
                              {QStringLiteral("__yours__"), mine},
                              {QStringLiteral("__gone__"), gone}});
}

QString bw_page_conflicts::note(const bw_string &texts, const s_conflict &conflict, const QString &station,
                                const QString &mine)
{
    // Record and field are passed empty, so their placeholders in these two texts would come out
    // blank.
    return words(texts, conflict.deleted ? QStringLiteral("deleted_note") : QStringLiteral("note"), QString(),
                 QString(), station, mine, conflict.gone);
}

QString bw_page_conflicts::told(const bw_string &texts, const s_conflict &conflict, const QString &record,
                                const QString &field, const QString &station, const QString &mine)
{
    return words(texts, conflict.deleted ? QStringLiteral("deleted_told") : QStringLiteral("told"), record, field,
                 station, mine, conflict.gone);
}

QString bw_page_conflicts::replaced(const bw_string &texts, const QString &record, const QString &field,
                                    const QString &station, const QString &mine)
{
    return words(texts, QStringLiteral("replaced"), record, field, station, mine);
}

QString bw_page_conflicts::line(const bw_string &texts, const s_conflict &conflict, const QString &record,
                                const QString &field, const QString &station, const QString &mine)
{
    return words(texts, conflict.deleted ? QStringLiteral("deleted_line") : QStringLiteral("line"), record, field,
                 station, mine, conflict.gone);
}

void bw_page_conflicts::mark(QWidget *control, const QString &note)
{
    if (!control)
        return;
    // Read without a pointer's stop over the field: the note stands under it.
    if (note.isEmpty())
        bw_conflict_note::clear(control);
    else
        bw_conflict_note::show(control, note);
    // The stored note doubles as the flag that the control is marked.
    const bool marked = control->property(note_property).isValid();
    if (note.isEmpty()) {
        if (!marked)
            return;
        // Tip and style go back as they were at the first mark, before the properties are wiped.
        // Setting an invalid QVariant removes a dynamic property, so the control then counts as
        // unmarked.
        control->setToolTip(control->property(tip_property).toString());
        control->setStyleSheet(control->property(style_property).toString());
        for (const char *name : {note_property, tip_property, style_property})
            control->setProperty(name, QVariant());
        return;
    }
    // Saved at the first mark only. Saving again for a second note would store the mark's own tip
    // and colour as the state before, and clearing could never remove them.
    if (!marked) {
        control->setProperty(tip_property, control->toolTip());
        control->setProperty(style_property, control->styleSheet());
        // The rule names the control's class, as in QLineEdit { background-color: #ffd87a; }, so
        // that child widgets of other classes do not take the colour.
        control->setStyleSheet(control->styleSheet() + QStringLiteral(" %1 { background-color: %2; }")
                                                          .arg(QLatin1String(control->metaObject()->className()),
                                                               conflict_colour.name()));
    }
    control->setProperty(note_property, note);
    // The note carries both values, the station's too: shown as written.
    control->setToolTip(bw_plain_tip::of(note));
}

void bw_page_conflicts::mark(QTableWidgetItem *cell, const QString &note)
{
    if (!cell)
        return;
    const bool marked = cell->data(note_role).isValid();
    // What the page drew over the mark since (a colour of its own, a tip)
    // stays: only what is still the mark's is put back.
    const bool shows_mark = cell->background() == QBrush(conflict_colour);
    if (note.isEmpty()) {
        if (!marked)
            return;
        // The tip is recognised by rebuilding it from the stored note, so this must come before
        // the roles are emptied.
        if (cell->toolTip() == bw_plain_tip::of(cell->data(note_role).toString()))
            cell->setToolTip(cell->data(tip_role).toString());
        if (shows_mark)
            cell->setBackground(cell->data(brush_role).value<QBrush>());
        for (int role : {note_role, tip_role, brush_role})
            cell->setData(role, QVariant());
        return;
    }
    // Runs for a new mark and for one the page has painted over. If the page painted a marked cell
    // red, a new note saves red as the brush to put back. A mark still showing keeps its saved
    // values and changes only its note and tip.
    if (!marked || !shows_mark) {
        // If the tip is still the old note's, the tip saved earlier stays; otherwise the page set
        // a new one, which is saved instead. The old note is needed for this, so note_role is
        // written last.
        cell->setData(tip_role, marked && cell->toolTip() == bw_plain_tip::of(cell->data(note_role).toString())
                                    ? cell->data(tip_role)
                                    : QVariant(cell->toolTip()));
        cell->setData(brush_role, cell->background());
        cell->setBackground(QBrush(conflict_colour));
    }
    cell->setData(note_role, note);
    cell->setToolTip(bw_plain_tip::of(note));
}

namespace {
// Gives the text in the cell's open editor. A null string means that the cell is not being edited,
// an empty one that isn't null that the user has cleared it, so callers must test isNull().
template <class T>
QString typed_in(const T *view, int row, int column)
{
    // An invalid index has row -1, so refusing negative rows keeps a view without a current cell
    // from matching.
    if (!view || row < 0 || !view->editing())
        return QString();
    const QModelIndex current = view->currentIndex();
    if (current.row() != row || current.column() != column)
        return QString();
    // Item editors are children of the viewport, and one that is hidden is passed over.
    for (const QLineEdit *editor : view->viewport()->template findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor->text().isNull() ? QStringLiteral("") : editor->text();
    return QString();
}
}  // namespace

QString bw_page_conflicts::typing(const bw_table_widget *view, int row, int column)
{
    return typed_in(view, row, column);
}

QString bw_page_conflicts::typing(const bw_table_view *view, int row, int column)
{
    return typed_in(view, row, column);
}

QColor bw_page_conflicts::mark_colour()
{
    return conflict_colour;
}

QString bw_page_conflicts::mark_of(const QWidget *control)
{
    return control ? control->property(note_property).toString() : QString();
}

QString bw_page_conflicts::mark_of(const QTableWidgetItem *cell)
{
    return cell ? cell->data(note_role).toString() : QString();
}

// True lets the caller go on: nothing was held, or the user chose Yes or No. Any other answer
// returns false and leaves every conflict held; Cancel is the default button.
bool bw_page_conflicts::settle(QWidget *parent, const QString &title, const bw_string &texts,
                               const std::function<QString(const s_conflict &)> &line_of,
                               const std::function<void(const s_conflict &)> &drop)
{
    if (held.isEmpty())
        return true;
    QStringList lines;
    for (const s_conflict &conflict : std::as_const(held))
        lines << line_of(conflict);
    const bw_string own(texts.get_string(texts_element));
    const QMessageBox::StandardButton answer = bw_question::question(
        parent, title,
        own.get_string(QStringLiteral("question")) + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'))
            + QStringLiteral("\n\n") + own.get_string(QStringLiteral("answers")),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return false;
    // The page's queue may have changed under the question: each field is
    // taken as it stands now.
    const QList<s_conflict> settled = std::exchange(held, {});
    for (const s_conflict &conflict : settled)
        if (answer == QMessageBox::No || conflict.deleted)
            drop(conflict);
    return true;
}
