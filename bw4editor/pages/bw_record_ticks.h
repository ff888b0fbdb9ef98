#ifndef BW_RECORD_TICKS_H
#define BW_RECORD_TICKS_H

#include <QSet>
#include <QString>
#include <QStringList>

// The found records the user ticked, by id: a tick belongs to its record
// whatever rows a find lists. A sort or a find that takes a ticked record
// out of the listed rows keeps its tick, which shows again when the record
// is listed again; a global edit over the selected takes it where it lies in
// the find. The rows' ticks are drawn from here, never kept beside it.
class bw_record_ticks
{
public:
    bool ticked(const QString &id) const { return !id.isEmpty() && ids.contains(id); }
    void set(const QString &id, bool on)
    {
        if (id.isEmpty())
            return;
        if (on)
            ids.insert(id);
        else
            ids.remove(id);
    }
    void clear() { ids.clear(); }
    bool isEmpty() const { return ids.isEmpty(); }
    qsizetype size() const { return ids.size(); }
    QStringList all() const { return QStringList(ids.cbegin(), ids.cend()); }

private:
    QSet<QString> ids;
};

#endif
