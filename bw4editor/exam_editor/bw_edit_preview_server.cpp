#include "bw4editor/calc/bw_exam_calc_tags.h"
#include "bw4editor/calc/bw_results_page.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "core/log/bw_style_files.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

// The browser's side of the build server: pages of the last build from memory.

namespace {
const QByteArray head_end = QByteArrayLiteral("\r\n\r\n");
const QString index_path = QStringLiteral("/index.html");
const QString end_exam_path = QStringLiteral("/end_exam.html");
const QString screens_info_path = QStringLiteral("/screens_info");
// It is the browser that asks for a page, the build that made them.
const QString missing_file = QStringLiteral("The browser asked for a file the build did not make: ");
const QString refused_kind = QStringLiteral("The preview serves no file of this kind: ");
const QString page_kind = QStringLiteral(".html");
const QByteArray page_type = QByteArrayLiteral("text/html; charset=utf-8");
const QString missing_screens_info =
    QStringLiteral("The build made no screens_info: the exam's first page goes out with no screens chosen.");

// The first line of a request, read by its grammar: the method, one space,
// the target, one space, the version.
struct s_request_line
{
    QByteArray method;
    QByteArray target;
    QByteArray version;
};

bool read_request_line(const QByteArray &line, s_request_line &read)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3)
        return false;
    read = {parts.at(0), parts.at(1), parts.at(2)};
    static const QRegularExpression version(QStringLiteral("^HTTP/1\\.[01]$"));
    if ((read.method != "GET" && read.method != "HEAD" && read.method != "POST") || read.target.isEmpty()
        || !version.match(QString::fromLatin1(read.version)).hasMatch())
        return false;
    // A target holds no control character; what else it holds is looked up, and logged escaped.
    return std::none_of(read.target.cbegin(), read.target.cend(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; });
}

// Whether the bytes are, or may still become, the start of a request the preview takes.
bool begins_request(const QByteArray &bytes)
{
    for (const QByteArray &method : {QByteArrayLiteral("GET "), QByteArrayLiteral("HEAD "), QByteArrayLiteral("POST ")})
        if (bytes.startsWith(method) || method.startsWith(bytes))
            return true;
    return false;
}

QByteArray response(const QByteArray &status, const QByteArray &type, const QByteArray &body, bool close = false)
{
    const QString date = QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                               QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // The exam's own pages frame each other; a page of another origin may not
    // frame them, or it could drive them and read what they hold.
    return status + "\r\nDate: " + date.toUtf8() + "\r\nServer: Brenwick-Editor/4.0\r\n"
           + "Cache-Control: no-store\r\nX-Frame-Options: SAMEORIGIN\r\n"
           + "Content-Security-Policy: frame-ancestors 'self'\r\nX-Content-Type-Options: nosniff\r\n"
           // A link of the exam to another site does not hand it the preview's key.
           + "Referrer-Policy: same-origin\r\n"
           // An answer of no kind (a refusal, with no body) is bytes, never read as a page.
           + "Content-type: " + (type.isEmpty() ? QByteArrayLiteral("application/octet-stream") : type) + "\r\nContent-Length: "
           + QByteArray::number(body.size()) + (close ? "\r\nConnection: close\r\n\r\n" : "\r\nConnection: keep-alive\r\n\r\n")
           + body;
}

// The field lines of a head, after its first line: each ends in CR LF.
QList<QByteArray> field_lines(const QByteArray &head)
{
    QList<QByteArray> lines;
    qsizetype from = head.indexOf("\r\n");
    while (from >= 0 && from + 2 <= head.size()) {
        from += 2;
        qsizetype end = head.indexOf("\r\n", from);
        if (end < 0)
            end = head.size();
        if (end > from)
            lines << head.mid(from, end - from);
        from = end < head.size() ? end : -1;
    }
    return lines;
}

