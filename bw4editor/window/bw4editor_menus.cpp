// The File, Edit and Help menus and where their commands go.
#include "bw4editor/window/bw4editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QUrl>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/widgets/bw_browser.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw_log_view.h"

namespace {
// Builds the menu bar and sends each command to the widget it is meant for, mostly found from the
// keyboard focus or the active window. Edit commands shrink to one letter, which edit_action
// offers first to a text field as a key stroke and then to the nearest editor or log view above
// the focus. Save looks for a page around the focus, then for the dock on view. Labels and links
// come from main_app_strings and specification, so both must be filled before build_menus runs.
QAction *add_entry(QMenu *menu, QObject *parent, const QString &label,
                   const QList<QKeySequence> &shortcuts)
{
    // The parent owns the action: QMenu::addAction does not take over an action made beforehand.
    QAction *action = new QAction(label, parent);
    if (!shortcuts.isEmpty())
        action->setShortcuts(shortcuts);
    menu->addAction(action);
    return action;
}
}

void bw4editor::build_menus()
{
    const auto app = [this](const char *key) { return main_app_strings.get_string(QLatin1String(key)); };
    const auto spec = [this](const char *key) { return specification.get_string(QLatin1String(key)); };

    file_menu = menuBar()->addMenu(app("file_menu_label"));
    connections_action = add_entry(file_menu, this, app("connections_menu_label"), {});
    // On macOS this role moves the entry to the application menu, where users look for
    // preferences.
    connections_action->setMenuRole(QAction::PreferencesRole);
    // Starts disabled, so the menu cannot open the dialog until the action is enabled elsewhere.
    connections_action->setEnabled(false);
    connect(connections_action, &QAction::triggered, this, &bw4editor::display_connections);
    file_menu->addSeparator();
    connect(add_entry(file_menu, this, app("new_view_menu_label"), {}), &QAction::triggered, this,
            &bw4editor::new_dock);
    connect(add_entry(file_menu, this, app("save_menu_label"), {QKeySequence::Save}), &QAction::triggered,
            this, &bw4editor::save_slot);
    file_menu->addSeparator();
    connect(add_entry(file_menu, this, app("quit_menu_label"), {QKeySequence::Quit}), &QAction::triggered,
            this, &bw4editor::quit_action);

    QMenu *edit = menuBar()->addMenu(spec("ob_edit.button"));
    // One key gives both the label and the shortcuts, so an entry cannot show the name of one
    // command and answer to the keys of another.
    const auto command = [&](const char *key) {
        return add_entry(edit, this, spec(key), bw_edit_keys::command_keys(QLatin1String(key)));
    };
    connect(command("ob_edit.cut"), &QAction::triggered, this, &bw4editor::edit_menu_cut);
    connect(command("ob_edit.copy"), &QAction::triggered, this, &bw4editor::edit_menu_copy);
    connect(command("ob_edit.paste"), &QAction::triggered, this, &bw4editor::edit_menu_paste);
    connect(command("ob_edit.duplicate"), &QAction::triggered, this, &bw4editor::edit_menu_duplicate);
    connect(command("ob_edit.delete"), &QAction::triggered, this, &bw4editor::edit_menu_delete);
    edit->addSeparator();
    connect(command("ob_edit.select_all"), &QAction::triggered, this, &bw4editor::edit_menu_select_all);

    QMenu *help = menuBar()->addMenu(app("help_menu_label"));
    connect(add_entry(help, this, app("help_on_this"),
                      {QKeySequence(QStringLiteral("F1")), QKeySequence(QStringLiteral("Ctrl+H"))}),
            &QAction::triggered, this, &bw4editor::context_help);
    connect(add_entry(help, this, app("help_contents"), {}), &QAction::triggered, this,
            &bw4editor::contents_help);
    connect(add_entry(help, this, app("help_search"), {}), &QAction::triggered, this,
            &bw4editor::search_help);
    // Addresses of the installation's own: a link it does not give is not offered.
    const bool feedback = !specification.get_optional(QStringLiteral("send_feedback.link")).isEmpty();
    const bool web_site = !specification.get_optional(QStringLiteral("web_site.link")).isEmpty();
    // The separator needs at least one entry to follow it, or the menu would end in a bare line.
    if (feedback || web_site)
        help->addSeparator();
    if (feedback)
        connect(add_entry(help, this, app("send_feedback.label"), {}), &QAction::triggered, this,
                &bw4editor::send_feedback);
    if (web_site)
        connect(add_entry(help, this, app("web_site.label"), {}), &QAction::triggered, this,
                &bw4editor::visit_website);
}

