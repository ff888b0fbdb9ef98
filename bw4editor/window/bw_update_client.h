#ifndef BW_UPDATE_CLIENT_H
#define BW_UPDATE_CLIENT_H

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/text/bw_string.h"

// The version document, its version info and the settings of the check.
namespace bw_update_keys {
inline const QString own_version = QStringLiteral("4.0.700");
inline const QString platform = QStringLiteral("linux_64");
inline const QString version_prefix = QStringLiteral("version_");
inline const QString document_end = QStringLiteral("</update_information>");
inline const QString company = QStringLiteral("company");
inline const QString company_name = QStringLiteral("Brenwick");
inline const QString product = QStringLiteral("product");
inline const QString product_name = QStringLiteral("Editor");
inline const QString latest_version = QStringLiteral("latest_version");
inline const QString version_info = QStringLiteral("encrypted_version_info");
inline const QString request_path = QStringLiteral("/version.xml");
inline const QString last_version_file = QStringLiteral("last_version_checked");
// Keys of the specification.
inline const QString host = QStringLiteral("update_check_host");
inline const QString port = QStringLiteral("update_check_port");
inline const QString marker_1 = QStringLiteral("update_marker_1");
inline const QString marker_2 = QStringLiteral("update_marker_2");
inline const QString question = QStringLiteral("update_question");
// Key of the configuration.
inline const QString switched_off = QStringLiteral("do_not_check_for_updates");
// The version document is a few kilobytes: a longer answer is not read.
constexpr qint64 most_reply_bytes = 256 * 1024;
}

// Asks the maker's update host for the version document, over HTTPS with the
// certificate checked, and hands every chunk of the answer to its owner.
class bw_update_client : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 default_port = 443;

    QPointer<QNetworkAccessManager> network;
    QPointer<QNetworkReply> reply;
    QString host;
    quint16 port;
    bool closing;
    qint64 received = 0;  // bytes of this answer so far

    explicit bw_update_client(QObject *parent);

    // GET https://host:port/path?query. An empty host is 127.0.0.1.
    void send(QString host, quint16 port, QString path, QString query);

signals:
    void finished(QByteArray msg);

public slots:
    void die();
    void read();
    void disconnect();
    void error(QNetworkReply::NetworkError code);
};

// The main window's state of the update check.
struct s_update_client
{
    QPointer<bw_update_client> client;
    QByteArray reply;
    bw_string installation_id;
    bw_string last_version_checked;
    QString program_folder;  // ends in "/"
};

#endif
