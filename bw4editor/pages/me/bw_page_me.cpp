// The home page's frame: construction, its views (logo, log-on progress),
// the page and help-link buttons and the activity pulses.
#include "bw4editor/pages/me/bw_page_me.h"

#include "bw4editor/widgets/bw_plain_tip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QRegularExpression>
#include <QScrollBar>
#include <QUrl>

#include "bw4editor/widgets/bw_browser.h"
#include "bw4editor/widgets/bw_font.h"
#include "bw4editor/widgets/bw_tool_button.h"
#include "bw4editor/widgets/bw_caption.h"

// Builds and swaps what the scroll area shows: a logo at construction, a progress display during a
// log-on, then the main screen. The logo and progress displays begin with create_view(), which has
// delete_view() drop the old view, and then fill view_layout. The widget pointers are shared
// state: a null one means the widget is not on show, so late progress values and pulses are
// dropped. Clicks on the buttons made here reach change_view(), which handles a link itself or
// passes a page id on as a signal.
const char *const bw_page_me::editor_version = "4.0.700";

namespace {
const int help_links_a_row = 4;
const int help_link_icon = 30;
// A help link's address: the topic follows.
const QString help_link_prefix = QStringLiteral("help:");
}  // namespace

bw_page_me::bw_page_me(QWidget *parent, QString spec)
    : QScrollArea(parent), own_rights(bw_own_rights::of(this, parent)), page_spec(spec), force_finish_level(5)
{
    // Whatever the page draws from the own rights follows them at once.
    connect(own_rights, &bw_own_rights::changed_signal, this, &bw_page_me::draw_own_rights);
    // Reads its help links and captions from page_spec, which must therefore be set first; the
    // initialiser list does that.
    display_logo();
    // Empty parts are dropped, so "a||b" gives two entries, and positions count filled entries
    // only.
    const auto list = [this](const char *key, QChar separator) {
        return page_spec.get_string(QLatin1String(key)).split(separator, Qt::SkipEmptyParts);
    };
    exam_status_list = list("exam_status_list", QLatin1Char('|'));
    // Read by position: user_log_on_off() shows entry 0 for logged off and entry 1 for logged on,
    // and changes no label when there are fewer than two.
    logged_on_list = list("logged_on_list", QLatin1Char('|'));
    platform_list = list("platform_list", QLatin1Char(','));
    agent_list = list("agent_list", QLatin1Char(','));
}

QString bw_page_me::plain_tip(const QString &text)
{
    return bw_plain_tip::of(text);
}

