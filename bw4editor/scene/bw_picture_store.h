#ifndef BW_PICTURE_STORE_H
#define BW_PICTURE_STORE_H

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// The pictures of the screens an exam editor holds, each once, as its bytes:
// one buffer, shared by whoever copies it. The records the editor holds
// carry a picture as a short key in its place, the value of an "image"
// element or of a "cf" element inside one (a button's faces); so a record
// copied into an object, an undo step or a queued change copies the key,
// never the picture. Whatever leaves the editor (a message, a file, the
// clipboard, a build) has each key put back as the picture's Base64, the
// form the station, the build program and files have always read.
//
// A key carries a number drawn at random for its store: no text from
// outside names a picture of it, and a key of another store is only text.
class bw_picture_store
{
public:
    // A value shorter than this stays as it is: its key would save nothing.
    static constexpr qsizetype shortest_taken = 256;

    bw_picture_store();
    bw_picture_store(const bw_picture_store &) = delete;
    bw_picture_store &operator=(const bw_picture_store &) = delete;

    // The text with each picture its "image" elements carry as Base64 taken
    // in: the key in its place. Base64 that would not come back the same
    // (broken lines, odd padding) stays as it is.
    QString take_in(const QString &text);
    // The same for a text as its UTF-8 bytes (a record as a table or a file
    // holds it): a picture is read from its Base64 bytes, and only the rest
    // of the text is made into characters.
    QString take_in_utf8(QByteArrayView text);
    // The value of one "image" element taken in the same way.
    QString take_in_value(QStringView value);
    // The value of the field a record's tag names ("bw_object-1.image",
    // "object_list"): an image's own value, or a text of image elements.
    QString take_in_field(const QString &tag, const QString &value);
    // The text with each key of this store put back as its picture's Base64;
    // the text itself, shared, when it holds none.
    QString put_back(const QString &text) const;
    // The same in UTF-8, as a file holds it, each picture's Base64 written
    // straight into the bytes.
    QByteArray put_back_utf8(QStringView text) const;
    // The key of the picture of these bytes, which the store keeps from then on.
    QString keep(const QByteArray &bytes);
    // The bytes an image value stands for: those of the picture its key
    // names, or the value's Base64 decoded. Without a store, only the latter.
    static QByteArray bytes(const bw_picture_store *store, QStringView value);

    // Lets go of every picture no key of which is in the texts that visit
    // gives, one at a time, to the function it is handed.
    using text_visitor = std::function<void(QStringView)>;
    void keep_only(const std::function<void(const text_visitor &)> &visit);
    // The pictures held, and their bytes together.
    qsizetype count() const;
    qint64 held_bytes() const;

private:
    QString prefix;                        // every key: the prefix, then the picture's number
    QList<QByteArray> pictures;            // by number; an empty one let go, its number never used again
    QHash<QByteArray, qsizetype> number_of;

    qsizetype keep_number(const QByteArray &bytes);

    // The keys of this store in a text, each where it stands, and the text's
    // length with each put back.
    struct s_key_at
    {
        qsizetype at, end, number;
    };
    QList<s_key_at> keys_in(QStringView text, qsizetype &size) const;

    // The number the key at the position names (the end of the key into
    // end), or -1 where no key of this store stands.
    qsizetype number_at(QStringView text, qsizetype at, qsizetype &end) const;
    QString key(qsizetype number) const;
};

#endif
