// The local link's frame reader and its token check. Input: a byte choosing
// raw bytes or made frames and how many chunk lengths follow, those lengths,
// then either the raw stream or one frame a line: a byte for whose it is
// (this user's or a stranger's) and the body.
#include "bw_fuzz.h"

#include <QStringList>

#include "bw_test.h"
#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_link.h"
#include "core/text/bw_string.h"

namespace {
const QString own_token = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
const QString stranger_tokens[] = {
    QStringLiteral("fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210"),
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde"),  // one short
};

// The sending end: another process's, as every peer's is.
bw_encrypt &sender()
{
    static bw_encrypt end = bw_test::built_cipher();
    return end;
}

QByteArray frame_as(const QString &token, const QString &body)
{
    bw_link::set_token(token);
    const QByteArray frame = bw_link::make_frame(sender(), body);
    bw_link::set_token(own_token);
    return frame;
}

QList<QByteArray> seeds()
{
    const QString start = QStringLiteral("<cmd>6</cmd><folder>/tmp/x</folder>");
    const QString forged = QStringLiteral("<bw_link_token>") + own_token + QStringLiteral("</bw_link_token><cmd>3</cmd>");
    return {
        QByteArray(1, char(3 << 1)) + "\x05\x11\x02" + frame_as(own_token, start)
            + frame_as(stranger_tokens[0], QStringLiteral("<cmd>3</cmd>")) + frame_as(own_token, QString()),
        QByteArray(1, 1) + "\x00" + start.toUtf8() + "\n\x01" + forged.toUtf8() + "\n\x00<cmd>9</cmd>\n\x02<cmd>1</cmd>",
        QByteArray(1, char(1 | 2 << 1)) + "\x09\x03" + "\x00<cmd>8</cmd><progress>50</progress>\n\x01\n\x00",
    };
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bw_link::set_token(own_token);
    return bw_fuzz::initialize(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bw_fuzz::reader in(data, size);
    const quint8 choice = in.byte();
    const QByteArray lengths = in.bytes((choice >> 1) % 16);

    QByteArray stream;
    QStringList expected;
    const bool made = choice & 1;
    if (made) {
        while (!in.at_end()) {
            const quint8 whose = in.byte() % 3;
            QString body = QString::fromUtf8(in.line());
            body.remove(QChar(0));  // bodies are text, as every sender's are
            if (whose == 0) {
                stream += frame_as(own_token, body);
                expected.append(body);
            } else {
                stream += frame_as(stranger_tokens[whose - 1], body);
            }
        }
    } else {
        stream = in.rest();
    }

    QByteArray buffer;
    QStringList bodies;
    for (const QByteArray &chunk : bw_fuzz::chunks(stream, lengths)) {
        buffer += chunk;
        if (buffer.contains(bw_link::end_marker))
            for (const s_link_frame &frame : bw_link::read_frames(buffer, bw_test::built_cipher()).frames)
                bodies += frame.body;
    }
    if (made && bodies != expected)
        bw_fuzz::fault("the link returned other bodies than this user's frames held",
                       expected.join(QStringLiteral("\n|")) + QStringLiteral("\n--\n") + bodies.join(QStringLiteral("\n|")));
    return 0;
}