QString bw_page_me::version_text(const QString &version) const
{
    QString text = version;
    // "4.0.700" loses two zeros and becomes "4.0.7"; the middle 0 stays because the loop stops at
    // the first other character.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString bw_page_me::program_file(const QString &name) const
{
    return bw_string::program_folder() + QLatin1Char('/') + name;
}

void bw_page_me::create_view()
{
    if (view)
        delete_view();
    view = new QWidget(viewport());
    view->setBackgroundRole(QPalette::Light);
    view->setAutoFillBackground(true);
    view_layout = new QVBoxLayout(view);
    // Only a child of the view so far: it is in no layout until a caller places it.
    splitter = new bw_splitter(view);
    splitter->setOrientation(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    setWidget(view);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A window narrower than the page buttons scrolls to them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void bw_page_me::delete_view()
{
    for (bw_splitter_panel *panel : {&live_panel, &paused_panel, &users_panel, &status_panel, &system_panel}) {
        if (panel->layout)
            panel->layout->deleteLater();
        if (panel->widget)
            panel->widget->deleteLater();
        if (panel->handle)
            panel->handle->deleteLater();
        // Disposed of counts as gone at once: nothing lays rows into a
        // dying pane or writes a heading on a dying handle.
        panel->layout = nullptr;
        panel->widget = nullptr;
        panel->grid = nullptr;
        panel->handle = nullptr;
    }
    // A QPointer clears itself only when its object is destroyed, which deleteLater() puts off to
    // the event loop. Without these nulls show_connection_progress() would take a dying bar for a
    // live one and return early.
    log_on_label = nullptr;
    log_on_progress_bar = nullptr;
    log_on_progress_label = nullptr;
    if (view_layout)
        view_layout->deleteLater();
    if (splitter)
        splitter->deleteLater();
    view_layout = nullptr;
    splitter = nullptr;
    if (view) {
        // Takes the view out of the scroll area before its deferred deletion; otherwise the next
        // setWidget() would delete it on the spot, perhaps while one of its buttons is still
        // handling a click.
        takeWidget();
        view->deleteLater();
        view = nullptr;
    }
}

// The help-link buttons of the specification, four a row; null when there is none.
QGridLayout *bw_page_me::make_help_links()
{
    const bw_string links(page_spec.get_string(QStringLiteral("help_link_buttons")));
    QGridLayout *grid = new QGridLayout;
    int made = 0;
    qint64 at = 0;
    // Ends at the first empty record or after most_help_links buttons, and relies on
    // get_from_list() moving the position past each button read.
    while (made < most_help_links) {
        const bw_string link(links.get_from_list(at, QStringLiteral("button")));
        if (link.is_empty())
            break;
        const QString address = link.get_string(QStringLiteral("link"));
        const bool help = address.startsWith(help_link_prefix);
        // The button is a child of the view, so create_view() must have run. The closing 1 marks a
        // link for change_view().
        bw_tool_button *button = new bw_tool_button(
            bw_caption::plain(link.get_string(QStringLiteral("name"))), view,
            program_file(help ? QStringLiteral("resources/help.png") : QStringLiteral("resources/empty_video.png")),
            help_link_icon, help_link_icon, address, 1);
        button->setToolTip(plain_tip(link.get_string(QStringLiteral("tooltip"))));
        connect(button, &bw_tool_button::click_signal, this, &bw_page_me::change_view);
        // Fills row by row: the sixth button, with made at 5, lands in row 1, column 1.
        grid->addWidget(button, made / help_links_a_row, made % help_links_a_row, Qt::AlignCenter);
        ++made;
    }
    if (made == 0) {
        // The grid has no parent yet, so nothing else would free it.
        delete grid;
        return nullptr;
    }
    return grid;
}

void bw_page_me::display_logo()
{
    create_view();
    QVBoxLayout *column = new QVBoxLayout;
    column->addStretch(2);
    QLabel *logo = new QLabel(view);
    logo->setPixmap(QPixmap(program_file(QStringLiteral("resources/owl.png"))));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
    column->addStretch(2);
    if (QGridLayout *links = make_help_links()) {
        column->addStretch(0);
        column->addLayout(links);
        column->addStretch(0);
    }
    column->addStretch(2);
    // Type 0 makes change_view() emit "page_help" as a page id instead of opening it as a link.
    bw_tool_button *help = new bw_tool_button(page_spec.get_string(QStringLiteral("help_button")), view,
                                              program_file(QStringLiteral("resources/help.png")), page_icon_width,
                                              page_icon_height, QStringLiteral("page_help"), 0);
    connect(help, &bw_tool_button::click_signal, this, &bw_page_me::change_view);
    column->addWidget(help, 0, Qt::AlignHCenter);
    QLabel *version = new QLabel(page_spec.get_string(QStringLiteral("editor_version")) + QLatin1Char(' ')
                                     + version_text(QLatin1String(editor_version)),
                                 view);
    version->setObjectName(QStringLiteral("version_label"));
    version->setTextFormat(Qt::PlainText);
    version->setFont(bw_font::resized(version->font(), -version_font_smaller));
    version->setAlignment(Qt::AlignRight);
    column->addWidget(version);
    view_layout->addLayout(column);
}

void bw_page_me::change_view(QString id, int type)
{
    if (type == 1) {
        // A topic of the editor's own help opens there, with no network.
        if (id.startsWith(help_link_prefix)) {
            // "help:results" is emitted as "results".
            emit show_help_topic(id.mid(help_link_prefix.size()));
            return;
        }
        // Only addresses of the web go to the browser: a link of the
        // specification never opens a file or starts a program. One that
        // nothing opens is told, with the address to use by hand.
        const QUrl url(id);
        // QUrl puts the scheme in lower case, so "HTTPS:" passes too; an address with another
        // scheme is dropped without a message.
        if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) {
            // The callback may run after the page is gone, so it holds a guarded pointer and not
            // this.
            const QPointer<bw_page_me> page(this);
            bw_browser::open(url, [page, url] {
                if (page)
                    emit page->msg_display(page->page_spec.get_string(QStringLiteral("link_not_opened_warning"))
                                           + QLatin1Char(' ') + url.toString());
            });
        }
        return;
    }
    emit view_change_button(id);
}

void bw_page_me::show_connection_progress()
{
    // A repeated call keeps the bar and the progress it already shows.
    if (log_on_progress_bar)
        return;
    // Has to precede the new label and bar: clearing an old view also nulls their pointers.
    create_view();
    QGridLayout *grid = new QGridLayout;
    log_on_progress_label = new QLabel(view);
    log_on_progress_label->setTextFormat(Qt::PlainText);
    grid->addWidget(log_on_progress_label, 0, 0);
    log_on_progress_bar = new QProgressBar(view);
    log_on_progress_bar->setTextVisible(false);
    // A value of 150 fills half the bar; QProgressBar ignores values outside the range.
    log_on_progress_bar->setRange(0, progress_range);
    grid->addWidget(log_on_progress_bar, 1, 0);
    grid->setColumnMinimumWidth(0, 300);
    QHBoxLayout *row = new QHBoxLayout;
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
    view_layout->addStretch(2);
    view_layout->addLayout(row);
    view_layout->addStretch(2);
}

void bw_page_me::hide_connection_progress()
{
    // With no progress on show the main screen is not built either, so a second call changes
    // nothing.
    if (!log_on_progress_bar)
        return;
    log_on_progress_bar->deleteLater();
    if (log_on_progress_label)
        log_on_progress_label->deleteLater();
    // Nulled before the main screen is built, so that later progress notices find no bar or label
    // to write to.
    log_on_progress_bar = nullptr;
    log_on_progress_label = nullptr;
    display_main_screen();
}

void bw_page_me::connection_progress(int value)
{
    if (log_on_progress_bar)
        log_on_progress_bar->setValue(value);
}

void bw_page_me::connection_info(QString info)
{
    if (log_on_progress_label)
        log_on_progress_label->setText(info);
}

void bw_page_me::pulse(QPointer<QProgressBar> bar, QPointer<QTimer> timer)
{
    if (!bar)
        return;
    int value = bar->value() + 1;
    // From 0 the bar steps to 6, and the seventh tick sets it back to 0 and stops the timer. The
    // bar's maximum must be at least pulse_steps: a lower one would refuse the last step, and the
    // timer would never stop.
    if (value > pulse_steps) {
        value = 0;
        if (timer)
            timer->stop();
    }
    bar->setValue(value);
}

// Advances the sweep that messages about attempts start through live_timer; a message during a
// sweep restarts the timer but leaves the bar where it is.
void bw_page_me::live_info_pulse()
{
    pulse(system_bars.live_bar, system_bars.live_timer);
}

// The same sweep for log-on and log-off notices, which start user_timer even when the account rule
// then holds the record back.
void bw_page_me::user_info_pulse()
{
    pulse(system_bars.user_bar, system_bars.user_timer);
}

void bw_page_me::status_info_pulse()
{
    pulse(system_bars.status_bar, system_bars.status_timer);
}
