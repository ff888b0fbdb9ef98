#ifndef BW_REFUSALS_KEPT_H
#define BW_REFUSALS_KEPT_H

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

// The one rule of a station's notice on every page: whatever a page shows
// afresh while it lives (the record on view shown whole again, one field or
// cell of it, a table filled anew, the exam editor's panels), each field of
// the area that held a refused text holds it again when it goes, with its
// note, to be corrected as an edit not yet saved is. The dock takes every
// notice under it, and a page that shows one later, once an open question
// has been answered, takes it again there. A field the notice closed or took
// away keeps what the notice gave it: nobody could correct it there.
class bw_refusals_kept
{
public:
    explicit bw_refusals_kept(const QWidget *area);
    ~bw_refusals_kept();
    bw_refusals_kept(const bw_refusals_kept &) = delete;
    bw_refusals_kept &operator=(const bw_refusals_kept &) = delete;

private:
    // A cell of a table or tree that holds a refused text, and its row's
    // first cell, by which a row filled anew is known to be the same one.
    struct s_cell
    {
        QPersistentModelIndex index;
        QString text;
        QString row_key;
    };
    // A refused field as it stood: what its note says, and its text with the
    // cursor and selection (a line or text box) or its refused cells.
    struct s_field
    {
        QPointer<QWidget> field;
        QString note;
        QString text;
        int cursor = 0;
        int anchor = 0;
        QList<s_cell> cells;
    };
    QList<s_field> kept;

    static void put_back(const s_field &field);
};

#endif
