#ifndef BW_NAME_LIST_H
#define BW_NAME_LIST_H

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// (id, name) pairs in order, their characters side by side in one text: a
// list of a hundred thousand accounts made at a log-on allocates nothing for
// each of them, and copying the list copies nothing until one of the copies
// changes. The views it gives stay valid until the list next changes.
class bw_name_list
{
public:
    qsizetype size() const { return spans.size(); }
    bool isEmpty() const { return spans.isEmpty(); }
    // Emptied, its memory kept for the next filling.
    void clear()
    {
        texts.resize(0);
        spans.clear();
    }
    void reserve(qsizetype count, qsizetype characters)
    {
        spans.reserve(count);
        texts.reserve(characters);
    }
    // The room reserve made and the entries did not take given back.
    void squeeze()
    {
        texts.squeeze();
        spans.squeeze();
    }
    void append(QStringView id, QStringView name) { spans.push_back(span_of(id, name)); }
    QStringView id(qsizetype at) const
    {
        const s_span &span = spans.at(at);
        return QStringView(texts).mid(span.id_at, span.id_size);
    }
    QStringView name(qsizetype at) const
    {
        const s_span &span = spans.at(at);
        return QStringView(texts).mid(qsizetype(span.id_at) + span.id_size, span.name_size);
    }
    // A pair changed: its new characters go to the end of the text; the old
    // ones stay unused until the list is made again.
    void set(qsizetype at, QStringView id, QStringView name)
    {
        const s_span span = span_of(id, name);
        spans[at] = span;
    }
    void set_name(qsizetype at, QStringView name) { set(at, id(at), name); }
    void insert_empty(qsizetype at, qsizetype count) { spans.insert(at, count, s_span{}); }
    void remove(qsizetype at, qsizetype count) { spans.remove(at, count); }
    // The entries at the places given, in that order, sharing this list's
    // text: a list put in another order copies no characters.
    template <typename Places>
    bw_name_list picked(const Places &places) const
    {
        bw_name_list list;
        list.texts = texts;
        list.spans.reserve(qsizetype(places.size()));
        for (const auto at : places)
            list.spans.push_back(spans.at(qsizetype(at)));
        return list;
    }
    // The entries put in another order where they stand: the entry at each
    // place becomes the one at from(place) before. No characters move, and
    // nothing is allocated beyond a bit for each entry.
    template <typename From>
    void put_in_order(From from)
    {
        std::vector<bool> placed(size_t(spans.size()));
        s_span *all = spans.data();
        for (qsizetype start = 0; start < spans.size(); ++start) {
            if (placed[size_t(start)])
                continue;
            // Round each cycle of places: each takes its source's entry,
            // the last the first's.
            const s_span first = all[start];
            for (qsizetype at = start;;) {
                placed[size_t(at)] = true;
                const qsizetype source = from(at);
                if (source == start) {
                    all[at] = first;
                    break;
                }
                all[at] = all[source];
                at = source;
            }
        }
    }
    static bw_name_list from_pairs(const QList<std::pair<QString, QString>> &pairs)
    {
        bw_name_list list;
        qsizetype characters = 0;
        for (const auto &[id, name] : pairs)
            characters += id.size() + name.size();
        list.reserve(pairs.size(), characters);
        for (const auto &[id, name] : pairs)
            list.append(id, name);
        return list;
    }
    QList<std::pair<QString, QString>> pairs() const
    {
        QList<std::pair<QString, QString>> all;
        all.reserve(size());
        for (qsizetype at = 0; at < size(); ++at)
            all.append({id(at).toString(), name(at).toString()});
        return all;
    }

private:
    // Places in the text of up to four thousand million characters.
    struct s_span
    {
        quint32 id_at = 0;
        quint32 id_size = 0;
        quint32 name_size = 0;
    };
    QString texts;
    QList<s_span> spans;

    s_span span_of(QStringView id, QStringView name)
    {
        // A view into this list's own text would move as it grows: taken
        // first, then appended.
        if (!texts.isEmpty() && (overlaps(id) || overlaps(name))) {
            const QString id_kept = id.toString(), name_kept = name.toString();
            return span_of(id_kept, name_kept);
        }
        const s_span span{quint32(texts.size()), quint32(id.size()), quint32(name.size())};
        texts.append(id.data(), id.size());
        texts.append(name.data(), name.size());
        return span;
    }
    bool overlaps(QStringView view) const
    {
        return !view.isEmpty() && view.data() >= texts.constData() && view.data() < texts.constData() + texts.size();
    }
};

#endif
