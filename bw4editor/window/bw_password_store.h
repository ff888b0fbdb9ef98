#ifndef BW_PASSWORD_STORE_H
#define BW_PASSWORD_STORE_H

#include <QString>
#include <QStringList>

// The passwords of stored connections live in the desktop's keyring, never in
// the configuration file. Each call waits for the keyring's answer, at most a
// few seconds; false means no keyring answered, and the caller keeps the
// password for this run only.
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

    // On failure, why gets the keyring's own words; it is left empty when the
    // keyring gave no answer within the time-out.
    static bool read(const QString &key, QString &password, QString *why = nullptr);
    static bool write(const QString &key, const QString &password, QString *why = nullptr);
    static bool remove(const QString &key);
    // Whether a keyring answers at all: a look-up of a key nobody keeps.
    static bool available(QString *why);
};

#endif