bool token_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Every field line of the head is one by the grammar: a name of token
// characters and its colon right after it, then a value of no control
// character but the tab. A line folded onto the one before (it starts with
// a space), a space before the colon, or a line feed or carriage return
// alone is none: each server on the road could read it another way.
bool fields_well_formed(const QByteArray &head)
{
    for (const QByteArray &line : field_lines(head)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !std::all_of(line.cbegin(), line.cbegin() + colon, token_character))
            return false;
        if (std::any_of(line.cbegin() + colon + 1, line.cend(),
                        [](char c) { return (uchar(c) < 0x20 && c != '\t') || uchar(c) == 0x7f; }))
            return false;
    }
    return true;
}

// Where a line of the head ends in a line feed with no carriage return
// before it, or a carriage return with no line feed after it, within its
// first `size` bytes; -1 when none does (yet). A head of such lines never
// ends as the preview reads heads: it is refused as it comes.
qsizetype lone_line_end(const QByteArray &bytes, qsizetype size)
{
    for (qsizetype at = bytes.indexOf('\n'); at >= 0 && at < size; at = bytes.indexOf('\n', at + 1))
        if (at == 0 || bytes.at(at - 1) != '\r')
            return at;
    for (qsizetype at = bytes.indexOf('\r'); at >= 0 && at < size; at = bytes.indexOf('\r', at + 1))
        if (at + 1 < bytes.size() && bytes.at(at + 1) != '\n')
            return at;
    return -1;
}

// The values of every header of this name, in the order they stand; the
// head is well formed (fields_well_formed).
QList<QByteArray> headers(const QByteArray &head, const QByteArray &name)
{
    QList<QByteArray> values;
    for (const QByteArray &line : field_lines(head)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).toLower() == name)
            values << line.mid(colon + 1).trimmed();
    }
    return values;
}

