#ifndef BW_PASSWORD_STORE_H
#define BW_PASSWORD_STORE_H

#include <QString>

// The passwords of stored connections live in the desktop's keyring, never in
// the configuration file. Each call waits for the keyring's answer, at most a
// few seconds; false means no keyring answered, and the caller keeps the
// password for this run only.
class bw_password_store
{
public:
    static const char *const service;  // the keyring's service name
    static const int time_out = 5000;

    static bool read(const QString &key, QString &password);
    static bool write(const QString &key, const QString &password);
    static bool remove(const QString &key);
};

#endif
