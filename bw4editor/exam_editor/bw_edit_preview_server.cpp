#include "bw4editor/calc/bw_results_page.h"
#include "bw4editor/exam_editor/bw_edit.h"

#include <QDateTime>
#include <QLocale>

// The browser's side of the build server: pages of the last build from memory.

namespace {
const QByteArray head_end = QByteArrayLiteral("\r\n\r\n");
const QString index_path = QStringLiteral("/index.html");
const QString end_exam_path = QStringLiteral("/end_exam.html");
const QString screens_info_path = QStringLiteral("/screens_info");
// It is the browser that asks for a page, the build that made them.
const QString missing_file = QStringLiteral("The browser asked for a file the build did not make: ");
const QString missing_screens_info =
    QStringLiteral("The build made no screens_info: the exam's first page goes out with no screens chosen.");

QByteArray response(const QByteArray &status, const QByteArray &type, const QByteArray &body)
{
    const QString date = QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                               QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // The exam's own pages frame each other; a page of another origin may not
    // frame them, or it could drive them and read what they hold.
    return status + "\r\nDate: " + date.toUtf8() + "\r\nServer: Brenwick-Editor/4.0\r\n"
           + "Cache-Control: no-store\r\nX-Frame-Options: SAMEORIGIN\r\n"
           + "Content-Security-Policy: frame-ancestors 'self'\r\nContent-type: " + type + "\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body;
}

// The values of every header of this name, in the order they stand.
QList<QByteArray> headers(const QByteArray &head, const QByteArray &name)
{
    QList<QByteArray> values;
    const QList<QByteArray> lines = head.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0 && line.left(colon).trimmed().toLower() == name)
            values << line.mid(colon + 1).trimmed();
    }
    return values;
}

// The value of the first header of this name, or a null array when it is absent.
QByteArray header(const QByteArray &head, const QByteArray &name)
{
    const QList<QByteArray> values = headers(head, name);
    return values.isEmpty() ? QByteArray() : values.first();
}

bool own_authority(const QByteArray &authority, quint16 port)
{
    const QByteArray wanted = ':' + QByteArray::number(port);
    const QByteArray lower = authority.toLower();
    return lower == "localhost" + wanted || lower == "127.0.0.1" + wanted;
}

// A web page that the author visits could otherwise reach the preview under a
// name of its own that resolves to this machine.
bool host_allowed(const QByteArray &head, quint16 port)
{
    return own_authority(header(head, "host"), port);
}

// A second Host may be the one a proxy or the browser goes by; a request that
// names two is not answered at all.
bool one_host(const QByteArray &head)
{
    return headers(head, "host").size() <= 1;
}

bool own_origin(const QByteArray &origin, quint16 port)
{
    return origin.startsWith("http://") && own_authority(origin.mid(7), port);
}

// Another site's page in the author's browser may send the preview requests
// (a form posted to it, an image that loads its start page): only the
// preview's own pages may post to it or start it again. Browsers send Origin
// with every post; without it Sec-Fetch-Site, then Referer, tell the sender.
bool sender_allowed(const QByteArray &head, bool post, quint16 port)
{
    const QByteArray fetch_site = header(head, "sec-fetch-site").toLower();
    if (!fetch_site.isNull() && fetch_site != "same-origin" && fetch_site != "none")
        return false;
    if (!post)
        return true;
    const QByteArray origin = header(head, "origin");
    if (!origin.isNull())
        return own_origin(origin, port);
    if (!fetch_site.isNull())
        return fetch_site == "same-origin";
    const QByteArray referer = header(head, "referer");
    if (referer.isNull() || !referer.startsWith("http://"))
        return false;
    const qsizetype slash = referer.indexOf('/', 7);
    return own_origin(slash < 0 ? referer : referer.left(slash), port);
}

// A path from the request, fit for one log line: bounded, and with every
// character that could end the line or hide itself written as %XX.
QString loggable(const QString &path)
{
    const int most = 200;
    QString shown;
    for (const char32_t c : path.left(most).toUcs4()) {
        // Line and paragraph separators end a line for some readers of the log.
        const bool hidden = c < 0x20 || c == 0x7f || c == U'%' || !QChar::isPrint(c)
                            || QChar::category(c) == QChar::Separator_Line
                            || QChar::category(c) == QChar::Separator_Paragraph;
        if (!hidden)
            shown += QString::fromUcs4(&c, 1);
        else if (c < 0x80)
            shown += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
        else
            for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
                shown += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    if (path.size() > most)
        shown += QStringLiteral("... (") + QString::number(path.size()) + QStringLiteral(" characters)");
    return shown;
}
}

void bw_edit::start_preview_attempt()
{
    s_individual_result attempt;
    const qsizetype info = build_state.file_names.indexOf(screens_info_path);
    if (info < 0) {
        settings.log_event(ls_warning, missing_screens_info, le_editor);
    } else {
        attempt.screens_info = bw_string(QString::fromUtf8(build_state.file_contents.at(info)));
        bw_exam_calc *calc = new bw_exam_calc(this);
        calc->select_screens(attempt);
        calc->deleteLater();
    }
    attempt.start_time = bw_exam_calc::now_as_number();
    preview_result = attempt;
}

