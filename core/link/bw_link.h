#ifndef BW_LINK_H
#define BW_LINK_H

#include <QByteArray>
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
    ec_build_finished = 9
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

// What both ends of the local link share: the frame, and the token that
// proves a frame comes from a process of this user. The link is reachable by
// every process on the machine, so a frame without this user's token is
// ignored. The token lies in the per-user data folder, readable by the user
// only; the build program is handed it in its environment.
class bw_link
{
public:
    static const char *const frame_start;   // "<bw_message>"
    static const char *const frame_end;     // "</bw_message><bwend>"
    static const char *const end_marker;    // "<bwend>"
    static const char *const message_tag;   // "bw_message"
    static const char *const token_tag;     // "bw_link_token"
    static const char *const token_file;    // "link_token" in the per-user data folder
    static const char *const token_variable;  // environment variable for a started program

    // This user's token: the one set, or the one in the per-user data folder,
    // which is made on first use.
    static QString token();
    static void set_token(const QString &token);
    static void forget_token();  // read the file again at the next use

    // A whole frame of the body (a "<cmd>" element and the command's fields),
    // with the token inside the enciphered part.
    static QByteArray make_frame(bw_encrypt &cipher, const QString &body);

    // Cuts every complete frame out of the buffer and deciphers it. Bodies
    // without this user's token are logged (the command name only) and dropped;
    // the token is taken out of the bodies that are returned.
    static QStringList read_frames(QByteArray &buffer, bw_encrypt &cipher, bw_string &log);
};

#endif
