#ifndef BW_PASSWORD_STORE_H
#define BW_PASSWORD_STORE_H

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// The passwords of stored connections live in the desktop's keyring, never in
// the configuration file. A call waits for the keyring's answer, at most a
// few seconds; false means no keyring answered, and the caller keeps the
// password for this run only. A keyring that leaves one call unanswered for
// the whole time-out is given up for the rest of the run: every later call
// fails at once, as without a keyring, so that it holds the editor once at
// most. The start reads without waiting at all (read_later).
class bw_password_store
{
public:
    static const char *const service;  // the keyring's service name
    static const int time_out = 5000;

    // The fields of a connection record that live in the keyring: the
    // password, and the proxy's user name and password.
    static const char *const password_field;  // "password"
    static QStringList secret_fields();
    // The keyring key of a field of a connection: the connection id for its
    // password, the id, "/" and the field's name for the others.
    static QString key_of(const QString &connection_id, const QString &field);

    // Why a keyring failed, in words a user reads (the keys of the interface
    // texts): none runs here, or it refused, or it failed otherwise. Its own
    // words (such as a helper program it could not start) go to the log only.
    static const char *const reason_missing;  // "keyring_missing"
    static const char *const reason_refused;  // "keyring_refused"
    static const char *const reason_failed;   // "keyring_failed"
    // The reason of a keyring's error code; without a session bus to reach
    // one, a keyring that failed for no reason of its own is missing.
    static const char *reason_of(int error, bool session_bus);

    // On failure, why gets one of the reasons above; it is left empty when the
    // keyring gave no answer within the time-out, or has been given up.
    static bool read(const QString &key, QString &password, QString *why = nullptr);
    static bool write(const QString &key, const QString &password, QString *why = nullptr);
    static bool remove(const QString &key);

    // The answer to a read or to the question whether a keyring answers at
    // all: whether it did, the password (empty for a key nobody keeps), and on
    // failure the reason, empty when it did not answer.
    using answer = std::function<void(bool ok, const QString &password, const QString &why)>;
    // Starts a read and returns at once; the answer comes from the event
    // loop, never before this returns, and never once the context has gone.
    static void read_later(QObject *context, const QString &key, const answer &done);
    // Whether a keyring answers at all, without waiting: a look-up of a key
    // nobody keeps.
    static void check_later(QObject *context, const answer &done);
    static bool given_up();
};

#endif
