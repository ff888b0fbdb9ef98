// The reports page's frame: the four tabs with their menus, the eight result
// sets and the question analysis's 51 report labels, all built once.
#include "bw4editor/pages/analysis/bw_page_analysis.h"
#include "bw4editor/pages/bw_page_text.h"

#include <QBoxLayout>
#include <QFont>
#include <QPalette>
#include <QScrollArea>

#include "bw4editor/widgets/bw_font.h"
#include "bw4editor/widgets/bw_name_label.h"

namespace k = bw_report_keys;

namespace {
// Each of these two is both the minimum and the maximum height of its header, so the splitter can
// neither stretch nor squeeze a header.
const int results_header_height = 120;
const int qa_header_height = 160;
const int title_size_increase = 4;
const int report_margin = 8;

// The report's title, somewhat larger than the rest: a content's name, cut
// short rather than widening the page.
QLabel *new_title(QWidget *parent)
{
    QLabel *title = new bw_name_label(parent);
    title->setFont(bw_font::resized(title->font(), title_size_increase));
    return title;
}

// The menu row: its caption to the right, then the menu taking the room.
QComboBox *add_menu_row(QBoxLayout *layout, QWidget *parent, const QString &caption)
{
    // The row starts without a parent; addLayout() hands it to the layout, which then owns it.
    // With stretch 0 against 3 the caption keeps its width and the menu gets the spare room. The
    // menu comes back empty, to be filled by update_db_settings().
    auto *row = new QHBoxLayout();
    QLabel *label = bw_page_text::plain_label(parent);
    label->setText(caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label, 0);
    auto *menu = new QComboBox(parent);
    row->addWidget(menu, 3);
    layout->addLayout(row);
    return menu;
}

void add_centred(QBoxLayout *layout, QWidget *widget)
{
    layout->addWidget(widget, 0, Qt::AlignHCenter);
}

// A report label: station HTML, selectable, hidden until a report fills it.
QLabel *new_report_label(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A short report reads from the top under its handle, however tall the
    // splitter makes its place.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(report_margin, report_margin, report_margin, report_margin);
    // Hidden explicitly before it is added, because a splitter leaves such a child hidden and
    // gives it neither room nor a handle.
    label->hide();
    return label;
}

// The handle at index i lies before the widget at i, so the widget must already be in the
// splitter. The result is null when it isn't, or when the handle is of another class; callers
// check for that.
bw_splitter_handle *handle_above(bw_splitter *splitter, QWidget *widget)
{
    return qobject_cast<bw_splitter_handle *>(splitter->handle(splitter->indexOf(widget)));
}
}  // namespace

