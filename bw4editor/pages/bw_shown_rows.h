#ifndef BW_SHOWN_ROWS_H
#define BW_SHOWN_ROWS_H

#include <QHash>
#include <QList>

#include <utility>

// The records with changes waiting or sent, each as its row shows it (the
// stored record with the pending changes laid over it), kept beside the
// page's list of the records as stored: what a find and a sort read of them.
// A few records, made afresh before each find and sort.
template <class List>
class bw_shown_rows
{
public:
    void clear()
    {
        rows.clear();
        places.clear();
    }
    // The record at the list's place is read as shown from now on:
    // `append(rows)` adds it, as its row shows it, to the rows.
    template <class Append>
    void add(int place, Append append)
    {
        if (places.contains(place))
            return;
        places.insert(place, int(rows.size()));
        append(rows);
    }
    bool contains(int place) const { return places.contains(place); }
    // The list to read the record at the place from, and its place there.
    std::pair<const List *, int> at(const List &stored, int place) const
    {
        const auto over = places.constFind(place);
        return over == places.cend() ? std::pair<const List *, int>{&stored, place}
                                     : std::pair<const List *, int>{&rows, *over};
    }
    // The places of the list whose records match, each read as its row
    // shows it: `matches(list, place)`.
    template <class Matches>
    QList<int> matching(List &stored, Matches matches)
    {
        // Room for all at once: a list grown by doubling copies itself and
        // touches twice the memory it ends in.
        QList<int> found;
        found.reserve(stored.size());
        for (int place = 0; place < stored.size(); ++place) {
            const auto over = places.constFind(place);
            if (over == places.cend() ? matches(stored, place) : matches(rows, *over))
                found.append(place);
        }
        return found;
    }

private:
    List rows;
    QHash<int, int> places;  // a record's place in the list, to its place in the rows
};

#endif
