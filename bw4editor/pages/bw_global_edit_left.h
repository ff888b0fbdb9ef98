#ifndef BW_GLOBAL_EDIT_LEFT_H
#define BW_GLOBAL_EDIT_LEFT_H

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "bw4editor/pages/bw_record_ticks.h"
#include "core/text/bw_string.h"

// What a global edit took and what it left, and why, every page alike: the
// records it takes are those its rows show (the listed rows over the found,
// the ticked records of the find over the selected), and each one it leaves
// is named to the user with its reason.
class bw_global_edit_left
{
public:
    // The records the edit takes, in the order the page shows them: over the
    // found, the listed rows (a find that lists fewer than it found leaves
    // the rest, told); over the selected, each record of the find the user
    // ticked, listed or not, the listed first; a ticked record that the find
    // no longer holds is left, told. `found` is the whole find's ids, the
    // listed ones among them.
    QStringList take_range(bool selected, const QStringList &listed, const QStringList &found,
                           const bw_record_ticks &ticks, const std::function<QString(const QString &)> &name_of);
    // The same over a page's rows (`model.bwid(row)` of each, empty for a
    // row of no record) and its find (`id_of(place)` of each place found).
    template <class Model, class IdOf>
    QStringList take_rows(bool selected, const Model &model, const QList<int> &found, IdOf id_of,
                          const bw_record_ticks &ticks, const std::function<QString(const QString &)> &name_of)
    {
        QStringList listed, found_ids;
        QSet<QString> seen;
        for (int row = 0; row < model.rowCount(); ++row)
            if (const QString id = model.bwid(row); !id.isEmpty() && !seen.contains(id)) {
                seen.insert(id);
                listed << id;
            }
        found_ids.reserve(found.size());
        for (const int place : found)
            found_ids << id_of(place);
        return take_range(selected, listed, found_ids, ticks, name_of);
    }
    // A record left, by the name the user reads it by, and why: a key of the
    // texts' "global_edit_left", or of the rights gate's refusals.
    void leave(const QString &name, const QString &why);
    // Records left without their names (the key's words say how many).
    void leave_count(qsizetype count, const QString &why);
    bool isEmpty() const { return reasons.isEmpty(); }
    // How many records were left, named or counted.
    qsizetype size() const;
    // What the user reads of the records left, empty when none was.
    QString words(const bw_string &texts) const;

    // Past this many names a reason's line counts the rest.
    static constexpr int names_told = 5;

private:
    struct s_reason
    {
        QString why;
        QStringList names;
        qsizetype unnamed = 0;
    };
    QList<s_reason> reasons;
    s_reason &reason(const QString &why);
};

#endif
