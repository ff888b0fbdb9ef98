#ifndef BW_NAMES_BY_ID_H
#define BW_NAMES_BY_ID_H

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <vector>

// Records' names by their ids, filled with thousands of records at a log-on:
// the entries lie side by side and the table of places holds their numbers,
// so filling it allocates nothing for each record (a hash of nodes, Qt's or
// the standard one, allocates one each), and emptying it frees nothing but
// the texts.
class bw_names_by_id
{
public:
    void clear()
    {
        entries.clear();
        places.assign(places.size(), 0);
    }
    void reserve(qsizetype count)
    {
        entries.reserve(size_t(count));
        if (places.size() < 2 * size_t(count))
            grow(2 * size_t(count));
    }
    qsizetype size() const { return qsizetype(entries.size()); }
    bool contains(QStringView id) const { return place_of(id, qHash(id)) >= 0; }
    QString value(QStringView id) const
    {
        const qsizetype at = place_of(id, qHash(id));
        return at < 0 ? QString() : entries[size_t(at)].name;
    }
    void insert(const QString &id, const QString &name)
    {
        // At most half the places taken, so that a search ends soon.
        if (2 * (entries.size() + 1) > places.size())
            grow(2 * (entries.size() + 1));
        const size_t hash = qHash(id);
        const size_t mask = places.size() - 1;
        for (size_t p = hash & mask;; p = (p + 1) & mask) {
            if (places[p] == 0) {
                entries.push_back({id, name, hash});
                places[p] = quint32(entries.size());
                return;
            }
            s_entry &entry = entries[places[p] - 1];
            if (entry.hash == hash && entry.id == id) {
                entry.name = name;
                return;
            }
        }
    }

private:
    struct s_entry
    {
        QString id;
        QString name;
        size_t hash;
    };
    std::vector<s_entry> entries;
    // A power of two of places, each 0 or the number of an entry plus one,
    // searched from the id's hash onwards.
    std::vector<quint32> places;

    qsizetype place_of(QStringView id, size_t hash) const
    {
        if (places.empty())
            return -1;
        const size_t mask = places.size() - 1;
        for (size_t p = hash & mask;; p = (p + 1) & mask) {
            const quint32 taken = places[p];
            if (taken == 0)
                return -1;
            const s_entry &entry = entries[taken - 1];
            if (entry.hash == hash && entry.id == id)
                return qsizetype(taken - 1);
        }
    }
    void take_place(size_t hash, size_t number)
    {
        const size_t mask = places.size() - 1;
        size_t p = hash & mask;
        while (places[p] != 0)
            p = (p + 1) & mask;
        places[p] = quint32(number);
    }
    void grow(size_t at_least)
    {
        size_t count = 64;
        while (count < at_least)
            count *= 2;
        places.assign(count, 0);
        for (size_t i = 0; i < entries.size(); ++i)
            take_place(entries[i].hash, i + 1);
    }
};

#endif
