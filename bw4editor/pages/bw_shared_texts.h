#ifndef BW_SHARED_TEXTS_H
#define BW_SHARED_TEXTS_H

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <unordered_map>

// Texts that many cached records hold alike (an account's id, a list of
// groups), kept once while a log-on reads its records: each record holds a
// copy sharing the one text, where a text of its own would be fresh memory
// for every record of a large station. Values read as views of a record
// become texts only when new.
class bw_shared_texts
{
public:
    QString text(QStringView value)
    {
        if (value.isNull())
            return QString();
        auto known = kept.find(value);
        if (known != kept.end())
            return known->second;
        if (kept.size() >= most_kept)
            return value.toString();
        QString kept_text = value.toString();
        // The key views the kept text's own characters, which stay where
        // they are while the text is kept.
        const QStringView key(kept_text);
        return kept.emplace(key, std::move(kept_text)).first->second;
    }

private:
    // Texts that few records share are not worth keeping: past this many
    // the rest are each record's own.
    static constexpr size_t most_kept = 4096;

    struct s_hash
    {
        size_t operator()(QStringView value) const { return qHash(value); }
    };
    std::unordered_map<QStringView, QString, s_hash> kept;
};

#endif