void bw4editor::quit_action()
{
    // Goes through closeEvent, so quitting from the menu saves and logs off just as closing the
    // window does.
    close();
}

namespace {
const int focus_reach = 15;  // the focus widget and 14 of its ancestors
}

// Climbs from the focus widget to the nearest ancestor whose object name contains "page_": a field
// whose third parent is "page_users" gives that page. Null means no focus, no such name, or a page
// further up than focus_reach allows; save_slot then turns to the dock on view.
QWidget *bw4editor::page_in_focus() const
{
    QWidget *widget = QApplication::focusWidget();
    for (int i = 0; widget && i < focus_reach; ++i, widget = widget->parentWidget())
        if (widget->objectName().contains(QLatin1String("page_")))
            return widget;
    return nullptr;
}

// The dock whose page is on view for the user: the one holding the focus,
// else an active floating one, else the one shown in the window.
bw_dock *bw4editor::dock_on_view() const
{
    // isAncestorOf stays within one window, so a focus inside a separate dialog matches no dock
    // and the choice falls to the loops below.
    const QWidget *focus = QApplication::focusWidget();
    for (bw_dock *dock : docks)
        if (focus && dock->isAncestorOf(focus))
            return dock;
    for (bw_dock *dock : docks)
        if (dock->isFloating() && dock->isActiveWindow())
            return dock;
    for (bw_dock *dock : docks)
        if (!dock->isFloating() && dock->isVisible())
            return dock;
    return nullptr;
}

void bw4editor::save_slot()
{
    QWidget *page = page_in_focus();
    // With the focus outside a page (on the page list, or nowhere once a
    // message window closed), Save saves the page on view.
    if (!page) {
        if (bw_dock *dock = dock_on_view())
            dock->check_for_save(false);
        return;
    }
    // The name picks the class and qobject_cast confirms it, so an object that merely bears a
    // page's name is left alone. A new kind of page needs its own branch here, since a name not
    // listed saves nothing.
    const QString name = page->objectName();
    if (name == QLatin1String("page_database")) {
        if (auto *database = qobject_cast<bw_page_database *>(page))
            database->check_for_save(false);
    } else if (name == QLatin1String("page_users")) {
        if (auto *users = qobject_cast<bw_page_users *>(page))
            users->check_for_save(false);
    } else if (name == QLatin1String("page_user_groups")) {
        if (auto *groups = qobject_cast<bw_page_user_groups *>(page))
            groups->check_for_save(false);
    } else if (name == QLatin1String("page_accounts")) {
        if (auto *accounts = qobject_cast<bw_page_accounts *>(page))
            accounts->check_for_save(false);
    } else if (name == QLatin1String("page_content")) {
        if (auto *content = qobject_cast<bw_page_content *>(page))
            content->check_for_save(false);
    }
}

// These letters are the shared code of text_command, bw_edit::edit_call and
// bw_log_view::edit_call, so a change must be made in all of them. Note that "d" duplicates and
// "r" deletes.
void bw4editor::edit_menu_cut() { edit_action(QStringLiteral("x")); }
void bw4editor::edit_menu_copy() { edit_action(QStringLiteral("c")); }
void bw4editor::edit_menu_paste() { edit_action(QStringLiteral("v")); }
void bw4editor::edit_menu_duplicate() { edit_action(QStringLiteral("d")); }
void bw4editor::edit_menu_delete() { edit_action(QStringLiteral("r")); }
void bw4editor::edit_menu_select_all() { edit_action(QStringLiteral("a")); }

