/*
 * Shows the program's help: a contents tree and a search tab on the left, the chosen page in a
 * text browser on the right. Pages, contents and search index come from the help folder under the
 * program folder. A page goes by its bare name, which is also the id of its entry in the tree, so
 * the mark in the tree can follow the page from a topic or a link. The tree is filled before the
 * first page opens, or there would be no entry to mark. The splitter's sizes arrive with the
 * settings and are handed back by find_splitter_position.
 */
#include "bw4editor/window/bw_page_help.h"

#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

#include "bw4editor/widgets/bw_tree_item.h"

namespace {
// The tag under which the sizes are both read and written; the two must agree or saved sizes are
// not found again.
const QString help_splitter = QStringLiteral("help_splitter");
// Without its suffix, because the same name is looked up among the ids of the contents tree.
const QString first_page = QStringLiteral("page_help");
const QString page_suffix = QStringLiteral(".html");
const QString search_topic = QStringLiteral("search");
// Marks that a search ignores, so that "pass-rules" finds "passrules".
const QString ignored_characters = QStringLiteral(",./\\'\"-()");
// These are tab positions and must follow the order of the addTab calls in the constructor.
enum e_help_tab : int { tab_contents = 0, tab_search = 1 };
}

bw_page_help::bw_page_help(QWidget *parent, QString spec, QString settings)
    : bw_splitter(parent), labels(spec)
{
    // The closing slash matters: resolving a page name replaces whatever follows the last slash,
    // so without it "help" itself would be lost from the address.
    help_folder = QUrl::fromLocalFile(bw_string::program_folder() + QStringLiteral("/help/"));
    setOrientation(Qt::Horizontal);
    setChildrenCollapsible(false);

    tabs = new QTabWidget(this);
    tabs->setMinimumWidth(tabs_minimum_width);
    tabs->setMaximumWidth(tabs_maximum_width);
    addWidget(tabs);

    // Made without a parent; addTab below takes it over.
    contents = new QTreeWidget;
    contents->setHeaderHidden(true);
    contents->setSelectionMode(QAbstractItemView::SingleSelection);
    contents->setColumnCount(1);
    contents->setFrameShape(QFrame::NoFrame);
    contents->setIconSize(QSize(16, 25));
    tabs->addTab(contents, labels.get_string(QStringLiteral("contents_label")));

    auto *search_tab = new QWidget;
    auto *search_layout = new QVBoxLayout(search_tab);
    auto *search_row = new QHBoxLayout;
    search_edit = new QLineEdit(search_tab);
    auto *search_button =
        new QPushButton(labels.get_string(QStringLiteral("search_button_label")), search_tab);
    search_row->addWidget(search_edit);
    search_row->addWidget(search_button);
    search_layout->addLayout(search_row);
    search_results = new QListWidget(search_tab);
    search_layout->addWidget(search_results);
    tabs->addTab(search_tab, labels.get_string(QStringLiteral("search_label")));
    connect(search_edit.data(), &QLineEdit::returnPressed, this, &bw_page_help::help_search);
    connect(search_button, &QPushButton::clicked, this, &bw_page_help::help_search);
    // Clicks only: moving through the results with the keyboard opens nothing.
    connect(search_results.data(), &QListWidget::itemClicked, this, &bw_page_help::search_item_selected);

    browser = new QTextBrowser(this);
    browser->setOpenExternalLinks(true);
    // The browser follows local links by itself, so this slot only moves the mark in the contents
    // tree.
    connect(browser.data(), &QTextBrowser::anchorClicked, this, &bw_page_help::linked_item_clicked);
    addWidget(browser);

    read_contents();
    // itemClicked comes from the mouse only, so setCurrentItem in code marks an entry without
    // opening its page a second time.
    connect(contents.data(), &QTreeWidget::itemClicked, this, &bw_page_help::help_item_changed);
    read_search_index();

    // Parts that are no numbers are dropped: "240,x,760" gives 240 and 760. A splitter of two
    // panes needs two sizes, so "240" alone falls back to the stretch factor.
    QList<int> sizes;
    const QStringList parts =
        bw_string(settings).get_string(help_splitter).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool read = false;
        const int size = part.toInt(&read, 10);
        if (read)
            sizes.append(size);
    }
    if (sizes.size() >= 2) {
        setSizes(sizes);
        // Kept as text too, so that they can be saved again unchanged if the page is never shown.
        for (int size : std::as_const(sizes))
            kept_sizes.append(QString::number(size));
    } else {
        setStretchFactor(indexOf(browser), browser_stretch);
    }

    open_page(first_page + page_suffix);
    display_selected_page(first_page);
}

void bw_page_help::read_contents()
{
    bw_string file;
    file.load_file(bw_string::program_folder() + QStringLiteral("/help/contents"));
    const QIcon icon(bw_string::program_folder() + QStringLiteral("/resources/help_item.png"));
    long long position = 0;
    // The list ends at the first empty item; the limit bounds the loop whatever the file holds.
    for (int read = 0; read < max_contents_entries; ++read) {
        const bw_string item(file.get_from_list(position, QStringLiteral("item")));
        if (item.is_empty())
            break;
        contents->addTopLevelItem(new bw_tree_item(icon, item.get_string(QStringLiteral("name")), QString(),
                                                   item.get_string(QStringLiteral("file")), 0,
                                                   ti_old_screen));
    }
}