void bw_edit::log_request_line(const QString &text)
{
    QString note;
    if (request_lines.admit(note))
        settings.log_event(ls_warning, text + note, le_editor);
}

void bw_edit::http_request(connection_handler *handler)
{
    if (!handler)
        return;
    // Browsers prove no link token; their requests are answered all the same,
    // each within its time.
    handler->mark_browser();
    QByteArray &buffer = handler->buffer;
    if (buffer.size() > most_http_request_bytes) {
        log_request_line(QStringLiteral("Refused a preview request larger than ")
                         + QString::number(most_http_request_bytes) + QStringLiteral(" bytes"));
        handler->drop();
        return;
    }
    const bool get = buffer.startsWith("GET ");
    if (!get && !buffer.startsWith("POST "))
        return;
    const qsizetype head_size = buffer.indexOf(head_end);
    if (head_size < 0)
        return;
    const QByteArray head = buffer.left(head_size);
    const auto refuse = [&](const QByteArray &status, const QString &why) {
        log_request_line(why);
        buffer.clear();
        handler->send(response(status, QByteArray(), QByteArray()));
        handler->request_answered();
    };
    qsizetype request_size = head_size + head_end.size();
    if (!get) {
        // A post is whole once the length it names has come, wherever the end
        // word stands in it: a form of parts names the end word before its value.
        // A post that names no length ends at the end word.
        const QList<QByteArray> lengths = headers(head, "content-length");
        bool length_ok = lengths.size() == 1;
        const qlonglong length = length_ok ? lengths.first().toLongLong(&length_ok) : 0;
        if (!lengths.isEmpty() && (!length_ok || length < 0 || length > most_http_request_bytes)) {
            refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"),
                   QStringLiteral("Refused a preview post whose stated length is none the preview takes"));
            return;
        }
        if (lengths.isEmpty() && build_state.end_word_matcher.indexIn(buffer, head_size) < 0)
            return;
        if (lengths.isEmpty())
            request_size = buffer.size();
        else if (buffer.size() < request_size + length)
            return;
        else
            request_size += qsizetype(length);
    }
    if (!one_host(head)) {
        refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"), QStringLiteral("Refused a preview request that names two hosts"));
        return;
    }
    const bool host_ok = host_allowed(head, build_state.preview_port);
    if (!host_ok || !sender_allowed(head, !get, build_state.preview_port)) {
        refuse(QByteArrayLiteral("HTTP/1.1 403 Forbidden"),
               host_ok ? QStringLiteral("Refused a preview request sent by a page of another site")
                       : QStringLiteral("Refused a preview request for another host"));
        return;
    }
    // Whole now: decoded once.
    const QString request = QString::fromUtf8(buffer.left(request_size));
    buffer.remove(0, request_size);

    s_results_page_context context;
    context.content_record = content_record;
    context.user_record = user_record;
    context.database_settings = db_settings;
    context.specification = settings;
    const qsizetype template_index = build_state.file_names.indexOf(end_exam_path);
    if (template_index >= 0)
        context.end_exam_file = QString::fromUtf8(build_state.file_contents.at(template_index));

    QString path;
    QString page;
    bool fill = false;
    if (get) {
        const qsizetype http = request.indexOf(QStringLiteral("HTTP"));
        path = request.left(http - 1).mid(4);
        if (path == QLatin1String("/"))
            path = index_path;
        if (path == end_exam_path) {
            fill = true;
            page = bw_results_page::show(preview_result, context);
        }
    } else {
        path = QLatin1Char('/') + bw_string(settings.process_form(request)).get_string(QStringLiteral("cmd"));
        if (path == end_exam_path) {
            // Scored while open; a closed attempt shows its page again, filled.
            fill = true;
            page = bw_results_page::answer_end_exam(request, preview_result, context, this);
        } else {
            bw_results_page::take_form(request, preview_result, settings);
        }
    }

    QByteArray status = QByteArrayLiteral("HTTP/1.1 200 OK");
    QByteArray body;
    const qsizetype found = build_state.file_names.indexOf(path);
    if (found >= 0) {
        body = build_state.file_contents.at(found);
    } else {
        status = QByteArrayLiteral("HTTP/1.1 404 Not Found");
        if (path != QLatin1String("/favicon.ico"))
            log_request_line(missing_file + loggable(path));
    }
    // The attempt's screens, as chosen when the preview started: a page
    // served reads the attempt and never changes it.
    if (path == index_path && !preview_result.screen_number_list.isEmpty())
        body.replace("__screen_number_list__", preview_result.screen_number_list.toUtf8());
    if (fill && found >= 0)
        body = page.toUtf8();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QByteArray type = dot < 0 ? QByteArray() : build_state.mime_table.value(path.mid(dot));
    handler->send(response(status, type, body));
    handler->request_answered();
}
