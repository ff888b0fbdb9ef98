#include "bw4editor/exam_editor/bw_edit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHostAddress>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include "bw4editor/widgets/bw_browser.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_caption.h"

// Preview and publishing: the publish menu, the browsers and starting a build.

namespace {

const QString browser_list_key = QStringLiteral("browser_list");
const QString browser_separator = QStringLiteral("<bwbrowser_5522>");
const QString browser_split = QStringLiteral("<bwspec_split_3562>");
constexpr int default_preview_port = 5858;
constexpr int warnings_cut = 500;

// A long list of warnings is cut after the last screen's warnings that fit,
// or the last whole line, never inside a word.
QString cut_warnings(const QString &warnings, const QString &more)
{
    if (warnings.size() <= warnings_cut)
        return warnings;
    qsizetype end = warnings.lastIndexOf(QStringLiteral("\n\n"), warnings_cut);
    if (end <= 0)
        end = warnings.lastIndexOf(QLatin1Char('\n'), warnings_cut);
    if (end <= 0)
        return bw_string::shortened(warnings, warnings_cut) + more;
    return warnings.left(end).trimmed() + QStringLiteral("\n\n") + more.trimmed();
}
constexpr int progress_width = 400;
// A cancelled build that does not quit on its own is ended after this.
constexpr int cancel_grace_ms = 3000;
constexpr int token_words = 8;

enum e_menu_number : int {
    mn_screen = 1,
    mn_all_screens = 3,
    mn_content = 5,
    mn_export = 7,
    mn_publish_preview = 8,
    mn_publish_version = 9,
    mn_select_browser = 10
};

struct s_browser
{
    QString name;
    QString path;
};

QList<s_browser> read_browsers(const QString &list)
{
    QList<s_browser> browsers;
    for (const QString &entry : list.split(browser_separator, Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(browser_split);
        if (parts.size() >= 2)
            browsers.append({parts.at(0), parts.at(1)});
    }
    return browsers;
}

QString fresh_token()
{
    QString hex;
    for (int i = 0; i < token_words; ++i)
        hex += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return hex;
}

void release_dialog(QPointer<QProgressDialog> &dialog)
{
    if (!dialog)
        return;
    // A window that closes says Cancel: the build that ends it does not.
    QObject::disconnect(dialog.data(), &QProgressDialog::canceled, nullptr, nullptr);
    dialog->close();
    dialog->deleteLater();
    dialog = nullptr;
}

}  // namespace

bw_edit::~bw_edit()
{
    bw_table_rules::owner_going(this);
    // A build still running would report its end to an editor half gone.
    if (build_state.build_process) {
        build_state.build_process->disconnect(this);
        build_state.build_process->kill();
        build_state.build_process->waitForFinished();
    }
    drop_build_folder(true);
}

void bw_edit::create_publish_menu()
{
    if (!publish_button)
        return;
    if (!publish_menu) {
        publish_menu = new QMenu(publish_button);
        publish_button->setMenu(publish_menu);
    }
    publish_menu->clear();
    preview_screen_action = nullptr;
    preview_screen_menu = nullptr;

    // The menu's texts, read from their one element: each log-on makes the
    // menu twice, and the texts are long.
    const bw_string publish(settings.get_string(QStringLiteral("publish")));
    const auto text = [&publish](const QString &key) { return publish.get_string(key); };
    const auto label = [&](const QString &first, const QString &second) {
        return text(first) + QLatin1Char(' ') + text(second);
    };
    const auto add_entry = [&](const QString &entry_label, const QString &name, int number) {
        auto *action = new bw_action(entry_label, publish_menu, name, number);
        connect(action, &bw_action::view_signal, this, &bw_edit::publish_slot);
        return action;
    };

    const qint64 c_type = content_record.get_int(QStringLiteral("c_type"));
    const QString content_key = c_type == 3   ? QStringLiteral("preview_lesson")
                                : c_type == 2 ? QStringLiteral("preview_survey")
                                              : QStringLiteral("preview_exam");
    const QList<s_browser> browsers = read_browsers(settings.get_string(browser_list_key));
    const QList<std::pair<QString, int>> groups{{QStringLiteral("preview_screen"), mn_screen},
                                                {QStringLiteral("preview_all_screens"), mn_all_screens},
                                                {content_key, mn_content}};
    for (const auto &group : groups) {
        bw_action *default_entry =
            add_entry(label(group.first, QStringLiteral("web_browser")), QString(), group.second);
        publish_menu->addAction(default_entry);
        if (group.second == mn_screen)
            preview_screen_action = default_entry;
        if (browsers.isEmpty())
            continue;
        QMenu *submenu = publish_menu->addMenu(label(group.first, QStringLiteral("in")));
        for (const s_browser &browser : browsers)
            submenu->addAction(add_entry(bw_caption::plain(browser.name), browser.path, group.second));
        if (group.second == mn_screen)
            preview_screen_menu = submenu;
    }
    if (user_type == ut_super_user || !live) {
        publish_menu->addSeparator();
        publish_menu->addAction(add_entry(text(QStringLiteral("publish_export")), QString(), mn_export));
    }
    if (live) {
        publish_menu->addSeparator();
        publish_menu->addAction(
            add_entry(text(QStringLiteral("publish_preview")), QString(), mn_publish_preview));
        publish_menu->addAction(
            add_entry(text(QStringLiteral("publish_new_version")), QString(), mn_publish_version));
    }
    publish_menu->addSeparator();
    publish_menu->addAction(add_entry(text(QStringLiteral("select_browser")), QString(), mn_select_browser));
}

void bw_edit::preview_screen_slot()
{
    publish_slot(QString(), mn_screen);
}

void bw_edit::publish_slot(QString browser_path, int type)
{
    if (!tree)
        return;
    QTreeWidgetItem *current = tree->currentItem();
    if (!current) {
        emit msg_display(settings.get_string(QStringLiteral("publish.nothing_chosen")));
        return;
    }
    auto *item = dynamic_cast<bw_tree_item *>(current);
    if (!item)
        return;
    const bool of_current = item->kind == ti_current_version || item->kind == ti_current_screen;
    switch (type) {
    case mn_screen:
        if (item->kind == ti_current_screen)
            publish(ep_screen, item->id, browser_path);
        else if (item->kind == ti_old_screen)
            publish(ep_screen_old, item->id, browser_path);
        break;
    case mn_all_screens:
        publish(of_current ? ep_all_screens : ep_all_screens_old, item->id, browser_path);
        break;
    case mn_content:
        publish(of_current ? ep_content : ep_content_old, item->id, browser_path);
        break;
    case mn_export:
        publish(ep_export, item->id, QString());
        break;
    case mn_publish_preview:
        publish(ep_publish_preview, item->id, QString());
        break;
    case mn_publish_version: {
        emit msg_display(QString());
        const QString exam = content_id;
        const QString item_id = item->id;
        const QMessageBox::StandardButton answer =
            bw_question::question(this, question_title(), settings.get_string(QStringLiteral("publish_check")),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            once_answered(
                bw_asked_act::ar_now, [this, exam] { return exam_refusal(exam, true); },
                [this, item_id] { publish(ep_publish_version, item_id, QString()); });
        break;
    }
    case mn_select_browser: {
        // The label stays, but any file may be chosen: programs here carry no extension.
        const QStringList chosen = bw_dialog_hooks::open_files(
            this, settings.get_string(QStringLiteral("select_browser_title")), bw_dialog_hooks::start_folder(),
            settings.get_string(QStringLiteral("select_browser_types")) + QStringLiteral(" (*)"),
            false);
        // The list is kept in tagged settings: a path holding an angle
        // bracket is not added to it.
        if (chosen.isEmpty() || chosen.first().isEmpty() || bw_string::holds_angle_bracket(chosen.first()))
            return;
        const QString path = chosen.first();
        QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        name.remove(QStringLiteral(".exe"));
        name.remove(QStringLiteral(".app"));
        if (!name.isEmpty())
            name[0] = name.at(0).toUpper();
        QStringList entries = settings.get_string(browser_list_key).split(browser_separator, Qt::SkipEmptyParts);
        bool removed = false;
        for (int i = 0; i < entries.size(); ++i) {
            const QStringList parts = entries.at(i).split(browser_split);
            if (parts.size() >= 2 && parts.at(1) == path) {
                entries.removeAt(i);
                removed = true;
                break;
            }
        }
        if (!removed)
            entries.append(name + browser_split + path);
        settings.set(browser_list_key, entries.join(browser_separator));
        create_publish_menu();
        break;
    }
    default:
        break;
    }
}

bool bw_edit::start_preview_server(quint16 wanted_port)
{
    s_build &b = build_state;
    if (b.build_server) {
        b.preview_port = b.build_server->serverPort();
        return true;
    }
    auto *server = new bw_server(this);
    // The port the settings name may be another program's (another user's
    // editor among them): then any free one serves, as the build and the
    // browser are told the one it has.
    if (!server->listen(QHostAddress::LocalHost, wanted_port) && !server->listen(QHostAddress::LocalHost, 0)) {
        settings.log_event(ls_warning, QStringLiteral("No port for the preview: ") + server->errorString(), le_editor);
        delete server;
        return false;
    }
    server->wait_for_end = false;
    b.build_server = server;
    b.preview_port = server->serverPort();
    b.preview_key = fresh_token();
    return true;
}

void bw_edit::call_browser()
{
    // Cancelled once the pages had come, the preview is over all the same.
    if (build_state.cancel_flag)
        return;
    const QString address = preview_address();
    // The browser opens a page of the author's own that leads on to the
    // preview: the key never stands in a program's arguments, which every
    // user of this machine may read.
    const QString opening = build_state.pages_folder + QStringLiteral("open.html");
    const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0;url="
                            + address.toLatin1() + "\"><title>Brenwick Editor</title></head><body><a href=\""
                            + address.toLatin1() + "\">" + address.toLatin1() + "</a></body></html>\n";
    // A browser that does not start leaves the author the address to open by hand.
    const QPointer<bw_edit> editor(this);
    const auto failed = [editor, address] {
        if (editor)
            emit editor->msg_display(editor->settings.get_string(QStringLiteral("publish.browser_not_opened"))
                                     + QLatin1Char(' ') + address);
    };
    if (build_state.pages_folder.isEmpty() || !bw_string::write_private_file(opening, page))
        failed();
    else if (build_state.browser_path.isEmpty())
        bw_browser::open(QUrl::fromLocalFile(opening), failed);
    else if (!QProcess::startDetached(build_state.browser_path, {QUrl::fromLocalFile(opening).toString()}))
        failed();
    // The attempt, started with the build's pages, is timed from here.
    preview_result.start_time = bw_exam_calc::now_as_number();
}

bool bw_edit::check_for_duplicate_objects_across_screens()
{
    s_screen_list *current = next_version();
    if (!current)
        return false;
    QSet<QString> ids;
    QStringList noted;
    for (const QPointer<bw_screen> &screen : current->screens) {
        if (screen && screen->check_object_ids(ids))
            noted << screen->screen_label;
    }
    if (noted.isEmpty())
        return false;
    emit msg_display(settings.get_string(QStringLiteral("publish.duplicate_object_id_warning"))
                     + QLatin1Char(' ') + noted.join(QStringLiteral(", ")));
    return true;
}

QList<bw_screen *> bw_edit::screens_to_build()
{
    QList<bw_screen *> gathered;
    s_screen_list *shown = find_version(shown_version);
    if (!shown)
        return gathered;
    const e_pub type = build_state.publish_type;
    if (type == ep_screen || type == ep_screen_old) {
        const int index = build_state.screen_index;
        if (index >= 0 && index < shown->screens.size() && shown->screens.at(index))
            gathered << shown->screens.at(index);
        return gathered;
    }
    for (const QPointer<bw_screen> &screen : shown->screens)
        if (screen)
            gathered << screen;
    return gathered;
}

void bw_edit::publish()
{
    if (!build_state.publish_pending)
        return;
    build_state.save_asked = true;
    build_state.publish_pending = false;
    publish(build_state.publish_type, build_state.pending_item_id, build_state.browser_path);
}

void bw_edit::publish(e_pub type, QString item_id, QString browser_path)
{
    s_build &b = build_state;
    // A publication whose upload is kept for the next log-on holds the
    // settings that go with it: another may not take their place.
    const bool to_station = type == ep_publish_preview || type == ep_publish_version;
    if (b.build_process || b.progress_dialog || b.upload_handed_on
        || (to_station && !b.pending_settings_message.isEmpty())) {
        emit msg_display(settings.get_string(QStringLiteral("publish.already_in_progress_1")));
        return;
    }
    // Kept only for a request that is taken, so a refused one never redirects the running preview.
    b.browser_path = browser_path;
    if ((type == ep_all_screens || type == ep_content || type >= ep_export)
        && check_for_duplicate_objects_across_screens())
        return;
    if (!b.save_asked) {
        b.publish_type = type;
        b.pending_item_id = item_id;
        b.publish_pending = true;
        b.save_asked = true;
        emit check_for_content_save(true);
        return;
    }
    b.save_asked = false;
    b.screen_index = -1;
    QString warnings;

    if (s_screen_list *shown = find_version(shown_version)) {
        // The warnings list the screens as the tree does: the next version's
        // in its screen order, an old version's in its own.
        QList<bw_screen *> in_order;
        if (shown == next_version()) {
            for (const QString &id : std::as_const(screen_order))
                for (const QPointer<bw_screen> &screen : shown->screens)
                    if (screen && screen->screen_bwid == id && !in_order.contains(screen.data()))
                        in_order.append(screen);
        }
        for (const QPointer<bw_screen> &screen : shown->screens)
            if (screen && !in_order.contains(screen.data()))
                in_order.append(screen);
        // The screens share the editor's interface texts: their groups are read once.
        const bw_screen::s_result_texts texts = bw_screen::result_texts(settings);
        const auto publish_warnings = [&in_order, &texts](bw_screen *screen) {
            return screen->mark_call(false, ps_nothing, false, false, true, int(in_order.indexOf(screen)) + 1,
                                     &texts);
        };
        if (type == ep_screen || type == ep_screen_old) {
            for (int i = 0; i < shown->screens.size(); ++i) {
                bw_screen *screen = shown->screens.at(i);
                if (!screen || screen->live_record.get_string(QStringLiteral("bwid")) != item_id)
                    continue;
                if (screen->screen_type == 1) {
                    emit msg_display(settings.get_string(QStringLiteral("publish.single_prep_screen_warning")));
                    return;
                }
                b.screen_index = i;
                warnings += publish_warnings(screen);
                break;
            }
        } else if (type >= ep_all_screens && type <= ep_publish_version) {
            bool failing = false;
            for (const QPointer<bw_screen> &screen : shown->screens) {
                if (!screen || screen->screen_type != 1)
                    continue;
                if (screen->live_record.text.contains(QStringLiteral("<otype>11</otype>"))) {
                    failing = false;
                    break;
                }
                failing = true;
            }
            if (failing) {
                emit msg_display(settings.get_string(QStringLiteral("publish.no_start_button")));
                return;
            }
            for (int i = 0; i < shown->screens.size(); ++i) {
                bw_screen *screen = shown->screens.at(i);
                if (screen && screen->live_record.get_string(QStringLiteral("bwid")) == item_id)
                    b.screen_index = i;
            }
            for (bw_screen *screen : std::as_const(in_order))
                warnings += publish_warnings(screen);
        }
    }

    if (!warnings.isEmpty()) {
        emit msg_display(QString());
        warnings = cut_warnings(warnings, settings.get_string(QStringLiteral("publish.too_many_warnings")));
        const QMessageBox::StandardButton answer = bw_question::question(
            this,
            bw_question::title(settings.get_string(QStringLiteral("application_title")),
                               content_record.get_string(QStringLiteral("name"))),
            settings.get_string(QStringLiteral("publish.warning")) + QStringLiteral("\n\n") + warnings,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    // A publication reaches the station: the author must still be in
    // contact and may change the exam; a preview or an export needs the exam.
    const QString exam = content_id;
    once_answered(
        to_station ? bw_asked_act::ar_now : bw_asked_act::ar_kept,
        [this, exam, to_station, item_id] {
            const s_build &now = build_state;
            if (now.build_process || now.progress_dialog || now.upload_handed_on
                || (to_station && !now.pending_settings_message.isEmpty()))
                return settings.get_string(QStringLiteral("publish.already_in_progress_1"));
            const QString why = exam_refusal(exam, to_station);
            if (!why.isEmpty())
                return why;
            // The screen the build starts at is still the one asked about.
            const s_screen_list *shown = find_version(shown_version);
            const int index = now.screen_index;
            if (index >= 0
                && (!shown || index >= shown->screens.size() || !shown->screens.at(index)
                    || shown->screens.at(index)->live_record.get_string(QStringLiteral("bwid")) != item_id))
                return refusal_words(bw_asked_act::no_record);
            return QString();
        },
        [this, type] { start_build(type); });
}

void bw_edit::start_build(e_pub type)
{
    s_build &b = build_state;
    if (type == ep_export) {
        const QString folder = bw_dialog_hooks::choose_folder(
            this, settings.get_string(QStringLiteral("publish.publish_export_save_as")),
            bw_dialog_hooks::start_folder(settings.get_string(QStringLiteral("last_export_dir"))));
        if (folder.isEmpty())
            return;
        b.export_folder = folder;
        // Kept as tagged text: a folder whose name holds a bracket is not kept.
        if (!folder.contains(QLatin1Char('<')) && !folder.contains(QLatin1Char('>')))
            settings.set(QStringLiteral("last_export_dir"), folder);
    }
    if (type < ep_screen || type > ep_publish_version)
        return;
    // Each screen goes to the build under its id, as tagged text, and the
    // exam's lists name it by it: a screen whose id cannot go there, or that
    // no list can name, would be left out without a word. It is named, by
    // its place in the tree, and nothing is built.
    b.publish_type = type;
    for (bw_screen *screen : screens_to_build()) {
        const QString id = bw_ids::of_record(screen->live_record.text);
        if (!bw_ids::listable(id)) {
            settings.log_event(ls_warning, QStringLiteral("A build was refused: a screen's id cannot be sent to it"), le_editor);
            emit msg_display(bw_string::filled(settings.get_string(QStringLiteral("publish.build_screen_id_unsafe")),
                                               {{QStringLiteral("__screen__"), screen->screen_label}}));
            return;
        }
    }

    bool port_ok = false;
    const int port = settings.get_string(QStringLiteral("local_preview_port")).toInt(&port_ok);
    b.preview_port = quint16(port_ok ? port : default_preview_port);
    QString logs = data_path.left(qMax(0, int(data_path.lastIndexOf(QLatin1Char('/')))));
    logs = logs.left(qMax(0, int(logs.lastIndexOf(QLatin1Char('/'))))) + QStringLiteral("/logs/");

    b.receive_buffer.clear();
    b.progress_label_key = QStringLiteral("publish.build_msg_0");
    b.cancel_flag = false;
    b.publish_type = type;
    b.build_answered = false;
    b.build_handler = nullptr;
    b.ready_frame = s_link_frame();
    b.refusal.clear();

    if (!start_preview_server(b.preview_port)) {
        emit msg_display(settings.get_string(QStringLiteral("publish.no_preview_port")));
        return;
    }

    const QStringList arguments{QString::number(b.preview_port), logs};

    // The screens go to the build as files of a folder of its own.
    drop_build_folder(false);
    if (!start_build_folder()) {
        settings.log_event(ls_warning, QStringLiteral("No folder for a build: ") + b.refusal, le_editor);
        emit msg_display(settings.get_string(QStringLiteral("publish.build_error")) + QStringLiteral(" - ")
                         + bw_string::filled(settings.get_string(QStringLiteral("publish.build_not_kept")),
                                             {{QStringLiteral("__reason__"), b.refusal.isEmpty() ? builds_folder() : b.refusal}}));
        return;
    }
    // Every build proves itself with a token of its own, which only the started process knows.
    b.build_token = fresh_token();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(bw_link::token_variable), b.build_token);
    b.build_process = new QProcess(this);
    b.build_process->setProcessEnvironment(environment);
    b.build_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(b.build_process.data(), &QProcess::errorOccurred, this, &bw_edit::build_process_error);
    connect(b.build_process.data(), &QProcess::finished, this, &bw_edit::build_process_finished);
    connect(b.build_process.data(), &QProcess::readyReadStandardOutput, this, &bw_edit::build_process_output);
    const QString folder = b.program_folder.isEmpty() ? QFileInfo(bw_string::program_file()).path() : b.program_folder;

    b.progress_dialog = new QProgressDialog(settings.get_string(b.progress_label_key),
                                            settings.get_string(QStringLiteral("publish.cancel")), 0, 100, this,
                                            Qt::Dialog | Qt::WindowCloseButtonHint);
    b.progress_dialog->setWindowTitle(settings.get_string(QStringLiteral("application_title")));
    b.progress_dialog->setMinimumWidth(progress_width);
    b.progress_dialog->setAutoReset(false);
    b.progress_dialog->setAutoClose(false);
    connect(b.progress_dialog.data(), &QProgressDialog::canceled, this, &bw_edit::build_cancel);
    b.progress_dialog->show();

    b.build_process->start(folder + QStringLiteral("/bw4build"), arguments, QIODevice::ReadWrite);
}

void bw_edit::build_process_error(QProcess::ProcessError process_error)
{
    s_build &b = build_state;
    // Once the pages went to the station the window waits for the upload.
    if (!b.upload_handed_on)
        release_dialog(b.progress_dialog);
    if (b.build_process) {
        b.build_process->deleteLater();
        b.build_process = nullptr;
    }
    b.build_token.clear();
    if (!b.build_answered)
        drop_build_folder(false);
    settings.log_event(ls_critical, QStringLiteral("Build Process Error - ") + QString::number(int(process_error)),
                       le_editor);
    // A build whose end was told, or was cancelled, is not told of again.
    if (!b.build_answered && !b.cancel_flag)
        emit msg_display(settings.get_string(QStringLiteral("publish.build_error")));
}

void bw_edit::build_process_finished(int, QProcess::ExitStatus)
{
    s_build &b = build_state;
    // After an error the process is released already and the author was told.
    if (!b.build_process)
        return;
    b.build_process->deleteLater();
    b.build_process = nullptr;
    b.build_token.clear();
    // A build that quits without its result is a failure too.
    if (!b.build_answered && !b.cancel_flag)
        emit msg_display(settings.get_string(QStringLiteral("publish.build_error")));
    if (!b.build_answered)
        drop_build_folder(false);
    // Whatever the kind, a build that ends frees the editor for the next one;
    // only a publication whose pages went to the station waits for the upload.
    if (!b.upload_handed_on)
        release_dialog(b.progress_dialog);
}

void bw_edit::build_process_output()
{
    if (!build_state.build_process)
        return;
    settings.log_event(ls_warning,
                       QStringLiteral("Build Process: ")
                           + QString::fromUtf8(build_state.build_process->readAllStandardOutput()),
                       le_editor);
}

void bw_edit::build_cancel()
{
    s_build &b = build_state;
    // Once the pages went to the station there is nothing left to cancel here.
    if (b.upload_handed_on || b.cancel_flag)
        return;
    b.cancel_flag = true;
    // What the build sent is let go now; what it sends from here on is
    // dropped as it comes, its end included. A preview whose pages have come
    // waits for its browser: they go too, and no browser opens.
    const bool pages_taken = b.browser_timer && b.browser_timer->isActive();
    if (pages_taken)
        b.browser_timer->stop();
    drop_build_folder(pages_taken);
    tell_build(QStringLiteral("<cmd>close_down</cmd>"));
    // Asking the build to stop is polite; ending it is certain.
    QPointer<QProcess> process = build_state.build_process;
    QTimer::singleShot(cancel_grace_ms, this, [process]() {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    });
}