namespace {
// Where the user types (a field, a box, a text being edited on a screen,
// through its view), the menu's command is the one its keys give there:
// Paste pastes text into it, not objects onto the screen.
bool text_command(QWidget *focus, const QString &letter)
{
    // The attribute says that the widget can take text input; the ImEnabled query asks whether it
    // does so at this moment, which for a view depends on the item being edited.
    if (!focus || !focus->testAttribute(Qt::WA_InputMethodEnabled) || !focus->inputMethodQuery(Qt::ImEnabled).toBool())
        return false;
    // Duplicate ("d") has no standard key and stays UnknownKey, which has no bindings: the
    // function returns false and the command goes on to the editor, even while text is being
    // typed.
    QKeySequence::StandardKey key = QKeySequence::UnknownKey;
    if (letter == QLatin1String("x"))
        key = QKeySequence::Cut;
    else if (letter == QLatin1String("c"))
        key = QKeySequence::Copy;
    else if (letter == QLatin1String("v"))
        key = QKeySequence::Paste;
    else if (letter == QLatin1String("a"))
        key = QKeySequence::SelectAll;
    else if (letter == QLatin1String("r"))
        key = QKeySequence::Delete;
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty() || keys.first().isEmpty())
        return false;
    // The platform's first binding stands for the command: where Copy is Ctrl+C, this gives Key_C
    // with the Control modifier.
    const QKeyCombination combination = keys.first()[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    // Sent straight to the widget, the press bypasses shortcut matching; otherwise it could
    // trigger this same menu entry again.
    QCoreApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(focus, &release);
    // Counts as handled even if the widget ignored the key, so the command does not also act on
    // the objects around the text.
    return true;
}
}

void bw4editor::edit_action(QString letter)
{
    QWidget *widget = QApplication::focusWidget();
    // Must come before the climb: a text being edited sits inside an editor, and Delete would
    // otherwise reach the editor's edit_call instead of the text.
    if (text_command(widget, letter))
        return;
    for (int i = 0; widget && i < focus_reach; ++i, widget = widget->parentWidget()) {
        // Editors and log views share this object name, so the casts below tell them apart; if
        // neither fits, the climb goes on.
        if (widget->objectName() != QLatin1String("edit_class"))
            continue;
        if (auto *editor = qobject_cast<bw_edit *>(widget)) {
            editor->edit_call(letter);
            return;
        }
        if (auto *view = qobject_cast<bw_log_view *>(widget)) {
            view->edit_call(letter);
            return;
        }
    }
}

void bw4editor::context_help()
{
    for (bw_dock *dock : std::as_const(docks)) {
        // A docked view counts as active when the main window is, and the first match in docks
        // takes the call.
        if (dock->isActiveWindow()) {
            dock->show_help(QStringLiteral("context"));
            return;
        }
    }
}

void bw4editor::contents_help()
{
    for (bw_dock *dock : std::as_const(docks)) {
        if (dock->isActiveWindow()) {
            dock->show_help(QStringLiteral("index"));
            return;
        }
    }
}

void bw4editor::search_help()
{
    for (bw_dock *dock : std::as_const(docks))
        if (dock->isActiveWindow())
            dock->show_help(QStringLiteral("search"));
}

void bw4editor::preference_help()
{
    // Also called from the connections dialog, which is then the active window; visibility is
    // tested because a test for the active window could find no dock.
    for (bw_dock *dock : std::as_const(docks))
        if (dock->isVisible())
            dock->show_help(QStringLiteral("preferences"));
}

void bw4editor::open_link(const QString &key)
{
    const QString link = specification.get_optional(key);
    if (link.isEmpty())
        return;
    open_address(QUrl(link));
}

// With no browser or mail program on the desktop the command would otherwise
// end in silence: the user is told, and given the address to use by hand.
void bw4editor::open_address(const QUrl &url)
{
    // The callback may run after this window is gone, so it holds a guarded pointer and its own
    // copy of the address; without a window no message is shown.
    const QPointer<bw4editor> window(this);
    bw_browser::open(url, [window, url] {
        if (window)
            bw_question::message(window, QMessageBox::Warning,
                                 window->specification.get_string(QStringLiteral("application_title")),
                                 window->specification.get_string(QLatin1String(link_not_opened_key))
                                     + QLatin1Char(' ') + url.toString());
    });
}

void bw4editor::send_feedback()
{
    // The same key decides in build_menus whether the entry is offered, so the two must change
    // together.
    open_link(QStringLiteral("send_feedback.link"));
}

void bw4editor::visit_website()
{
    open_link(QStringLiteral("web_site.link"));
}
