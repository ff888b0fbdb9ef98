#include "bw4editor/window/bw_password_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

#include "bw4editor/widgets/bw_question.h"
#include "core/text/bw_string.h"

const char *const bw_password_store::service = "Brenwick Editor";
const char *const bw_password_store::password_field = "password";
const char *const bw_password_store::reason_missing = "keyring_missing";
const char *const bw_password_store::reason_refused = "keyring_refused";
const char *const bw_password_store::reason_failed = "keyring_failed";

const char *bw_password_store::reason_of(int error, bool session_bus)
{
    switch (error) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return reason_missing;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return reason_refused;
    default:
        return session_bus ? reason_failed : reason_missing;
    }
}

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
bool keyring_given_up = false;

// Whether a job that finished did well, and the keyring's words when not.
using finished_check = std::function<bool(QKeychain::Job *)>;
using job_done = std::function<void(bool ok, const QString &why)>;

// Starts a keyring job; done gets its answer once, or (false, no words) when
// it does not answer within the time-out, which gives the keyring up. Once
// given up, no job starts and done is called at once. Nothing is called once
// the context has gone; a job left waiting deletes itself when it finishes.
void start_job(QKeychain::Job *job, QObject *context, const finished_check &check, const job_done &done)
{
    if (keyring_given_up) {
        delete job;
        done(false, QString());
        return;
    }
    auto answered = std::make_shared<bool>(false);
    const auto answer = [answered, done](bool ok, const QString &why) {
        if (*answered)
            return;
        *answered = true;
        done(ok, why);
    };
    QObject::connect(job, &QKeychain::Job::finished, context, [answer, check](QKeychain::Job *finished) {
        const bool ok = check(finished);
        if (ok) {
            answer(true, QString());
            return;
        }
        // The keyring's own words are for the log: a user reads the reason.
        bw_string().log_event(ls_warning,
                              QStringLiteral("The desktop's keyring failed: ") + finished->errorString(), le_editor);
        answer(false, QLatin1String(bw_password_store::reason_of(
                          finished->error(), !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))));
    });
    QTimer::singleShot(bw_password_store::time_out, context, [answered, answer] {
        if (*answered)
            return;
        if (!keyring_given_up)
            bw_string().log_event(ls_warning,
                                  QStringLiteral("The desktop's keyring did not answer within %1 ms: it is not asked "
                                                 "again in this run, and passwords are kept for this run only.")
                                      .arg(bw_password_store::time_out),
                                  le_editor);
        keyring_given_up = true;
        answer(false, QString());
    });
    job->start();
}

// Runs a keyring job and waits for its answer. A failure leaves the keyring's
// words in why, none when it did not answer.
bool run(QKeychain::Job *job, const finished_check &check, QString *why = nullptr)
{
    QEventLoop loop;
    bool finished = false;
    bool result = false;
    QString error;
    start_job(job, &loop, check, [&](bool ok, const QString &words) {
        finished = true;
        result = ok;
        error = words;
        loop.quit();
    });
    if (!finished) {
        const bw_question::open_scope open;
        loop.exec();
    }
    if (why)
        *why = error;
    return result;
}

QKeychain::ReadPasswordJob *read_job(const QString &key)
{
    auto *job = new QKeychain::ReadPasswordJob(QLatin1String(bw_password_store::service));
    job->setKey(key);
    return job;
}

// A key nobody keeps is a read that went well.
bool read_done(QKeychain::Job *done, QString &found)
{
    if (done->error() == QKeychain::EntryNotFound)
        return true;
    if (done->error() != QKeychain::NoError)
        return false;
    found = static_cast<QKeychain::ReadPasswordJob *>(done)->textData();
    return true;
}
}

bool bw_password_store::given_up()
{
    return keyring_given_up;
}

bool bw_password_store::read(const QString &key, QString &password, QString *why)
{
    QString found;
    const bool ok = run(read_job(key), [&found](QKeychain::Job *done) { return read_done(done, found); }, why);
    if (ok)
        password = found;
    return ok;
}

void bw_password_store::read_later(QObject *context, const QString &key, const answer &done)
{
    auto found = std::make_shared<QString>();
    QKeychain::ReadPasswordJob *job = read_job(key);
    start_job(job, context, [found](QKeychain::Job *finished) { return read_done(finished, *found); },
              [context, found, done](bool ok, const QString &why) {
                  // Never before the caller has gone on: a keyring given up answers at once.
                  QTimer::singleShot(0, context, [ok, why, found, done] { done(ok, ok ? *found : QString(), why); });
              });
}

void bw_password_store::check_later(QObject *context, const answer &done)
{
    read_later(context, QStringLiteral("-no connection-"), done);
}

bool bw_password_store::write(const QString &key, const QString &password, QString *why)
{
    auto *job = new QKeychain::WritePasswordJob(QLatin1String(service));
    job->setKey(key);
    job->setTextData(password);
    return run(job, [](QKeychain::Job *done) { return done->error() == QKeychain::NoError; }, why);
}

bool bw_password_store::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(QLatin1String(service));
    job->setKey(key);
    return run(job, [](QKeychain::Job *done) {
        return done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound;
    });
}
