// Tagged text: every getter and setter on arbitrary text. Input: a key line,
// a value line, then the text.
#include "bw_fuzz.h"

#include "core/text/bw_string.h"

namespace {
QByteArray seed(const QString &key, const QString &value, const bw_string &record)
{
    return key.toUtf8() + '\n' + value.toUtf8() + '\n' + record.text.toUtf8();
}

QList<QByteArray> seeds()
{
    bw_string user;
    user.set(QStringLiteral("bwid"), QStringLiteral("u-000001"));
    user.set(QStringLiteral("username"), QStringLiteral("ann"));
    user.set(QStringLiteral("status"), 1);
    user.set(QStringLiteral("details.name"), QStringLiteral("Ann Example"));
    user.set(QStringLiteral("details.score"), 12.5);
    bw_string list;
    for (int i = 0; i < 3; ++i)
        list.text += QStringLiteral("<bw_chunk><t_num>%1</t_num></bw_chunk>").arg(i);
    bw_string broken(QStringLiteral("</a><a>x<a>y</a><b></b><c>"));
    return {
        seed(QStringLiteral("username"), QStringLiteral("bob"), user),
        seed(QStringLiteral("details.name"), QStringLiteral("Bob"), user),
        seed(QStringLiteral("bw_chunk"), QStringLiteral("3"), list),
        seed(QStringLiteral("a"), QStringLiteral("1234567.891"), broken),
        seed(QStringLiteral("b"), QStringLiteral("-42"), broken),
    };
}

// A plain tag name: the key names one element, not a path or markup.
bool plain_key(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (QChar c : key)
        if (c == QLatin1Char('.') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('/'))
            return false;
    return true;
}

void walk_lists(const bw_string &record, const QString &key)
{
    long long position = 0;
    for (;;) {
        const long long before = position;
        record.get_from_list(position, key);
        if (position == before)
            break;
        if (position < before || position > record.text.length())
            bw_fuzz::fault("get_from_list moved the position backwards or past the end", record.text);
    }
    position = 0;
    for (;;) {
        const long long before = position;
        QString prefix = key;
        record.get_string_part_tag(position, prefix);
        if (position == before)
            break;
        if (position < before || position > record.text.length())
            bw_fuzz::fault("get_string_part_tag moved the position backwards or past the end", record.text);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return bw_fuzz::initialize(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bw_fuzz::reader in(data, size);
    const QString key = QString::fromUtf8(in.line());
    const QString value = QString::fromUtf8(in.line());
    const QByteArray raw = in.rest();
    const bw_string record(QString::fromUtf8(raw));

    record.get_string(key);
    // Several keys read in one walk, as views, give what each gives alone:
    // keys that are names (a key holding an angle bracket or a slash is
    // none, and the walk reads a name up to its tag's first '>').
    if ((key.isEmpty() || plain_key(key)) && (value.isEmpty() || plain_key(value))) {
        const QString keys[2] = {key, value};
        QStringView views[2];
        record.get_views(keys, views, 2);
        for (int k = 0; k < 2; ++k)
            if (views[k].toString() != record.get_string(keys[k]))
                bw_fuzz::fault("a key read among others gave another value than read alone", record.text);
        // And from the text's bytes, each value the bytes of the same text.
        const QByteArray bytes = record.text.toUtf8();
        const QByteArray byte_keys[2] = {key.toUtf8(), value.toUtf8()};
        const QByteArrayView byte_key_views[2] = {byte_keys[0], byte_keys[1]};
        QByteArrayView byte_views[2];
        bw_string::get_views(bytes, byte_key_views, byte_views, 2);
        for (int k = 0; k < 2; ++k)
            if (QString::fromUtf8(byte_views[k]) != views[k].toString())
                bw_fuzz::fault("a key read from the bytes gave another value than read from the text", record.text);
    }
    record.get_int(key, -1);
    record.get_double(key, -1);
    record.get_bytes(key);
    QString prefix = key;
    record.get_string_part_tag(prefix);
    walk_lists(record, key);
    record.insert_commas(value);
    record.insert_decimal_place(value);

    bw_string taken = record;
    taken.get_from_list(key);
    if (taken.text.length() > record.text.length())
        bw_fuzz::fault("taking an element made the text longer", record.text);

    bw_string changed = record;
    changed.set(key, value);
    // Where the key's element is whole, or absent, what is set reads back.
    if (plain_key(key) && !value.contains(QLatin1Char('<'))) {
        const qsizetype open = record.text.indexOf(QLatin1Char('<') + key + QLatin1Char('>'));
        const qsizetype close = record.text.indexOf(QStringLiteral("</") + key + QLatin1Char('>'));
        if (((open < 0 && close < 0) || (open >= 0 && close >= open)) && changed.get_string(key) != value)
            bw_fuzz::fault("a value set did not read back", record.text + QStringLiteral("\n--\n") + changed.text);
    }

    bw_string bytes;
    bytes.set_bytes(raw);
    bytes.add_bytes(raw);
    if (bytes.text.contains(QChar(0)))
        bw_fuzz::fault("text read from bytes holds a zero", bytes.text);
    return 0;
}
