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

    static bool read(const QString &key, QString &password);
    static bool write(const QString &key, const QString &password);
    static bool remove(const QString &key);
};

#endif
