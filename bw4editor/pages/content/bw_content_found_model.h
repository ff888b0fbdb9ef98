#ifndef BW_CONTENT_FOUND_MODEL_H
#define BW_CONTENT_FOUND_MODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

#include "bw4editor/pages/content/bw_content_list.h"

// One row of the found-content table: a found record, or a heading (the
// rows found in no course). A row copies no text: the id and the name are
// read from the record, and the texts it shows of its own (a kind, a status,
// an account's name, a name typed) are places in the model's list of texts.
struct s_found_content_row
{
    int position = -1;  // the record's place among the page's cached records; negative for a heading
    // The name the row shows in place of its record's: a heading's title, a
    // name typed or set since the find. -1 while the row shows its record's.
    int name = -1;
    int accounts = -1;     // a place in the shared texts; -1 for none
    int view_number = -1;  // grouped rows: what the row's view button carries instead of the id
    // The name's rank among the page's records, made once for many finds: a
    // sort by name compares numbers. -1 once the row shows a name of its own.
    int name_rank = -1;
    // The kind's and the status's texts, places among the first shared texts
    // (the few a kind or status cell chooses among); -1 for none. A byte
    // each, as the icon's kind and the tick: a row is 28 bytes, for the
    // hundred thousand rows of a large station's find.
    qint8 kind = -1;
    qint8 status = -1;
    qint8 c_type = -1;
    quint8 tick = Qt::Unchecked;  // a Qt::CheckState
    bool read_only = true;        // the row's tick, name, status and account are not the user's to change
    bool kind_editable = false;   // the kind may be changed from the table
    bool accounts_editable = false;
    bool bold = false;
};
static_assert(sizeof(s_found_content_row) <= 28);

// The found-content table's rows over the page's records: id, tick, name
// with the kind's icon, kind, status, accounts and the view button's cell.
// At a large station this holds a row each, where a table of items made
// seven items a row at every find.
class bw_content_found_model : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int columns = 7;

    explicit bw_content_found_model(QObject *parent);

    // The records the rows are found among: the page's cached list, which
    // keeps every record at its place until the rows are set anew; null once
    // the page goes.
    void set_records(const bw_content_list *records);
    // The rows of a new find, the texts they name by their places (the
    // first `choices` of them those a kind or status cell chooses among, at
    // most 127), and the kinds' icons.
    void set_rows(QList<s_found_content_row> rows, QStringList shared, int choices, const std::array<QIcon, 5> &icons);
    void set_headers(const QStringList &headers);
    // The tip a column's heading shows.
    void set_header_tip(int section, const QString &tip) { header_tips.insert(section, tip); }

    const s_found_content_row &row(int row) const { return found.at(row); }
    // The row's record's id; empty for a heading.
    QString bwid(int row) const;
    // Whether the row shows the record of the id, read where the list keeps it.
    bool shows(int row, QStringView bwid) const;
    // What the row's view button carries; none for a heading.
    QString view_id(int row) const;
    QString text(int row, int column) const;
    Qt::CheckState tick(int row) const;
    // Changes made by the page, not typed: no cell_changed_signal.
    void set_text(int row, int column, const QString &text);
    void set_kind(int row, int c_type, const QString &text);
    void set_accounts(int row, const QString &text, bool editable);
    // The row's cells opened or closed as the rights now stand.
    void set_rights(int row, bool read_only, bool kind_editable, bool accounts_editable);
    // Every tick that may be changed set to the state.
    void set_ticks(Qt::CheckState state);
    // The records' names have changed under the rows: their ranks are void,
    // and the rows sort by their names' texts until the next find.
    void forget_name_ranks();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A tick clicked or a name typed in place.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // By the column's texts in the one order of the record tables; by the
    // rows' name ranks where every row has one.
    void sort(int column, Qt::SortOrder order) override;

signals:
    // The user changed a cell: a tick, or a name typed in place.
    void cell_changed_signal(int row, int column);

private:
    // Whether the row shows a record of the list: not a heading nor a place out of it.
    bool has_record(const s_found_content_row &entry) const;
    // The place of a text in the shared texts, added when new.
    int shared_place(const QString &text);
    // The place of a kind's or status's text among the choices; -1 for none.
    qint8 choice_place(const QString &text) const;

    const bw_content_list *records = nullptr;
    QList<s_found_content_row> found;
    QStringList shared_texts;
    int choices = 0;
    std::array<QIcon, 5> kind_icons;
    QStringList header_texts;
    QHash<int, QString> header_tips;
};

#endif
