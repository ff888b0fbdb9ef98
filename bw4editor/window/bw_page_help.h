#ifndef BW_PAGE_HELP_H
#define BW_PAGE_HELP_H

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QShowEvent>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include "bw4editor/widgets/bw_splitter.h"
#include "bw4editor/window/bw_syntax_highlighter.h"
#include "core/text/bw_string.h"

// The program's help: a contents list, a word search over a prepared index and
// the help pages, HTML files in "help/" of the program folder.
class bw_page_help : public bw_splitter
{
    Q_OBJECT

public:
    static constexpr int max_contents_entries = 50000;
    static constexpr int tabs_minimum_width = 180;
    static constexpr int tabs_maximum_width = 320;
    static constexpr int browser_stretch = 8;

    QPointer<QTextBrowser> browser;
    QPointer<QTreeWidget> contents;
    QPointer<QTabWidget> tabs;
    QPointer<QLineEdit> search_edit;
    QPointer<QListWidget> search_results;
    bw_string labels;
    QStringList index_words;
    QStringList search_words;
    QStringList index_pages;
    QPointer<bw_syntax_highlighter> highlighter;

    bw_page_help(QWidget *parent, QString spec, QString settings);

    void show_help(QString topic);
    void display_selected_page(QString page);
    QString find_splitter_position();

signals:
    void msg_display(QString msg);
    void call_to_connection_signal(QString msg, int timeout);

public slots:
    void help_item_changed(QTreeWidgetItem *item, int column);
    void help_search();
    void search_item_selected(QListWidgetItem *item);
    void linked_item_clicked(QUrl link);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QUrl help_folder;
    QStringList kept_sizes;  // the sizes read from the settings
    bool laid_out = false;   // shown at least once, so its sizes are its own
    void open_page(const QString &address);
    void read_contents();
    void read_search_index();
};

#endif
