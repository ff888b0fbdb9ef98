#ifndef BW_LINK_H
#define BW_LINK_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class bw_encrypt;
class bw_string;

// The commands of the local link: one numbering for both programs.
enum e_editor_comms : int {
    ec_editor_starting = 1,
    ec_no_server_connection = 2,
    ec_shut_down = 3,
    ec_build_ready = 4,
    ec_close_down = 5,
    ec_start = 6,
    ec_build_failed = 7,
    ec_build_progress = 8,
    ec_build_finished = 9,
    ec_build_file = 10  // a piece of one file of a build's result, before its build_finished
};

// The kinds of preview and publication, the "publish_type" of "start": odd
// previews are of the current version, even ones of an older version.
enum e_pub : int {
    ep_none = 0,
    ep_screen = 1,
    ep_screen_old = 2,
    ep_all_screens = 3,
    ep_all_screens_old = 4,
    ep_content = 5,
    ep_content_old = 6,
    ep_export = 7,
    ep_publish_preview = 8,
    ep_publish_version = 9
};

// One frame that passed the check.
struct s_link_frame
{
    QString body;      // "<cmd>" name "</cmd>" and the command's fields
    QString nonce;     // the frame's own nonce, fresh for every frame
    QString reply_to;  // the nonce of the request it answers; empty in a request
    QString command() const;
};

// A piece of a file that travels over the link: the file's name, its whole
// size, where the piece stands in it and the piece's bytes. A file goes in
// pieces, in order, one file after another.
struct s_link_piece
{
    QString name;
    QString part;        // what the file is to its receiver; empty for a page
    qint64 size = -1;    // of the whole file
    qint64 offset = -1;  // of this piece
    QByteArray data;
    bool last() const { return offset + data.size() == size; }
};

// What read_frames found in a buffer.
struct s_link_frames
{
    QList<s_link_frame> frames;  // the frames that passed the check, in order
    int refused = 0;             // frames that failed it: no proof of the token, replayed or malformed
    bool too_large = false;      // more than max_frame_size without an end: drop the peer
};

// What both ends of the local link share: the frame, and the proof that a
// frame comes from a process of this user. The link is reachable by every
// process on the machine, so every frame carries an HMAC-SHA256 of its body
// under this user's token, and the token itself never travels. Each frame
// carries a fresh nonce, and an answer carries the nonce of the request it
// answers, so a captured frame cannot be replayed. The token lies in the
// per-user data folder, readable by the user only; the build program is
// handed it in its environment (token_variable).
//
// A frame: "<bw_message>" + enciphered (body + "<bw_nonce>" nonce "</bw_nonce>"
// [+ "<bw_reply_to>" request's nonce "</bw_reply_to>"]) + "<bw_link_mac>" hex
// HMAC of the enciphered text "</bw_link_mac>" + "</bw_message><bwend>".
// The MAC is checked before anything is deciphered. An end (known by its
// cipher object) never takes a frame it made itself, so a frame it sent
// cannot be played back to it.
class bw_link
{
public:
    static const char *const frame_start;     // "<bw_message>"
    static const char *const frame_end;       // "</bw_message><bwend>"
    static const char *const end_marker;      // "<bwend>"
    static const char *const message_tag;     // "bw_message"
    static const char *const nonce_tag;       // "bw_nonce"
    static const char *const reply_tag;       // "bw_reply_to"
    static const char *const mac_tag;         // "bw_link_mac"
    static const char *const token_file;      // "link_token" in the per-user data folder
    static const char *const token_variable;  // environment variable for a started program
    // No frame of the link comes near it; a peer that sends more without an
    // end is dropped.
    static const qsizetype max_frame_size = 16 * 1024 * 1024;
    // A peer's first frame is short (a start or a ready); until one has
    // proved the token, nothing larger is buffered.
    static const qsizetype unproved_frame_size = 64 * 1024;
    // A frame is its body enciphered, about 1.8 times as long: the largest
    // body that fits in max_frame_size.
    static const qsizetype most_body_size = 9 * 1024 * 1024;
    // A file travels in pieces of at most this many bytes, a frame each, so
    // that no file comes near max_frame_size, whatever its size.
    static const qsizetype piece_size = 1024 * 1024;
    // What one end may have written to the other and not yet seen leave:
    // the sender waits beyond it, so neither end holds more than a few pieces.
    static const qsizetype most_unsent_bytes = 4 * piece_size;
    // The largest single file either program takes: a screen the build
    // reads, a file it builds. A larger one is refused, by name.
    static const qint64 most_file_size = 1024LL * 1024 * 1024;
    // The command of a piece of a built file.
    static const char *const file_command;  // "build_file"

    // This user's token: the one set, or the one in the per-user data folder,
    // which is made on first use.
    static QString token();
    static void set_token(const QString &token);
    static void forget_token();  // read the file again at the next use

    // A request: a whole frame of the body with a fresh nonce, which is given
    // back in nonce so the answer can be matched with is_reply_to.
    static QByteArray make_frame(bw_encrypt &cipher, const QString &body, QString *nonce = nullptr);
    // The same for a body given as its UTF-8 bytes, for a large body made as
    // bytes: the frame is the one make_frame makes of the body's text.
    static QByteArray make_frame_utf8(bw_encrypt &cipher, const QByteArray &body);
    // A frame that this process makes for itself (a notice in place of a
    // peer's); unlike make_frame, the same end may take it.
    static QByteArray make_local_notice(bw_encrypt &cipher, const QString &body);
    // The answer to a request: a whole frame of the body that covers the
    // request's nonce.
    static QByteArray make_reply(bw_encrypt &cipher, const QString &body, const s_link_frame &request,
                                 QString *nonce = nullptr);
    // True when the frame answers the request that had this nonce.
    static bool is_reply_to(const s_link_frame &frame, const QString &request_nonce);

    // The body of a frame of one piece (as its UTF-8 bytes), and the piece a
    // body holds; false when the body is no piece or its figures do not
    // agree (beyond the file's size, beyond most_file_size, larger than a piece).
    static QByteArray piece_body(const QString &command, const s_link_piece &piece);
    static bool read_piece(const bw_string &body, s_link_piece &piece);
    // A size as the author reads it: "9.4 MB".
    static QString size_words(qint64 bytes);

    // The HMAC-SHA256 of the text under this user's token, in hex.
    static QByteArray mac(QByteArrayView text);

    // Cuts every complete frame out of the front of the buffer, in time
    // linear in its size, and checks each: it must be one whole frame, carry
    // a valid HMAC under this user's token and a nonce this process has not
    // seen. What fails is counted in refused and dropped; nothing of it is
    // returned or logged. An unfinished frame stays in the buffer; one
    // longer than limit sets too_large.
    static s_link_frames read_frames(QByteArray &buffer, bw_encrypt &cipher, qsizetype limit = max_frame_size);
    // Checks one frame without its end marker ("<bw_message>"...
    // "</bw_message>"); false when it fails.
    static bool check_frame(const QByteArray &frame, bw_encrypt &cipher, s_link_frame &checked);

    // The one log line for a peer that sent a frame that failed the check;
    // logged tells whether this peer's line was written already. Lines of
    // all peers together are bounded too: a peer may reconnect at will.
    static void log_refused(bool &logged, bw_string &log);

    // The log line of a socket error no branch of the caller names: who saw
    // it, the error's number and the system's own words for it.
    static QString socket_error_line(const QString &who, int code, const QString &text);
};

#endif
