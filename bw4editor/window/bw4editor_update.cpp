// The update check, as the main window runs it.
#include "bw4editor/window/bw4editor.h"

#include <QUrl>

#include "bw4editor/widgets/bw_question.h"

namespace u = bw_update_keys;

// Asks the update host for its version document and offers the user a download link when the reply
// passes each test. check_for_update sends the request; update_message collects the reply over one
// or more calls, and once the end marker is in it checks the product names, the decrypted version
// info and the link, in that order. update_state carries the client, the reply so far and the last
// version asked about from call to call.
void bw4editor::check_for_update()
{
    if (update_state.client)
        return;
    update_state.reply.clear();
    update_state.client = new bw_update_client(this);
    connect(update_state.client.data(), &bw_update_client::finished, this, &bw4editor::update_message);

    // Read wider than a port, so that the range is tested before the cast: 70000 falls back to the
    // default port, where quint16 alone would wrap it to 4464.
    const long long port = specification.get_int(u::port, bw_update_client::default_port);
    update_state.client->send(specification.get_string(u::host),
                              port >= 1 && port <= 65535 ? quint16(port) : bw_update_client::default_port,
                              u::request_path, update_state.installation_id.text);
}

void bw4editor::update_message(QByteArray msg)
{
    if (!update_state.client)
        return;
    update_state.reply += msg;
    // The whole reply is searched, not the new piece, since the end marker may arrive split over
    // two pieces.
    if (!update_state.reply.contains(u::document_end.toUtf8()))
        return;
    update_state.client->die();

    const bw_string document(QString::fromUtf8(update_state.reply));
    if (document.get_string(u::company) != u::company_name
        || document.get_string(u::product) != u::product_name)
        return;
    const QString latest = document.get_string(u::latest_version);
    const bw_string info(cipher.decrypt_to_string(document.get_string(u::version_info).toUtf8()));

    // Empty markers would let any text through.
    const QString marker_1 = specification.get_string(u::marker_1);
    const QString marker_2 = specification.get_string(u::marker_2);
    if (marker_1.isEmpty() || marker_2.isEmpty() || !info.text.contains(marker_1)
        || !info.text.contains(marker_2))
        return;
    // Only equality is tested, so a version lower than the stored one is asked about too.
    if (latest == update_state.last_version_checked.text)
        return;
    // Stored before the question, so a version is asked about once whatever the answer.
    update_state.last_version_checked.text = latest;
    bw_string::write_file_atomically(data_folder + u::last_version_file, latest.toUtf8());

    // Dots separate the levels of a key path, so a version such as 4.1.2 is looked up as 4_1_2
    // behind its prefix.
    QString own = u::own_version;
    own.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString link = info.get_string(u::platform + QLatin1Char('.') + u::version_prefix + own);
    if (link.isEmpty())
        return;
    const QUrl url(link, QUrl::StrictMode);
    const QString host = update_state.client->host;
    // The whole host name must match, in either case: a subdomain of the update host is refused.
    if (!url.isValid() || url.scheme() != QLatin1String("https")
        || url.host().compare(host, Qt::CaseInsensitive) != 0) {
        bw_string().log_event(ls_warning,
                              QStringLiteral("Update check: a download link that is not an https "
                                             "address on the update host is not offered: ")
                                  + link,
                              le_editor);
        return;
    }

    // The reply may come under another question: this one waits for it.
    bw_question::when_free(this, [this, url] {
        if (bw_question::question(this, specification.get_string(QStringLiteral("application_title")),
                                  specification.get_string(u::question), QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Yes)
            == QMessageBox::Yes)
            open_address(url);
    });
}

void bw4editor::edit_update_slot(int state)
{
    // A partly checked box counts as unchecked and stores 0.
    configuration.set(u::switched_off, state == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    save_configuration();
}
