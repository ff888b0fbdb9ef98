#ifndef BW_SHARED_TEXTS_H
#define BW_SHARED_TEXTS_H

#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <unordered_map>
#include <utility>

#include "bw4editor/pages/bw_record_bytes.h"

// Texts that many cached records hold alike (an account's id, a list of
// groups), kept once while a log-on reads its records: each record holds a
// copy sharing the one text, where a text of its own would be fresh memory
// for every record of a large station. Values read as views of a record
// become texts only when new.
class bw_shared_texts
{
public:
    QString text(QStringView value) { return kept_of(value).text; }
    // The same of a value read as UTF-8 bytes: a text of its own only when new.
    QString text(QByteArrayView utf8)
    {
        if (utf8.isNull())
            return text(QStringView());
        if (utf8.isEmpty())
            return text(QStringView(u""));
        scratch.resize(0);
        bw_record_bytes::append_utf8(scratch, utf8);
        return text(QStringView(scratch));
    }
    // The text, and beside it what `derive` makes of it (a name shown for an
    // id, say), made once for each text kept.
    template <typename F>
    std::pair<QString, QString> text_with(QStringView value, F derive)
    {
        s_kept &kept_text = kept_of(value);
        if (!kept_text.derived_made) {
            kept_text.derived = derive(kept_text.text);
            kept_text.derived_made = true;
        }
        return {kept_text.text, kept_text.derived};
    }

private:
    // Texts that few records share are not worth keeping: past this many
    // the rest are each record's own.
    static constexpr size_t most_kept = 4096;

    struct s_kept
    {
        QString text;
        QString derived;
        bool derived_made = false;
    };
    struct s_hash
    {
        size_t operator()(QStringView value) const { return qHash(value); }
    };
    std::unordered_map<QStringView, s_kept, s_hash> kept;
    s_kept unkept;  // a text not kept, for the moment it is asked for
    QString scratch;  // a value read as bytes, widened, its memory kept from value to value

    s_kept &kept_of(QStringView value)
    {
        if (value.isNull()) {
            unkept = s_kept();
            return unkept;
        }
        auto known = kept.find(value);
        if (known != kept.end())
            return known->second;
        if (kept.size() >= most_kept) {
            unkept = s_kept{value.toString(), QString(), false};
            return unkept;
        }
        s_kept kept_text{value.toString(), QString(), false};
        // The key views the kept text's own characters, which stay where
        // they are while the text is kept.
        const QStringView key(kept_text.text);
        return kept.emplace(key, std::move(kept_text)).first->second;
    }
};

#endif
