#ifndef BW_PAGE_CONFLICTS_H
#define BW_PAGE_CONFLICTS_H

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/text/bw_string.h"

class QTableWidgetItem;
class bw_table_view;
class bw_table_widget;
class QWidget;

// One field whose pending change the station changed underneath.
struct s_conflict
{
    QString bwid;
    QString tag;
    // The user's value chooses records of another table that the station
    // deleted meanwhile: their names as the page offered them. Such a value
    // cannot go as it is: the save drops it, as its question says.
    bool deleted = false;
    QString gone;
};

// A pending edit whose record the station changed underneath is a conflict
// the user sees, never settled silently: one rule for every page. When the
// station brings a value of a field the user is editing other than the
// user's, or deletes a record the user's value chooses, the field is marked where it stands with
// the station's value and the user's, and the user is told. The user's
// value stays pending over the station's (the page's queue holds it, the
// stored record the station's: this holds only which fields are in
// conflict). The save asks, once for all of them: Yes sends the user's
// values, No drops them and keeps the station's, Cancel saves nothing now.
class bw_page_conflicts
{
public:
    QList<s_conflict> held;

    // The station changed a field whose pending change is `mine` to `now`
    // (not as the answer to the user's own save). A conflict when the
    // station's value is not the user's (same() compares as the field does);
    // true when it is one newly, for the page to tell.
    bool follow(const QString &bwid, const QString &tag, const QString &now, const QString &mine,
                const std::function<bool(const QString &, const QString &)> &same);
    // The station deleted records (named `gone`) that the pending change of
    // the field chooses: true when that is news, for the page to tell.
    bool record_deleted(const QString &bwid, const QString &tag, const QString &gone);
    bool holds(const QString &bwid, const QString &tag) const;
    // The field's conflict, null when none.
    const s_conflict *find(const QString &bwid, const QString &tag) const;
    // The pending change of the field went (withdrawn, dropped, sent).
    void forget(const QString &bwid, const QString &tag);
    void clear() { held.clear(); }

    // The words, from the texts of the page (its "page_conflicts" element).
    // __record__, __field__, __station__, __yours__ and __gone__ are filled
    // in one pass, so a value holding a placeholder stays as it is.
    static QString words(const bw_string &texts, const QString &key, const QString &record, const QString &field,
                         const QString &station, const QString &mine, const QString &gone = QString());
    // What stands at the field: the station's value and the user's.
    static QString note(const bw_string &texts, const s_conflict &conflict, const QString &station,
                        const QString &mine);
    // What the user is told as it arises, naming the record and the field.
    static QString told(const bw_string &texts, const s_conflict &conflict, const QString &record,
                        const QString &field, const QString &station, const QString &mine);
    // A field whose other user's value, taken by the station while the
    // user's save was on its way, the save replaced: one line each.
    static QString replaced(const bw_string &texts, const QString &record, const QString &field,
                            const QString &station, const QString &mine);
    // Its line in the question at a save.
    static QString line(const bw_string &texts, const s_conflict &conflict, const QString &record,
                        const QString &field, const QString &station, const QString &mine);

    // A control or a cell marked with the note, which stands as its tip
    // over a colour of its own; an empty note takes the mark away and puts
    // back what it had.
    static void mark(QWidget *control, const QString &note);
    static void mark(QTableWidgetItem *cell, const QString &note);
    // The text being typed into a view's cell, not handed over yet: an edit
    // under way as much as a queued one. Null when no editor is open there.
    static QString typing(const bw_table_widget *view, int row, int column);
    static QString typing(const bw_table_view *view, int row, int column);
    // The colour a marked cell of a model's table shows under the note's tip.
    static QColor mark_colour();
    // The note a control or a cell is marked with; empty when none.
    static QString mark_of(const QWidget *control);
    static QString mark_of(const QTableWidgetItem *cell);

    // The question at a save, for the conflicts among what is to go: the
    // lines name each (line_of), drop(conflict) takes the user's value of a
    // field out of the page's queue and draws the station's. A value that
    // chooses a deleted record cannot go: it is dropped either way, as the
    // question says. True when the save goes on with what stays;
    // false when the user chose to save nothing now, or the question could
    // not be put (another is open): everything stays as it is.
    bool settle(QWidget *parent, const QString &title, const bw_string &texts,
                const std::function<QString(const s_conflict &)> &line_of,
                const std::function<void(const s_conflict &)> &drop);
};

#endif
