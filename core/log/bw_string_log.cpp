// Folders, number display and the log call of bw_string.
#include "core/text/bw_string.h"
#include "core/log/bw_private_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const char *const day_log_tags[] = {
    nullptr,           "controller",        "email",     "finance", "user",
    "packager",        "sync",              "analysis",  "shared_classes",
    "monitor",         "pdf",               "first_messages",
    "external_messages", "webserver",       "utility",   "other"};

QString day_log_tag(e_log_event_type type)
{
    if (type >= 1 && type <= 15)
        return QLatin1String(day_log_tags[type]);
    return QStringLiteral("default");
}

QString program_file_name()
{
    if (QCoreApplication::instance())
        return QFileInfo(bw_string::program_file()).fileName();
    return QString();
}
}

QString bw_string::find_folder(e_folder_type type) const
{
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    QString folder;
    switch (type) {
    case ft_home_hidden:
        folder = home + QStringLiteral("/.");
        break;
    case ft_desktop:
        // Where a file dialog starts: without a desktop folder it would open
        // in the folder the program was started from.
        folder = home + QStringLiteral("/");
        for (const char *name : {"Desktop", "Documents"}) {
            if (QFileInfo(home + QLatin1Char('/') + QLatin1String(name)).isDir()) {
                folder = home + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
                break;
            }
        }
        break;
    case ft_var_opt:
    case ft_var_opt_2:
        folder = QStringLiteral("/var/opt/");
        break;
    case ft_temporary:
        folder = QDir::tempPath() + QLatin1Char('/');
        break;
    default:
        return QString();
    }
    return QDir::fromNativeSeparators(folder);
}

QString bw_string::insert_decimal_place(long long hundredths) const
{
    return insert_decimal_place(QString::number(hundredths));
}

QString bw_string::insert_decimal_place(QString number) const
{
    // A text that already holds a point is taken as already placed.
    if (number.contains(QLatin1Char('.')))
        return number;
    const bool negative = number.startsWith(QLatin1Char('-'));
    if (negative)
        number.remove(0, 1);
    while (number.length() < 3)
        number.prepend(QLatin1Char('0'));
    number.insert(number.length() - 2, QLatin1Char('.'));
    if (negative)
        number.prepend(QLatin1Char('-'));
    return number;
}

QString bw_string::insert_commas(QString number) const
{
    if (number.contains(QLatin1Char(',')))
        return number;
    long long mark = number.indexOf(QLatin1Char('.'));
    if (mark < 0)
        mark = number.length();
    for (;;) {
        mark -= 3;
        if (mark < 1)
            break;
        number.insert(mark, QLatin1Char(','));
    }
    return number;
}

void bw_string::insert_commas()
{
    text = insert_commas(text);
}

QString bw_string::editor_log_text(const QString &message)
{
    const bool ends_line = message.endsWith(QLatin1Char('\n'));
    QString text = ends_line ? message.chopped(1) : message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
    return ends_line ? text + QLatin1Char('\n') : text;
}

void bw_string::log_event(e_log_severity severity, const QString &message, e_log_event_type type)
{
    QString prefixed;
    if (type == le_editor) {
        switch (severity) {
        case ls_warning: prefixed = QStringLiteral("Warning: "); break;
        case ls_critical: prefixed = QStringLiteral("Critical: "); break;
        case ls_fatal: prefixed = QStringLiteral("Fatal: "); break;
        default: break;
        }
    } else {
        const int digit = (severity >= ls_warning && severity <= ls_fatal) ? int(severity) : 0;
        prefixed = QString::number(digit) + QStringLiteral("bwlogsep");
    }
    if (type == le_editor) {
        prefixed += editor_log_text(message);
    } else {
        // A day log's entries and fields are cut at its markers, wherever
        // they stand: a message (with a station's or a file's text in it)
        // holds none whole, so none of it reads as an entry or a field.
        static const QRegularExpression marker(QStringLiteral("bwlog(brk|sep)"));
        QString text = message;
        prefixed += text.replace(marker, QStringLiteral("bwlog-\\1"));
    }

    if (log_folder.isEmpty()) {
        if (type == le_editor) {
            const QString folder = find_folder(ft_home_hidden) + QStringLiteral("Brenwick/logs/");
            bw_string::make_folder(folder);
            log_folder = folder + QStringLiteral("editor.log");
        } else {
            bw_string settings;
            settings.load_file(program_folder() + QStringLiteral("/settings.txt"));
            QString folder = settings.get_string(QStringLiteral("default_path"));
            if (folder.isEmpty())
                folder = program_folder() + QStringLiteral("/default_path/");
            log_folder = folder + QStringLiteral("logs/");
            log_suffix = QStringLiteral(" (") + program_file_name() + QLatin1Char(')');
        }
    }

    QString path;
    QString entry;
    if (type == le_editor) {
        // The editor log is written only when the user has made the file.
        if (!bw_private_folder::exists_path(log_folder))
            return;
        path = log_folder;
        // One entry a line, whether or not the message brings its own break.
        entry = prefixed.endsWith(QLatin1Char('\n')) ? prefixed : prefixed + QLatin1Char('\n');
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        entry = QStringLiteral("\nbwlogbrk") + now.toString(QStringLiteral("yyyyMMddhhmmss"))
                + QStringLiteral("bwlogsep") + prefixed + log_suffix;
        path = log_folder + day_log_tag(type) + QLatin1Char('_')
               + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
               + QStringLiteral(".bwlog");
    }
    // Never through a link, nor into a file of another user's: an entry
    // carries a station's or a file's words.
    bw_private_folder::append(path, entry.toUtf8(), type != le_editor);
}
