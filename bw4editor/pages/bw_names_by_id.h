#ifndef BW_NAMES_BY_ID_H
#define BW_NAMES_BY_ID_H

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

#include "bw4editor/widgets/bw_name_list.h"

// Records' names by their ids, filled with thousands of records at a log-on:
// the entries lie side by side in a name list, their characters in one text,
// and the table of places holds their numbers, so filling it allocates
// nothing for each record (a hash of nodes, Qt's or the standard one,
// allocates one each, and a text for each id and name two more). An id's
// hash is worked out when it is looked for, not kept.
class bw_names_by_id
{
public:
    void clear()
    {
        entries.clear();
        places.assign(places.size(), 0);
    }
    void reserve(qsizetype count, qsizetype characters = 0)
    {
        entries.reserve(count, characters);
        if (places.size() < 2 * size_t(count))
            grow(2 * size_t(count));
    }
    void squeeze() { entries.squeeze(); }
    qsizetype size() const { return entries.size(); }
    bool contains(QStringView id) const { return place_of(id) >= 0; }
    QString value(QStringView id) const
    {
        const qsizetype at = place_of(id);
        return at < 0 ? QString() : entries.name(at).toString();
    }
    // The entry of the id, and whether it is new: a new id is added at the
    // end, a known one takes the name given.
    std::pair<qsizetype, bool> insert(QStringView id, QStringView name)
    {
        // At most half the places taken, so that a search ends soon.
        if (2 * size_t(entries.size() + 1) > places.size())
            grow(2 * size_t(entries.size() + 1));
        const size_t mask = places.size() - 1;
        for (size_t p = qHash(id) & mask;; p = (p + 1) & mask) {
            if (places[p] == 0) {
                entries.append(id, name);
                places[p] = quint32(entries.size());
                return {entries.size() - 1, true};
            }
            const qsizetype at = qsizetype(places[p] - 1);
            if (entries.id(at) == id) {
                entries.set_name(at, name);
                return {at, false};
            }
        }
    }
    // The entries put in another order: the entry at each place becomes the
    // one at from(place) before (from gives each entry once).
    template <typename From>
    void put_in_order(From from)
    {
        entries.put_in_order(from);
        place_all();
    }
    // The entries in the order their ids came, or were put in; views valid
    // until the next insert.
    QStringView id_at(qsizetype at) const { return entries.id(at); }
    QStringView name_at(qsizetype at) const { return entries.name(at); }
    const bw_name_list &list() const { return entries; }

private:
    bw_name_list entries;
    // A power of two of places, each 0 or the number of an entry plus one,
    // searched from the id's hash onwards.
    std::vector<quint32> places;

    qsizetype place_of(QStringView id) const
    {
        if (places.empty())
            return -1;
        const size_t mask = places.size() - 1;
        for (size_t p = qHash(id) & mask;; p = (p + 1) & mask) {
            const quint32 taken = places[p];
            if (taken == 0)
                return -1;
            const qsizetype at = qsizetype(taken - 1);
            if (entries.id(at) == id)
                return at;
        }
    }
    void grow(size_t at_least)
    {
        size_t count = 64;
        while (count < at_least)
            count *= 2;
        places.resize(count);
        place_all();
    }
    void place_all()
    {
        std::fill(places.begin(), places.end(), 0);
        const size_t mask = places.size() - 1;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            size_t p = qHash(entries.id(i)) & mask;
            while (places[p] != 0)
                p = (p + 1) & mask;
            places[p] = quint32(i + 1);
        }
    }
};

#endif
