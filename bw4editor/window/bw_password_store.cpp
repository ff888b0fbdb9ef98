#include "bw4editor/window/bw_password_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <functional>

#include "bw4editor/widgets/bw_question.h"

const char *const bw_password_store::service = "Brenwick Editor";
const char *const bw_password_store::password_field = "password";

QStringList bw_password_store::secret_fields()
{
    return {QLatin1String(password_field), QStringLiteral("proxy_username"), QStringLiteral("proxy_password")};
}

QString bw_password_store::key_of(const QString &connection_id, const QString &field)
{
    if (field == QLatin1String(password_field))
        return connection_id;
    return connection_id + QLatin1Char('/') + field;
}

namespace {
// Runs a keyring job and waits for it, at most the time-out. A job that does
// not finish in time is left to delete itself when it does. A failure leaves
// the keyring's words in why, none when it did not answer.
bool run(QKeychain::Job *job, const std::function<bool(QKeychain::Job *)> &on_finished, QString *why = nullptr)
{
    QEventLoop loop;
    bool finished = false;
    bool result = false;
    QString error;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        finished = true;
        result = on_finished(done);
        if (!result)
            error = done->errorString();
        loop.quit();
    });
    QTimer::singleShot(bw_password_store::time_out, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) {
        const bw_question::open_scope open;
        loop.exec();
    }
    if (why)
        *why = error;
    return finished && result;
}
}

bool bw_password_store::read(const QString &key, QString &password, QString *why)
{
    auto *job = new QKeychain::ReadPasswordJob(QLatin1String(service));
    job->setKey(key);
    QString found;
    const bool ok = run(job, [&found](QKeychain::Job *done) {
        if (done->error() == QKeychain::EntryNotFound)
            return true;
        if (done->error() != QKeychain::NoError)
            return false;
        found = static_cast<QKeychain::ReadPasswordJob *>(done)->textData();
        return true;
    }, why);
    if (ok)
        password = found;
    return ok;
}

bool bw_password_store::write(const QString &key, const QString &password, QString *why)
{
    auto *job = new QKeychain::WritePasswordJob(QLatin1String(service));
    job->setKey(key);
    job->setTextData(password);
    return run(job, [](QKeychain::Job *done) { return done->error() == QKeychain::NoError; }, why);
}

bool bw_password_store::available(QString *why)
{
    QString unused;
    return read(QStringLiteral("-no connection-"), unused, why);
}

bool bw_password_store::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(QLatin1String(service));
    job->setKey(key);
    return run(job, [](QKeychain::Job *done) {
        return done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound;
    });
}
