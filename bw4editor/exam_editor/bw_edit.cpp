/*
 * Builds the exam editor's window and holds small helpers shared by the editor's operations. The
 * constructor works in a fixed order: timers and build tables, clear, the interface texts, the
 * preferences, then the widgets, which take their captions from settings. Afterwards control comes
 * in through eventFilter, for the undo and redo keys, and through helpers that look up a version
 * or screen in versions, tell whether an act may go on, or pass a message to the connection.
 * Records name their pictures by key in the store pictures, which send_to_connection puts back
 * into a message and drop_unnamed_pictures prunes.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

#include "core/text/bw_bwml.h"

#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QTabBar>

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Preferences the constructor reads, with their defaults.
namespace pref {
const QString last_screen_tab = QStringLiteral("last_screen_editing_tab");
const QString last_import_dir = QStringLiteral("last_import_dir");
const QString last_export_dir = QStringLiteral("last_export_dir");
const QString paste_box_text = QStringLiteral("paste_box_text");
const QString browser_list = QStringLiteral("browser_list");
const QString screen_splitter_size = QStringLiteral("screen_splitter_size");
const QStringList switches_off{QStringLiteral("show_advanced_controls"),
                               QStringLiteral("show_text_links"), QStringLiteral("show_feedbacks"),
                               QStringLiteral("hide_object_controls")};
const QString auto_save = QStringLiteral("auto_save");
// Paired by index with left_defaults, so both lists must keep the same length and order: the
// second key falls back to 100.
const QStringList left_sizes{QStringLiteral("left_splitter_size_0"),
                             QStringLiteral("left_splitter_size_1"),
                             QStringLiteral("left_splitter_size_2")};
const QList<int> left_defaults{250, 100, 100};
constexpr int screen_splitter_default = 150;
}  // namespace pref

constexpr int tab_minimum_width = 350;
// Each of the four tabs keeps a width that can be read and hit, whatever its caption.
const QString tab_style = QStringLiteral("QTabBar::tab { min-width: 72px; }");
constexpr int scene_side = 100;
constexpr int category_spacing = 20;

// Beside the program, wherever it was started from.
QIcon icon_from(const QString &file)
{
    QIcon icon;
    icon.addFile(bw_string::program_folder() + QStringLiteral("/resources/") + file);
    return icon;
}

}  // namespace

bw_edit::bw_edit(QWidget *parent, QString specification, QString preferences)
    : QWidget(parent),
      filling(true),
      live(false),
      show_ticks(true),
      show_percent_or_score(ps_score_right),
      show_overall_score(true),
      show_feedback_rules(true),
      current_version(0),
      last_screen_tab(stt_layout),
      screen_tab(0),
      old_version_shown(true),
      user_type(ut_guest),
      read_only(true),
      shown_version(-2),
      import_progress_total(0),
      import_progress_count(0),
      import_progress_active(false)
{
    cipher.initialize();
    setObjectName(QStringLiteral("edit_class"));
    // A single shot with interval 0 fires once, when control is back in the event loop. The work
    // therefore goes on only while something starts the timer again after each step, and stopping
    // the timer ends it.
    screen_copy.step.setSingleShot(true);
    screen_copy.step.setInterval(0);
    connect(&screen_copy.step, &QTimer::timeout, this, &bw_edit::copy_next_screen);
    screen_write.step.setSingleShot(true);
    screen_write.step.setInterval(0);
    connect(&screen_write.step, &QTimer::timeout, this, &bw_edit::write_next_screen);
    build_state.prepare_step.setSingleShot(true);
    build_state.prepare_step.setInterval(0);
    connect(&build_state.prepare_step, &QTimer::timeout, this, &bw_edit::prepare_next_build_screen);

    build_state.save_asked = false;
    build_state.publish_pending = false;
    // The patterns never change, so the matchers are prepared once here and can be used again on
    // each buffer that arrives.
    build_state.end_matcher.setPattern(QByteArrayLiteral("<bwend>"));
    build_state.get_matcher.setPattern(QByteArrayLiteral("GET "));
    build_state.post_matcher.setPattern(QByteArrayLiteral("POST "));
    build_state.command_table.insert(QStringLiteral("build_ready"), ec_build_ready);
    build_state.command_table.insert(QStringLiteral("build_progress"), ec_build_progress);
    build_state.command_table.insert(QStringLiteral("build_failed"), ec_build_failed);
    build_state.command_table.insert(QStringLiteral("build_finished"), ec_build_finished);
    build_state.command_table.insert(QStringLiteral("build_file"), ec_build_file);

    // Runs before any widget below is made, with their QPointer members still null, and before
    // settings has its text, so it can rely on neither.
    clear(true);
    // Replaces the whole text of settings, so it has to come before the settings.set calls below,
    // whose values it would wipe out, and before the first caption is read.
    settings.text = specification;

    const bw_string prefs(preferences);
    last_screen_tab = int(prefs.get_int(pref::last_screen_tab, stt_layout));
    // The stored number may lie outside the tabs' range. Anything below stt_layout or above
    // stt_preview falls back to the layout tab rather than being kept.
    if (last_screen_tab < stt_layout || last_screen_tab > stt_preview)
        last_screen_tab = stt_layout;
    // An empty name would be the folder the program was started from.
    settings.set(pref::last_import_dir, bw_dialog_hooks::start_folder(prefs.get_string(pref::last_import_dir)));
    const QString export_dir = prefs.get_string(pref::last_export_dir);
    // A stored folder that is gone by now, or is a plain file, is kept as an empty string.
    settings.set(pref::last_export_dir, QFileInfo(export_dir).isDir() ? export_dir : QString());
    // These switches are off when the preferences do not name them, whereas auto_save below is on
    // by default.
    for (const QString &key : pref::switches_off)
        settings.set(key, prefs.get_int(key, 0));
    settings.set(pref::auto_save, prefs.get_int(pref::auto_save, 1));
    settings.set(pref::browser_list, prefs.get_string(pref::browser_list));
    QString paste_text = bw_bwml::from_html_text(prefs.get_string(pref::paste_box_text));
    // A box saved empty cannot be told from one never saved: both get the start text.
    if (paste_text.isEmpty())
        paste_text = settings.get_string(QStringLiteral("pasteboard_start_text"));
    QList<int> left_sizes;
    for (int i = 0; i < pref::left_sizes.size(); ++i)
        left_sizes.append(int(prefs.get_int(pref::left_sizes.at(i), pref::left_defaults.at(i))));
    const int screen_splitter_size =
        int(prefs.get_int(pref::screen_splitter_size, pref::screen_splitter_default));

    old_version_shown = true;

    icon_settings = icon_from(QStringLiteral("icon_settings.png"));
    icon_previous_version = icon_from(QStringLiteral("icon_previous_version.png"));
    icon_screen_edit_prep = icon_from(QStringLiteral("icon_screen_edit_prep.png"));
    icon_screen_edit_prep_flagged = icon_from(QStringLiteral("icon_screen_edit_prep_flagged.png"));
    icon_screen_edit_first = icon_from(QStringLiteral("icon_screen_edit_first.png"));
    icon_screen_edit_first_flagged =
        icon_from(QStringLiteral("icon_screen_edit_first_flagged.png"));
    icon_screen_edit = icon_from(QStringLiteral("icon_screen_edit.png"));
    icon_screen_edit_flagged = icon_from(QStringLiteral("icon_screen_edit_flagged.png"));
    icon_screen_edit_last = icon_from(QStringLiteral("icon_screen_edit_last.png"));
    icon_screen_edit_last_flagged = icon_from(QStringLiteral("icon_screen_edit_last_flagged.png"));

    auto *button_row = new QHBoxLayout;
    publish_button = new QPushButton(settings.get_string(QStringLiteral("publish.label")), this);
    publish_button->setToolTip(settings.get_string(QStringLiteral("publish.tooltip")));
    // Without a focus policy the button takes no keyboard focus when clicked, so the focus stays
    // in the field being edited.
    publish_button->setFocusPolicy(Qt::NoFocus);
    create_publish_menu();
    button_row->addWidget(publish_button);
    save_button = new QPushButton(settings.get_string(QStringLiteral("individual_save_button_label")),
                                  this);
    save_button->setFocusPolicy(Qt::NoFocus);
    // The parent may be any widget, so its slot is looked up by name at run time. With no parent,
    // or one that lacks the slot, the button is left unconnected here. The signature is compared
    // as text: a slot renamed or given a parameter would drop the connection with no compile
    // error.
    if (parent && parent->metaObject()->indexOfSlot("save_button_slot()") >= 0)
        connect(save_button, SIGNAL(clicked()), parent, SLOT(save_button_slot()));
    button_row->addWidget(save_button);

    main_splitter = new bw_splitter(this);
    main_splitter->setOrientation(Qt::Horizontal);
    auto *left_pane = new QWidget(this);
    auto *left_layout = new QVBoxLayout(left_pane);
    left_splitter = new bw_splitter(left_pane);
    left_splitter->setOrientation(Qt::Vertical);

    tree = new bw_screen_tree(this);
    tree->set_heading(settings.get_string(QStringLiteral("scns_versions_and_screens.column_label")));
    // A screen's number is its place in the tree: captions follow every
    // screen added, removed or moved there.
    QAbstractItemModel *tree_model = tree->model();
    connect(tree_model, &QAbstractItemModel::rowsInserted, this, &bw_edit::caption_screens);
    connect(tree_model, &QAbstractItemModel::rowsRemoved, this, &bw_edit::caption_screens);
    connect(tree_model, &QAbstractItemModel::rowsMoved, this, &bw_edit::caption_screens);
    connect(tree_model, &QAbstractItemModel::layoutChanged, this, &bw_edit::caption_screens);
    left_splitter->addWidget(tree);
    // A screen's name is refused as it is typed, as every other name is.
    bw_refusal::check_cells_as_typed(tree,
                                     settings.get_string(QStringLiteral("screen_name_angle_brackets_warning")));

    categories_box = new QGroupBox(settings.get_string(QStringLiteral("scns_categories.box_name")),
                                   this);
    categories_box->setToolTip(settings.get_string(QStringLiteral("scns_categories.tooltip")));
    auto *box_layout = new QVBoxLayout(categories_box);
    categories_scroll = new QScrollArea(this);
    categories_scroll->setFrameStyle(QFrame::NoFrame);
    categories_scroll->setBackgroundRole(QPalette::Base);
    auto *ticks = new QWidget(categories_scroll->viewport());
    // The layout is set before setWidget below: Qt does not show a scroll area's widget when its
    // layout is added afterwards.
    auto *ticks_layout = new QVBoxLayout(ticks);
    ticks_layout->setSpacing(category_spacing);
    categories_scroll->setWidget(ticks);
    // The widget takes the width of the viewport, so with the horizontal bar switched off the
    // ticks scroll up and down only.
    categories_scroll->setWidgetResizable(true);
    box_layout->addWidget(categories_scroll);
    categories_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    categories_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden before it enters the splitter, which shows a newly added child unless it was hidden
    // explicitly. It stays out of sight until something shows it; pane_stack below is treated in
    // the same way.
    categories_box->hide();
    left_splitter->addWidget(categories_box);

    paste_box = new bw_paste_box(this, paste_text);
    results_view = new QTextEdit(this);
    results_view->setFrameStyle(QFrame::Box);
    results_view->setReadOnly(true);
    pane_stack = new QStackedWidget(this);
    // The order fixes the stack's indexes: 0 is the paste box, shown first once the stack is
    // visible, and 1 is the results view.
    pane_stack->addWidget(paste_box);
    pane_stack->addWidget(results_view);
    pane_stack->hide();
    left_splitter->addWidget(pane_stack);

    // Sizes go to the panes by position, so all three must have been added: tree, categories, pane
    // stack. The defaults give them 250, 100 and 100. The list is also kept in
    // left_splitter_sizes, since two of the panes are still hidden now.
    left_splitter->setSizes(left_sizes);
    left_splitter_sizes = left_sizes;
    left_layout->addWidget(left_splitter);
    left_layout->addLayout(button_row);
    main_splitter->addWidget(left_pane);
    connect(left_splitter.data(), &QSplitter::splitterMoved, this, &bw_edit::left_splitter_move);

    tab_widget = new QTabWidget(this);
    tab_widget->setTabPosition(QTabWidget::South);
    tab_widget->setMinimumWidth(tab_minimum_width);
    tab_widget->tabBar()->setStyleSheet(tab_style);
    settings_splitter = new bw_splitter(this);
    settings_splitter->setOrientation(Qt::Vertical);
    settings_splitter->setChildrenCollapsible(false);
    // The number in each object name is the tab's index in the order of the addTab calls below:
    // settings 0, advanced 1, layout 2, preview 3. Moving a tab means renaming it too.
    settings_splitter->setObjectName(QStringLiteral("tab_0"));
    advanced_tab = new QWidget(this);
    advanced_tab->setObjectName(QStringLiteral("tab_1"));
    layout_tab = new QWidget(this);
    layout_tab->setObjectName(QStringLiteral("tab_2"));
    preview_tab = new QWidget(this);
    preview_tab->setObjectName(QStringLiteral("tab_3"));
    tab_widget->addTab(settings_splitter,
                       settings.get_string(QStringLiteral("scns_tabs.setting_tab_label")));
    tab_widget->addTab(advanced_tab,
                       settings.get_string(QStringLiteral("scns_tabs.advanced_tab_label")));
    tab_widget->addTab(layout_tab, settings.get_string(QStringLiteral("scns_tabs.layout_tab_label")));
    tab_widget->addTab(preview_tab,
                       settings.get_string(QStringLiteral("scns_tabs.preview_tab_label")));
    tab_widget->setTabEnabled(tab_widget->indexOf(layout_tab), false);
    tab_widget->setTabEnabled(tab_widget->indexOf(preview_tab), false);
    // Connected only after the tabs are in: the first addTab makes its tab current and emits
    // currentChanged, which would otherwise run the slot on a half-built editor.
    connect(tab_widget.data(), &QTabWidget::currentChanged, this, &bw_edit::screens_tab_changed);

    main_splitter->addWidget(tab_widget);
    // With factors 0 and 10, extra width from a larger window goes to the tabs, while the left
    // pane keeps its own.
    main_splitter->setStretchFactor(0, 0);
    main_splitter->setStretchFactor(1, 10);
    main_splitter->setCollapsible(0, false);
    main_splitter->setCollapsible(1, false);
    main_splitter->setSizes({screen_splitter_size});

    build_settings_tabs(prefs);

    // No margins: the screen and the strip under it take all the height
    // there is, so the strip is in sight in the window's first size.
    auto *layout_layout = new QVBoxLayout(layout_tab);
    layout_layout->setContentsMargins(0, 0, 0, 0);
    layout_layout->setSpacing(0);
    layout_toolbar_frame = new QFrame(layout_tab);
    layout_layout->addWidget(layout_toolbar_frame);
    layout_view = new QGraphicsView(layout_tab);
    layout_view->setFrameStyle(QFrame::NoFrame);
    layout_view->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    layout_scene = new QGraphicsScene(layout_view);
    // A scene rectangle set explicitly stays as it is; without one, Qt lets the scene grow to
    // cover its items, and the view's scroll range would grow with it.
    layout_scene->setSceneRect(0, 0, scene_side, scene_side);
    layout_view->setScene(layout_scene);
    // The filter sits on the view, not on its viewport, because Qt delivers key events to the view
    // itself.
    layout_view->installEventFilter(this);
    // Once the selected object has shown its panel.
    connect(layout_scene.data(), &QGraphicsScene::selectionChanged, this, &bw_edit::keep_selection_in_view,
            Qt::QueuedConnection);
    layout_layout->addWidget(layout_view);

    auto *preview_layout = new QVBoxLayout(preview_tab);
    preview_layout->setContentsMargins(0, 0, 0, 0);
    preview_layout->setSpacing(0);
    preview_toolbar_frame = new QFrame(preview_tab);
    preview_layout->addWidget(preview_toolbar_frame);
    preview_view = new QGraphicsView(preview_tab);
    preview_view->setFrameStyle(QFrame::NoFrame);
    preview_scene = new QGraphicsScene(preview_view);
    preview_scene->setSceneRect(0, 0, scene_side, scene_side);
    preview_view->setScene(preview_scene);
    preview_layout->addWidget(preview_view);

    auto *editor_layout = new QVBoxLayout(this);
    editor_layout->addWidget(main_splitter);
}

// Qt sends ShortcutOverride before it looks for a shortcut. Accepting it makes the same press come
// back as a KeyPress instead of triggering an action. Both events are swallowed, but the step is
// taken on KeyPress alone, so one press of the undo key in a spin box takes back one step.
bool bw_edit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == layout_view && layout_scene && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        // The platform's standard undo key counts as well as the button's own shortcut. The
        // shortcut is compared as a whole sequence, so only one made of a single key combination
        // can match.
        const bool undo = key->matches(QKeySequence::Undo) || (undo_button && pressed == undo_button->shortcut());
        const bool redo = key->matches(QKeySequence::Redo) || (redo_button && pressed == redo_button->shortcut());
        // The panels are widgets embedded in the scene, so focus is followed in two steps: from
        // the scene's focused item to its widget, then to the field inside it. When the focus item
        // is no proxy, field is null and the event goes on untouched.
        auto *holder = qgraphicsitem_cast<QGraphicsProxyWidget *>(layout_scene->focusItem());
        QWidget *field = holder && holder->widget() ? holder->widget()->focusWidget() : nullptr;
        // A QTextEdit, or a class derived from it, keeps its own undo; a QPlainTextEdit is not one
        // and is handled here.
        if ((undo || redo) && field && !qobject_cast<QTextEdit *>(field)) {
            // Taken here, never by the field: the editor's own undo answers.
            event->accept();
            // The local flags hide the methods of the same names, hence this->. Should a key match
            // both, undo wins.
            if (type == QEvent::KeyPress)
                undo ? this->undo() : this->redo();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString bw_edit::question_title() const
{
    return bw_question::title(settings.get_string(QStringLiteral("application_title")), caption);
}

// Backslash is refused on every platform, not just where it separates folders, and so is a null
// character, at which system calls would end the name. "a/b" and ".." are refused; "v3.bwef"
// passes. The argument what only words the log line.
bool bw_edit::plain_name(const QString &name, const QString &what)
{
    const bool plain = !name.isEmpty() && name != QLatin1String(".")
                       && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
                       && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
    if (!plain)
        settings.log_event(ls_warning, QStringLiteral("Refused ") + what
                                           + QStringLiteral(" that is no plain name: ") + name,
                           le_editor);
    return plain;
}

// True means stop, the opposite sense to plain_name. As read_only starts out true, operations are
// refused until something clears it.
bool bw_edit::refuse_read_only(const char *operation)
{
    if (!read_only)
        return false;
    settings.log_event(ls_warning,
                       QLatin1String(operation) + QStringLiteral(" refused: the user is read-only."),
                       le_editor);
    return true;
}

// The act receives pointers to this editor and to settings, not copies, so both must outlive its
// use of them. Its words for the author come back through the msg_display signal.
void bw_edit::once_answered(bw_asked_act::e_reach reach, const std::function<QString()> &why_not,
                           const std::function<void()> &act)
{
    bw_asked_act::once_answered({this, contact, &settings, reach, why_not,
                                 [this](const QString &words) { emit msg_display(words); }, act});
}

QString bw_edit::refusal_words(const QString &why) const
{
    return bw_asked_act::refusal_words(settings, why);
}

QString bw_edit::exam_refusal(const QString &exam, bool change) const
{
    const bool next_held = std::any_of(versions.cbegin(), versions.cend(),
                                       [](const s_screen_list &version) { return version.number == -1; });
    // Whether the exam is still the one shown is checked before the lock, so an exam no longer
    // shown gives the no_record words even to a user who could not change it. When change is false
    // the lock is not looked at, and a read-only user gets an empty answer.
    if (exam.isEmpty() || content_id != exam || content_record.is_empty() || !next_held)
        return refusal_words(bw_asked_act::no_record);
    return change ? lock_refusal() : QString();
}

QString bw_edit::lock_refusal() const
{
    if (!read_only)
        return QString();
    // A lock may have come without words of its own; refusal_words is then asked with an empty
    // reason.
    return locked_words.isEmpty() ? refusal_words(QString()) : locked_words;
}

// The pointer leads into the list versions itself: adding or removing a version can leave it
// dangling, so look it up again after such a change.
s_screen_list *bw_edit::find_version(int number)
{
    for (s_screen_list &v : versions) {
        if (v.number == number)
            return &v;
    }
    return nullptr;
}

s_screen_list *bw_edit::next_version()
{
    return find_version(-1);
}

// A shown_version of -2 matches no entry and gives null. An older version's screen is returned
// just like one of the next version, so a caller about to edit must check the version itself.
// Entries whose screen has been deleted are null and are skipped.
bw_screen *bw_edit::shown_screen()
{
    s_screen_list *v = find_version(shown_version);
    if (!v)
        return nullptr;
    for (const QPointer<bw_screen> &s : v->screens) {
        if (s && s->is_selected)
            return s;
    }
    return nullptr;
}

// Only the outgoing text is expanded; the message passed in, and the records it was made from, go
// on naming pictures by key.
QString bw_edit::send_to_connection(const QString &message, int timeout_ms)
{
    const QString whole = pictures.put_back(message);
    emit call_to_connection_signal(whole, timeout_ms);
    return whole;
}

// Works by marking: keep_only hands over a visitor, and each text that may name a picture is shown
// to it. A new member that holds record text must be visited here too, or pictures named only
// there are let go while still needed.
void bw_edit::drop_unnamed_pictures()
{
    pictures.keep_only([this](const bw_picture_store::text_visitor &named) {
        // Copied into a plain list so that the loop below can take its address beside that of
        // change_queue.
        const QList<s_change> sent = awaiting_answer;
        // The cast gives both pointers the same const type, without which the braced list would
        // not compile.
        for (const QList<s_change> *changes : {static_cast<const QList<s_change> *>(&change_queue), &sent})
            for (const s_change &change : *changes)
                named(change.change_data.text);
        for (const QString &entry : std::as_const(screen_templates))
            named(entry);
        for (const s_screen_list &version : std::as_const(versions))
            for (const QPointer<bw_screen> &screen : version.screens) {
                if (!screen)
                    continue;
                // The saved and the live record can differ while an edit waits, and either may be
                // the only one that names a picture. The same holds for the objects below.
                named(screen->saved_record.text);
                named(screen->live_record.text);
                // Both directions count: a picture taken off a screen is named only by undo_data
                // until the step is undone, and one whose adding was undone only by data.
                for (const s_undo_change &step : std::as_const(screen->undo_list)) {
                    named(step.data);
                    named(step.undo_data);
                }
                for (const QPointer<bw_object> &object : screen->objects)
                    if (object) {
                        named(object->record.text);
                        named(object->saved_record.text);
                    }
            }
        // Screens being copied or written to a file are held as text and need not belong to any
        // version, so their pictures are named from these lists until the work is done.
        for (const QStringList *records : {&screen_copy.screens, &screen_write.records})
            for (const QString &record : *records)
                named(record);
    });
}