// Builds the four tabs once, with empty menus that update_db_settings() fills later.
// requests_blocked starts true because a menu announces its first entry as a new choice; while it
// is set, selected_value() answers with an empty string and the select slots send nothing.
bw_page_analysis::bw_page_analysis(QWidget *parent, QString spec)
    : QTabWidget(parent), page_spec(spec), own_rights(bw_own_rights::of(this, parent)), user_type(ut_guest),
      requests_blocked(true)
{
    connect(own_rights, &bw_own_rights::changed_signal, this, &bw_page_analysis::own_rights_changed);
    results_builder = new bw_results(this);

    // Results tab.
    new_splitter_tab(results_splitter, QStringLiteral("results_tab_label"));
    // One group serves the results summaries in turn: show_results_summary() empties it, passes it
    // on while filling the packages and starts it again.
    animation_group = new QParallelAnimationGroup(this);

    s_results_browser &rb = results_browser;
    rb.header = new QWidget(results_splitter);
    rb.header->setMinimumHeight(results_header_height);
    rb.header->setMaximumHeight(results_header_height);
    auto *header_layout = new QVBoxLayout(rb.header);
    rb.report_menu = add_menu_row(header_layout, rb.header, page_spec.get_string(QStringLiteral("report_label")));
    rb.title = new_title(rb.header);
    add_centred(header_layout, rb.title);
    auto *lines = new QHBoxLayout();
    rb.analysed_line = bw_page_text::plain_label(rb.header);
    rb.excluded_line = bw_page_text::plain_label(rb.header);
    lines->addWidget(rb.analysed_line, 0, Qt::AlignHCenter);
    lines->addWidget(rb.excluded_line, 0, Qt::AlignHCenter);
    header_layout->addLayout(lines);
    connect(rb.report_menu, &QComboBox::currentIndexChanged, this, &bw_page_analysis::results_report_select);
    results_splitter->addWidget(rb.header);

    // The index ties the parts together: package i belongs to result_sets[i], here and again when
    // replies are sorted and summaries filled. The key becomes the package's name before the
    // builder runs; individual_results() later finds the package by that name.
    for (int i = 0; i < s_results_browser::package_count; ++i) {
        const k::s_result_set &set = k::result_sets[i];
        s_results_package &package = *rb.package(i);
        package.name = QLatin1String(set.key);
        results_builder->create_results_package(package, results_splitter, page_spec);
        // The list of a set's results is the station's HTML.
        if (package.status)
            package.status->setTextFormat(Qt::RichText);
        if (package.results_button)
            connect(package.results_button, &bw_push_button::click_signal, this,
                    &bw_page_analysis::individual_results);
        results_splitter->addWidget(package.panel);
        if (bw_splitter_handle *handle = handle_above(results_splitter, package.panel))
            handle->set_colour_and_name(page_spec.get_string(QLatin1String(set.handle_key)),
                                        QLatin1String(set.colour));
    }
    // Index 0 is the header, added first. It can't be dragged shut, which would hide the report
    // menu.
    results_splitter->setCollapsible(0, false);

    // Question-analysis tab.
    s_qa_browser &qb = qa_browser;
    // The scroll area is kept here, unlike for the results tab, because show_tab() takes this tab
    // out and puts it back as the user's rights change, and finds it by this pointer.
    qb.scroll_area = new_splitter_tab(qa_splitter, QStringLiteral("qa_tab_label"));
    qb.header = new QWidget(qa_splitter);
    qb.header->setMinimumHeight(qa_header_height);
    qb.header->setMaximumHeight(qa_header_height);
    auto *qa_layout = new QVBoxLayout(qb.header);
    qb.report_menu = add_menu_row(qa_layout, qb.header, page_spec.get_string(QStringLiteral("report_label")));
    qb.title = new_title(qb.header);
    add_centred(qa_layout, qb.title);
    auto *qa_lines = new QHBoxLayout();
    qb.analysed_line = bw_page_text::plain_label(qb.header);
    qb.excluded_line = bw_page_text::plain_label(qb.header);
    qa_lines->addWidget(qb.analysed_line, 0, Qt::AlignHCenter);
    qa_lines->addWidget(qb.excluded_line, 0, Qt::AlignHCenter);
    qa_layout->addLayout(qa_lines);
    qb.explanation = bw_page_text::plain_label(qb.header);
    qb.explanation->setWordWrap(true);
    qa_layout->addWidget(qb.explanation);
    connect(qb.report_menu, &QComboBox::currentIndexChanged, this, &bw_page_analysis::qa_report_select);
    qa_splitter->addWidget(qb.header);

    // The list's order has meaning: index 0 is the place at the top for the current version, and
    // index n is the label of version n. show_question_analysis() relies on it.
    QLabel *current = new_report_label(qa_splitter);
    qb.report_labels.append(current);
    qa_splitter->addWidget(current);
    qb.current_handle = handle_above(qa_splitter, current);
    if (qb.current_handle)
        qb.current_handle->set_colour_and_name(QStringLiteral("-"), QLatin1String(k::current_version_colour));

    const QString version_name = page_spec.get_string(QStringLiteral("qa_version"));
    for (int n = 1; n <= s_qa_browser::version_labels; ++n) {
        QLabel *label = new_report_label(qa_splitter);
        qb.report_labels.append(label);
        qa_splitter->addWidget(label);
        if (bw_splitter_handle *handle = handle_above(qa_splitter, label)) {
            // replace() changes the string in place, so each label starts from a fresh copy;
            // otherwise the placeholder would be gone after version 1.
            QString name = version_name;
            name.replace(version_placeholder, QString::number(n));
            // The four colours come in turn: version 1 takes colour 0, version 4 colour 3, and
            // version 5 colour 0 again.
            handle->set_colour_and_name(name, QLatin1String(k::version_colours[(n - 1) % 4]));
        }
    }
    qa_splitter->setCollapsible(0, false);

    build_simple_tab(security_browser, QStringLiteral("security_tab_label"));
    connect(security_browser.report_menu, &QComboBox::currentIndexChanged, this,
            &bw_page_analysis::security_report_select);
    build_simple_tab(database_browser, QStringLiteral("database_tab_label"));
    connect(database_browser.report_menu, &QComboBox::currentIndexChanged, this,
            &bw_page_analysis::database_report_select);
}