// A stated length is digits only: no sign, no space, no second value.
bool plain_length(const QList<QByteArray> &lengths, qlonglong &length)
{
    length = 0;
    if (lengths.size() != 1 || lengths.first().isEmpty() || lengths.first().size() > 18)
        return false;
    const QByteArray &digits = lengths.first();
    if (!std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    length = digits.toLongLong();
    return true;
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

// The part of a request's target below the preview's key ("/<key>/q1.html"
// gives "/q1.html"); null when the target does not begin with the key.
QByteArray below_key(const QByteArray &target, const QString &key)
{
    const QByteArray prefix = '/' + key.toLatin1() + '/';
    if (key.isEmpty() || target.size() < prefix.size())
        return QByteArray();
    // Compared whole, in the same time wherever the first difference lies.
    char differs = 0;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        differs = char(differs | (target.at(i) ^ prefix.at(i)));
    return differs ? QByteArray() : target.mid(prefix.size() - 1);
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
// The author's browser comes to the preview from the editor's opening page, a
// file of the author's own: a visit of a whole window that carries the
// preview's key is the author's, from wherever it comes.
bool sender_allowed(const QByteArray &head, bool post, quint16 port, bool keyed)
{
    const QByteArray fetch_site = header(head, "sec-fetch-site").toLower();
    if (!fetch_site.isNull() && fetch_site != "same-origin" && fetch_site != "none") {
        return !post && keyed && header(head, "sec-fetch-mode").toLower() == "navigate"
               && header(head, "sec-fetch-dest").toLower() == "document";
    }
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

QString bw_edit::built_name(const QString &name)
{
    if (!name.startsWith(QLatin1Char('/')))
        return QString();
    const QString relative = name.mid(1);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\'))
        || relative.contains(QChar(0)) || relative.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QString();
    const QString cleaned = QDir::cleanPath(relative);
    if (cleaned == QLatin1String(".") || cleaned.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(cleaned))
        return QString();
    return QLatin1Char('/') + cleaned;
}

QString bw_edit::requested_name(const QString &target)
{
    // A form sent by GET, the try-again button's among them, adds a query,
    // empty or not: the page is the same.
    qsizetype end = target.indexOf(QLatin1Char('?'));
    const qsizetype fragment = target.indexOf(QLatin1Char('#'));
    if (fragment >= 0 && (end < 0 || fragment < end))
        end = fragment;
    const QString path = QUrl::fromPercentEncoding((end < 0 ? target : target.left(end)).toUtf8());
    return path == QLatin1String("/") ? index_path : built_name(path);
}

// Only the build's own pages are served as pages: it names each at the top
// of the pages ("/q1.html"), and what it takes from elsewhere it puts below
// them (a style folder's files under "/buttons/") or names by its kind (a
// picture "/<id>.png"). Every other file is served only as a style's files
// are (bw_style_files): a page, drawing or document of a style folder at the
// preview's address could read the attempt and drive the preview.
QByteArray bw_edit::served_type(const QString &name) const
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString file = name.mid(slash + 1);
    if (slash == 0 && file.size() > page_kind.size() && file.endsWith(page_kind, Qt::CaseInsensitive))
        return page_type;
    return bw_style_files::type_of(file);
}

QString bw_edit::preview_address() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(build_state.preview_port) + QLatin1Char('/')
           + build_state.preview_key + QLatin1Char('/');
}

QByteArray bw_edit::page_bytes(const QString &name) const
{
    if (!build_state.file_names.contains(name))
        return QByteArray();
    // Read from the preview's own folder, through no link.
    QFile file;
    return bw_private_folder::open_path(file, page_path(name), QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The attempt's screens, as chosen when the preview started: a page served
// reads the attempt and never changes it. With none chosen the exam's own
// list holds. On a second try, its screens and the first try's answers.
QByteArray bw_edit::served_index(QByteArray page) const
{
    const s_individual_result &attempt = preview_result;
    const bool again = attempt.internal_exam_status == 2;
    QStringList screens;
    for (const QString &n : attempt.try_again_screen_number_list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        n.toInt(&number);
        if (number)
            screens << n;
    }
    // The answers the first try posted, each a string of the script: what a
    // candidate typed is never read as script, nor ends the page's script.
    QJsonArray answers;
    const QString posted = attempt.try_again_original_result.get_string(QStringLiteral("qalist"));
    if (again && posted.startsWith(QLatin1String("[[")) && posted.endsWith(QLatin1String("]]")))
        for (const QString &screen : posted.mid(2, posted.size() - 4).split(QStringLiteral("],["))) {
            QJsonArray given;
            for (const QString &answer : bw_calc_tags::decode_answers(screen))
                given.append(answer);
            answers.append(screen.isEmpty() ? QJsonArray() : given);
        }
    QByteArray first = QJsonDocument(answers).toJson(QJsonDocument::Compact);
    first.replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026");
    first.replace("\xe2\x80\xa8", "\\u2028").replace("\xe2\x80\xa9", "\\u2029");
    page.replace("__screen_number_list__", attempt.screen_number_list.toUtf8());
    page.replace("__try_again_screen_number_list__", again ? '[' + screens.join(QLatin1Char(',')).toUtf8() + ']' : QByteArray("[]"));
    page.replace("__qalist__", again ? first.mid(1, first.size() - 2) : QByteArray());
    return page;
}

void bw_edit::start_preview_attempt()
{
    s_individual_result attempt;
    if (!build_state.file_names.contains(screens_info_path)) {
        settings.log_event(ls_warning, missing_screens_info, le_editor);
    } else {
        attempt.screens_info = bw_string(QString::fromUtf8(page_bytes(screens_info_path)));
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

// Each request of the connection is answered in turn, as many as have come
// whole: a browser may send the next before the last is answered. A peer
// that sends thousands at once holds the editor no longer than a few answers
// take, nor its memory with answers it does not read.
void bw_edit::http_request(connection_handler *handler)
{
    for (int answered = 0; handler && !handler->dropped && !handler->behind(); ++answered) {
        if (answered == answers_a_turn) {
            handler->answer_later();
            return;
        }
        if (!answer_request(handler))
            return;
    }
}

bool bw_edit::answer_request(connection_handler *handler)
{
    // Browsers prove no link token; their requests are answered all the same,
    // each within its time.
    handler->mark_browser();
    QByteArray &buffer = handler->buffer;
    // Blank lines between requests are passed over, as HTTP allows; a line
    // end on its way is waited for.
    while (buffer.startsWith("\r\n") || buffer.startsWith("\n"))
        buffer.remove(0, buffer.startsWith("\n") ? 1 : 2);
    if (buffer.isEmpty() || buffer == "\r")
        return false;
    const auto refuse = [&](const QByteArray &status, const QString &why, bool close) {
        if (!why.isEmpty())
            log_request_line(why);
        if (close)
            buffer.clear();
        handler->send(response(status, QByteArray(), QByteArray(), close));
        if (close)
            handler->close_after_sending();
        else
            handler->request_answered();
    };
    if (!begins_request(buffer)) {
        refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"), QStringLiteral("Refused a preview request that is none"), true);
        return false;
    }
    const qsizetype line_end = buffer.indexOf("\r\n");
    const qsizetype head_size = buffer.indexOf(head_end);
    if (lone_line_end(buffer, head_size < 0 ? buffer.size() : head_size) >= 0) {
        refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"),
               QStringLiteral("Refused a preview request whose lines do not end in CR LF"), true);
        return false;
    }
    if (head_size < 0) {
        // A head that will not end within what a request may be is told so, finally.
        if (buffer.size() > most_http_request_bytes)
            refuse(QByteArrayLiteral("HTTP/1.1 431 Request Header Fields Too Large"),
                   QStringLiteral("Refused a preview request whose head is larger than ")
                       + QString::number(most_http_request_bytes) + QStringLiteral(" bytes"),
                   true);
        return false;
    }
    s_request_line line;
    if (!read_request_line(buffer.left(line_end), line)) {
        refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"),
               QStringLiteral("Refused a preview request whose first line is none"), true);
        return false;
    }
    const bool get = line.method == "GET" || line.method == "HEAD";
    const QByteArray head = buffer.left(head_size);
    if (!fields_well_formed(head)) {
        refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"),
               QStringLiteral("Refused a preview request with a field line that is none"), true);
        return false;
    }
    qsizetype request_size = head_size + head_end.size();
    // One rule finds where a request ends, read the same way by every
    // server on the road: a stated length of digits alone. A transfer coding
    // is read by none here, and a request for a page carries no body; either
    // would leave the next request to be read out of this one.
    const QList<QByteArray> lengths = headers(head, "content-length");
    qlonglong length = 0;
    if (!lengths.isEmpty() && !plain_length(lengths, length)) {
        refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"),
               QStringLiteral("Refused a preview request whose stated length is none the preview takes"), true);
        return false;
    }
    if (!headers(head, "transfer-encoding").isEmpty()) {
        refuse(lengths.isEmpty() ? QByteArrayLiteral("HTTP/1.1 501 Not Implemented") : QByteArrayLiteral("HTTP/1.1 400 Bad Request"),
               QStringLiteral("Refused a preview request with a transfer coding, which the preview does not read"), true);
        return false;
    }
    if (get && length > 0) {
        refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"), QStringLiteral("Refused a request for a preview page that carries a body"),
               true);
        return false;
    }
    if (!get) {
        // A post is whole once the length it names has come, wherever the end
        // word stands in it: a form of parts names the end word before its value.
        // Too large to take, ever: the browser is told so at once, and what
        // it sends of it is let go as it comes.
        if (length > most_http_request_bytes - request_size) {
            log_request_line(QStringLiteral("Refused a preview post larger than ")
                             + QString::number(most_http_request_bytes) + QStringLiteral(" bytes"));
            const qint64 rest = request_size + length - buffer.size();
            buffer.clear();
            handler->pass_over(rest, response(QByteArrayLiteral("HTTP/1.1 413 Content Too Large"), QByteArray(),
                                              QByteArray(), true));
            return false;
        }
        // A post that names no length has no body by the grammar: it ends
        // with its head, and what follows is the next request.
        if (buffer.size() < request_size + length)
            return false;
        request_size += qsizetype(length);
    }
    // A request refused is let go whole: the next on the connection is answered in its turn.
    if (!one_host(head)) {
        buffer.remove(0, request_size);
        refuse(QByteArrayLiteral("HTTP/1.1 400 Bad Request"), QStringLiteral("Refused a preview request that names two hosts"),
               false);
        return true;
    }
    const bool host_ok = host_allowed(head, build_state.preview_port);
    const QByteArray below = below_key(line.target, build_state.preview_key);
    if (!host_ok || !sender_allowed(head, !get, build_state.preview_port, !below.isNull())) {
        buffer.remove(0, request_size);
        refuse(QByteArrayLiteral("HTTP/1.1 403 Forbidden"),
               host_ok ? QStringLiteral("Refused a preview request sent by a page of another site")
                       : QStringLiteral("Refused a preview request for another host"),
               false);
        return true;
    }
    // Only the browser the editor sent knows the key; the browser's own
    // question for a site's icon, at the top, is let go unlogged.
    if (below.isNull()) {
        buffer.remove(0, request_size);
        refuse(QByteArrayLiteral("HTTP/1.1 404 Not Found"),
               line.target == "/favicon.ico" ? QString() : QStringLiteral("Refused a preview request without the preview's key"),
               false);
        return true;
    }
    // Taken as it is, a post of no length would end an attempt on no answers.
    if (!get && lengths.isEmpty()) {
        buffer.remove(0, request_size);
        refuse(QByteArrayLiteral("HTTP/1.1 411 Length Required"), QStringLiteral("Refused a preview post that names no length"),
               false);
        return true;
    }
    // Whole now: decoded once.
    const QString request = QString::fromUtf8(buffer.left(request_size));
    buffer.remove(0, request_size);

    s_results_page_context context;
    context.content_record = content_record;
    context.user_record = user_record;
    context.database_settings = db_settings;
    context.specification = settings;
    const bool has_results_template = build_state.file_names.contains(end_exam_path);
    if (has_results_template)
        context.end_exam_file = QString::fromUtf8(page_bytes(end_exam_path));

    QString path;
    QString page;
    bool fill = false;
    if (get) {
        const QString target = QString::fromUtf8(below);
        path = requested_name(target);
        // Named so in the log; no built file has a name that leads out.
        if (path.isEmpty())
            path = QStringLiteral("(outside the pages) ") + target;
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
            // A second try offers the screens its page lists: those not passed.
            if (preview_result.internal_exam_status == 2)
                preview_result.try_again_screen_number_list = preview_result.failed_screen_list;
        } else {
            bw_results_page::take_form(request, preview_result, settings);
        }
    }

    QByteArray status = QByteArrayLiteral("HTTP/1.1 200 OK");
    QByteArray body;
    const QByteArray type = served_type(path);
    const bool built = build_state.file_names.contains(path);
    const bool found = built && !type.isNull();
    if (found) {
        if (!fill)
            body = page_bytes(path);
    } else {
        status = QByteArrayLiteral("HTTP/1.1 404 Not Found");
        if (built)
            log_request_line(refused_kind + loggable(path));
        else if (path != QLatin1String("/favicon.ico"))
            log_request_line(missing_file + loggable(path));
    }
    if (path == index_path)
        body = served_index(body);
    if (fill && found)
        body = page.toUtf8();
    // HEAD is answered as GET is, its head only.
    const QByteArray answer = response(status, type, body);
    handler->send(line.method == "HEAD" ? answer.chopped(body.size()) : answer);
    handler->request_answered();
    return true;
}
