// The message cutter: a byte stream cut in arbitrary chunks must give the same
// messages as the whole stream cut at once, whenever the stream is a run of
// whole messages. Input: a byte choosing the link's or the station's framing
// and how many chunk lengths follow, those lengths, then the stream. The form
// reader gets the stream too.
#include "bw_fuzz.h"

#include <QStringList>

#include "core/text/bw_string.h"

namespace {
struct s_framing
{
    QByteArray end_marker;
    QByteArray tag;
};

const s_framing framings[] = {
    {QByteArrayLiteral("<bwend>"), QByteArrayLiteral("bw_message")},
    {QByteArrayLiteral("<bw_ed_end>"), QByteArrayLiteral("bw_msg")},
};

QByteArray message(const s_framing &framing, const QByteArray &value)
{
    return '<' + framing.tag + '>' + value + "</" + framing.tag + '>' + framing.end_marker;
}

QList<QByteArray> seeds()
{
    const QByteArray values = QByteArrayLiteral("<cmd>start</cmd>") + message(framings[0], "<cmd>3</cmd>")
                              + message(framings[0], "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x98\x80");
    QList<QByteArray> out;
    for (int f = 0; f < 2; ++f) {
        QByteArray stream;
        for (const QByteArray &value : {QByteArray("<cmd>log_on_successful</cmd><user_type>4</user_type>"),
                                        QByteArray(), QByteArray("caf\xc3\xa9 \xe2\x82\xac"),
                                        QByteArray("<cmd>status_information</cmd>")})
            stream += message(framings[f], value);
        out.append(QByteArray(1, char(f | 4 << 1)) + QByteArray("\x03\x07\x01\x1f") + stream);
        out.append(QByteArray(1, char(f)) + stream + '<' + framings[f].tag + ">partial");
    }
    out.append(QByteArray(1, char(2 << 1)) + "\x05\x02" + values);
    out.append(QByteArrayLiteral("\x00POST /page HTTP/1.1\r\nHost: x\r\n\r\ncmd=save&bwdata=a%20b+c&x="));
    out.append(QByteArrayLiteral("\x00POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=--b1\r\n\r\n"
                                 "----b1\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nvalue\r\n----b1--\r\n"));
    return out;
}

// A run of whole messages: each the tag, a value holding neither tag nor
// marker, the closing tag and the marker; no zero byte anywhere.
bool whole_messages(const QByteArray &stream, const s_framing &framing)
{
    if (stream.contains('\0'))
        return false;
    const QByteArray open = '<' + framing.tag + '>';
    const QByteArray close = "</" + framing.tag + '>';
    qsizetype at = 0;
    while (at < stream.size()) {
        if (!stream.mid(at).startsWith(open))
            return false;
        const qsizetype value_start = at + open.size();
        const qsizetype close_at = stream.indexOf(close, value_start);
        if (close_at < 0)
            return false;
        const QByteArray value = stream.mid(value_start, close_at - value_start);
        if (value.contains(open) || value.contains(framing.end_marker))
            return false;
        at = close_at + close.size();
        if (!stream.mid(at).startsWith(framing.end_marker))
            return false;
        at += framing.end_marker.size();
    }
    return true;
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return bw_fuzz::initialize(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bw_fuzz::reader in(data, size);
    const quint8 choice = in.byte();
    const s_framing &framing = framings[choice & 1];
    const QByteArray lengths = in.bytes((choice >> 1) % 16);
    const QByteArray stream = in.rest();
    const QString marker = QString::fromLatin1(framing.end_marker);
    const QString tag = QString::fromLatin1(framing.tag);
    const bw_string cutter;

    QByteArray whole_buffer = stream;
    const QStringList whole = cutter.process_message_queue(whole_buffer, marker, tag);

    // As the receivers do: append what arrives, cut when a marker has come.
    QByteArray buffer;
    QStringList cut;
    for (const QByteArray &chunk : bw_fuzz::chunks(stream, lengths)) {
        buffer += chunk;
        if (buffer.contains(framing.end_marker))
            cut += cutter.process_message_queue(buffer, marker, tag);
    }
    if (whole_messages(stream, framing) && (cut != whole || !buffer.isEmpty() || !whole_buffer.isEmpty()))
        bw_fuzz::fault("cutting in chunks gave other messages than cutting the whole stream",
                       whole.join(QStringLiteral("\n|")) + QStringLiteral("\n--\n") + cut.join(QStringLiteral("\n|")));

    cutter.process_form(QString::fromUtf8(stream));
    return 0;
}