// Makes a tab whose splitter scrolls as a whole. The splitter comes back through the reference,
// for use as the parent of the panels; the area, which owns it, is the result.
QScrollArea *bw_page_analysis::new_splitter_tab(QPointer<bw_splitter> &splitter, const QString &title_key)
{
    auto *area = new QScrollArea(this);
    splitter = new bw_splitter(area->viewport());
    splitter->setOrientation(Qt::Vertical);
    area->setWidget(splitter);
    area->setWidgetResizable(true);
    // A bar that is always there keeps the width the same for short and long reports, so text
    // isn't wrapped anew when panels appear. Without a horizontal bar, wide text has to wrap.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    area->setBackgroundRole(QPalette::Base);
    addTab(area, page_spec.get_string(title_key));
    return area;
}

void bw_page_analysis::build_simple_tab(s_simple_browser &browser, const QString &title_key)
{
    browser.page = new QWidget(this);
    addTab(browser.page, page_spec.get_string(title_key));
    auto *layout = new QVBoxLayout(browser.page);
    browser.report_menu = new QComboBox(browser.page);
    layout->addWidget(browser.report_menu, 0);
    browser.report_view = new QTextEdit(browser.page);
    browser.report_view->setReadOnly(true);
    browser.report_view->setFrameShape(QFrame::NoFrame);
    layout->addWidget(browser.report_view, 0);
}

// Nothing of the last user's reports stays for the next one.
void bw_page_analysis::clear()
{
    // Set first, since emptying and refilling the menus below announces new choices. It stays set
    // until update_db_settings() ends, so no report is asked for between two users.
    requests_blocked = true;
    if (animation_group) {
        animation_group->stop();
        animation_group->clear();
    }
    show_results_splitters(false);
    results_browser.content_id.clear();
    for (int i = 0; i < s_results_browser::package_count; ++i)
        if (QLabel *status = results_browser.package(i)->status)
            status->clear();
    for (QLabel *label : {results_browser.title.data(), results_browser.analysed_line.data(),
                          results_browser.excluded_line.data(), qa_browser.title.data(), qa_browser.explanation.data(),
                          qa_browser.analysed_line.data(), qa_browser.excluded_line.data()})
        if (label)
            label->clear();
    for (const QPointer<QLabel> &label : std::as_const(qa_browser.report_labels)) {
        if (!label)
            continue;
        label->clear();
        label->hide();
    }
    for (QTextEdit *view : {security_browser.report_view.data(), database_browser.report_view.data()})
        if (view)
            view->clear();
    const QString none_text = page_spec.get_string(QStringLiteral("content_none_selected"));
    for (QComboBox *menu : {results_browser.report_menu.data(), qa_browser.report_menu.data(),
                            security_browser.report_menu.data(), database_browser.report_menu.data()}) {
        if (!menu)
            continue;
        // The entry carries the value that the select slots take as no report chosen; as the first
        // one added to an empty menu it becomes the current one.
        menu->clear();
        menu->addItem(none_text, QStringLiteral("none"));
    }
}

// Shows or hides the result sets' panels only; the splitter and its header with the menu are left
// alone. The panels are hidden while a report is awaited and shown once its summary is filled in.
void bw_page_analysis::show_results_splitters(bool show)
{
    for (int i = 0; i < s_results_browser::package_count; ++i)
        if (QWidget *panel = results_browser.package(i)->panel)
            panel->setVisible(show);
}