void bw_page_help::read_search_index()
{
    QFile file(bw_string::program_folder() + QStringLiteral("/help/search"));
    // Without an index the two lists stay empty and a search finds nothing, while the rest of the
    // help still works.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    int position = 0;
    for (QString line : lines) {
        // A file with Windows line ends would otherwise leave a carriage return at the end of the
        // last page name.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        // A line is a word, a bar and its pages, as in
        // "rules|Passwords,pass.html;Rules,rules.html". Word and pages are added together, so that
        // one index serves both lists.
        if (parts.size() == 2) {
            index_words.append(parts.at(0));
            index_pages.append(parts.at(1));
        } else {
            bw_string().log_event(ls_warning,
                                  QStringLiteral("search entry wrong size: ") + QString::number(position)
                                      + QLatin1Char(' ') + parts.join(QLatin1Char(',')),
                                  le_editor);
        }
        // Counts the lines that are not empty, from 0, so the number in the log can be lower than
        // the place in the file.
        ++position;
    }
}

void bw_page_help::open_page(const QString &address)
{
    if (browser)
        browser->setSource(help_folder.resolved(QUrl(address)));
}

void bw_page_help::show_help(QString topic)
{
    if (!tabs || tabs->count() < 2)
        return;
    // This one topic opens the search tab and leaves the page as it is; any other is taken as a
    // page's bare name.
    if (topic == search_topic) {
        tabs->setCurrentIndex(tab_search);
        return;
    }
    tabs->setCurrentIndex(tab_contents);
    display_selected_page(topic);
}

// The page is opened whether or not the tree knows it; without a matching entry the earlier mark
// stays.
void bw_page_help::display_selected_page(QString page)
{
    open_page(page + page_suffix);
    if (!contents)
        return;
    for (int top = 0; top < contents->topLevelItemCount(); ++top) {
        QTreeWidgetItem *entry = contents->topLevelItem(top);
        // An entry is looked at together with its direct children, no deeper, and the first match
        // ends the search.
        QList<QTreeWidgetItem *> walk = {entry};
        for (int child = 0; child < entry->childCount(); ++child)
            walk.append(entry->child(child));
        for (QTreeWidgetItem *item : std::as_const(walk)) {
            const auto *tree_item = dynamic_cast<bw_tree_item *>(item);
            if (tree_item && tree_item->id == page) {
                contents->setCurrentItem(item);
                return;
            }
        }
    }
}

QString bw_page_help::find_splitter_position()
{
    // A page never shown has no sizes of its own yet: the saved ones stay.
    QStringList sizes = kept_sizes;
    if (laid_out) {
        sizes.clear();
        for (int size : this->sizes())
            sizes.append(QString::number(size));
    }
    // The same form the constructor reads, for example "<help_splitter>240,760</help_splitter>".
    return QLatin1Char('<') + help_splitter + QLatin1Char('>') + sizes.join(QLatin1Char(','))
           + QStringLiteral("</") + help_splitter + QLatin1Char('>');
}

void bw_page_help::showEvent(QShowEvent *event)
{
    bw_splitter::showEvent(event);
    // From the first showing on, the splitter's own sizes are the ones saved.
    laid_out = true;
}

void bw_page_help::help_item_changed(QTreeWidgetItem *item, int)
{
    if (const auto *tree_item = dynamic_cast<bw_tree_item *>(item))
        open_page(tree_item->id + page_suffix);
}

void bw_page_help::linked_item_clicked(QUrl link)
{
    // The bare name is what stands between the last slash and the first dot after it:
    // "help/rules.html#top" gives "rules". A name without a dot leaves the mark alone.
    QString name = link.toString();
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0 || !contents)
        return;
    name.truncate(dot);
    for (int top = 0; top < contents->topLevelItemCount(); ++top) {
        const auto *tree_item = dynamic_cast<bw_tree_item *>(contents->topLevelItem(top));
        if (tree_item && tree_item->id == name) {
            contents->setCurrentItem(contents->topLevelItem(top));
            return;
        }
    }
}

void bw_page_help::help_search()
{
    if (!search_edit || !search_results)
        return;
    // The typed text is brought to small letters without marks: "Pass-Rules (old)" becomes
    // "passrules old". The index words are compared as they stand, so they have to be written in
    // that form.
    QString text = search_edit->text().toLower();
    for (const QChar mark : ignored_characters)
        text.remove(mark);
    text = text.simplified();
    // Kept for the highlighter, which marks the words of the last search and not what has been
    // typed since.
    search_words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    QStringList found;
    // The index word is looked for inside the typed text, not the other way round: "rules" finds
    // the index word "rule", but "rul" does not. An index word may also span several typed ones.
    for (qsizetype line = 0; line < index_words.size(); ++line)
        if (text.contains(index_words.at(line)))
            found.append(index_pages.at(line).split(QLatin1Char(';')));
    // Several words can lead to the same page, which is listed once. Each entry starts with its
    // title, so the sort goes by title.
    found.removeDuplicates();
    found.sort();

    search_results->scrollToTop();
    search_results->clear();
    for (const QString &entry : std::as_const(found)) {
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() != 2)
            continue;
        // Giving the list as parent also adds the item to it, and the list owns it from then on.
        auto *result = new QListWidgetItem(parts.at(0), search_results);
        result->setData(Qt::UserRole, parts.at(1));
    }
}

void bw_page_help::search_item_selected(QListWidgetItem *item)
{
    if (!item || !browser)
        return;
    const QVariant page = item->data(Qt::UserRole);
    if (!page.isValid())
        return;
    // No suffix is added here, unlike for the tree: the index has to give the page's whole file
    // name. The page is opened first, so that the highlighter works on its text and not on the
    // page before.
    open_page(page.toString());
    // One highlighter serves all results: it is made at the first click and then given the new
    // words and the document each time.
    if (!highlighter)
        highlighter = new bw_syntax_highlighter(this);
    highlighter->words = search_words;
    highlighter->setDocument(browser->document());
    highlighter->rehighlight();
}
