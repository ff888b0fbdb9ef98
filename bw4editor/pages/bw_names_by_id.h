#ifndef BW_NAMES_BY_ID_H
#define BW_NAMES_BY_ID_H

#include <QHashFunctions>
#include <QString>

#include <unordered_map>

// Records' names by their ids, filled with thousands of records at a log-on:
// Qt's own hash takes several times as long to fill.
class bw_names_by_id
{
public:
    void clear() { names.clear(); }
    void reserve(qsizetype count) { names.reserve(size_t(count)); }
    qsizetype size() const { return qsizetype(names.size()); }
    bool contains(const QString &id) const { return names.count(id) > 0; }
    QString value(const QString &id) const
    {
        const auto known = names.find(id);
        return known == names.end() ? QString() : known->second;
    }
    void insert(const QString &id, const QString &name) { names.insert_or_assign(id, name); }

private:
    struct s_hash
    {
        size_t operator()(const QString &id) const { return qHash(id); }
    };
    std::unordered_map<QString, QString, s_hash> names;
};

#endif
