/*
 * Runs one HTTPS request at a time and passes the answer on in pieces as they arrive. A call of
 * send drops the request before it, read counts and forwards the bytes, and die gives the request
 * up. The finished signal comes once per piece, so the owner has to join the pieces and find the
 * end itself.
 */
#include "bw4editor/window/bw_update_client.h"

#include <QNetworkRequest>
#include <QUrl>

#include "core/link/bw_link.h"

bw_update_client::bw_update_client(QObject *parent)
    : QObject(parent), network(new QNetworkAccessManager(this)), port(default_port), closing(false)
{
}

void bw_update_client::send(QString new_host, quint16 new_port, QString path, QString query)
{
    if (!network)
        return;
    host = new_host.isEmpty() ? QStringLiteral("127.0.0.1") : new_host;
    port = new_port;
    if (reply) {
        QNetworkReply *previous = reply;
        reply = nullptr;
        // Abort can emit the error and finished signals at once; cut off first, they do not reach
        // the slots below.
        QObject::disconnect(previous, nullptr, this, nullptr);
        previous->abort();
        previous->deleteLater();
    }

    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPort(port);
    // With a host set, a path that does not begin with "/" makes the whole URL invalid.
    url.setPath(path);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "bw4editor");
    request.setRawHeader("Accept", "text/html");
    request.setRawHeader("Accept-Language", "en-gb,en;");
    request.setRawHeader("Accept-Charset", "utf-8");
    // The request carries the installation id: it goes to this host only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    received = 0;
    reply = network->get(request);
    connect(reply.data(), &QNetworkReply::readyRead, this, &bw_update_client::read);
    connect(reply.data(), &QNetworkReply::errorOccurred, this, &bw_update_client::error);
    connect(reply.data(), &QNetworkReply::finished, this, &bw_update_client::disconnect);
}

void bw_update_client::read()
{
    if (!reply)
        return;
    const QByteArray bytes = reply->readAll();
    received += bytes.size();
    // The limit is on the sum of the pieces: after 200 KiB, a piece of 100 KiB ends the request,
    // though the first was already handed on.
    if (received > bw_update_keys::most_reply_bytes) {
        bw_string().log_event(ls_warning, QStringLiteral("Update check: the answer is too long and was not read."),
                              le_editor);
        die();
        return;
    }
    if (!bytes.isEmpty())
        emit finished(bytes);
}

// Hides QObject's function of the same name, hence the full name in the other methods. Unless die
// has run before, an ended reply stays until the next send or die.
void bw_update_client::disconnect()
{
    if (closing)
        die();
}

void bw_update_client::die()
{
    closing = true;
    if (!reply)
        return;
    QNetworkReply *ending = reply;
    reply = nullptr;
    QObject::disconnect(ending, nullptr, this, nullptr);
    ending->abort();
    ending->deleteLater();
}

void bw_update_client::error(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::OperationCanceledError:
        // Ordinary signs of being offline or of a cancelled request, which stay out of the log.
        return;
    default:
        bw_string().log_event(ls_plain,
                              bw_link::socket_error_line(QStringLiteral("bw_update_client"), int(code),
                                                         reply ? reply->errorString() : QString()),
                              le_editor);
        return;
    }
}
