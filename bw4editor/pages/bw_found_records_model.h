#ifndef BW_FOUND_RECORDS_MODEL_H
#define BW_FOUND_RECORDS_MODEL_H

#include <QAbstractTableModel>
#include <QBrush>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What a page keeps of the records its found rows show: the texts of a
// record's cells, read where the page keeps them, and the look a cell takes
// of its record (a colour and a tip), none by default.
class bw_found_records_source
{
public:
    virtual QString found_text(int at, int column) const = 0;
    virtual void found_look(int at, int column, QBrush &background, QString &tip) const;

protected:
    ~bw_found_records_source() = default;
};

// What one cell of a row shows of its own: a text in place of its record's
// (a pending change, a refused text), a look in place of its record's, and
// the note of a conflict.
struct s_found_cell
{
    int column = -1;
    bool has_text = false;
    bool has_look = false;
    QString text;
    QBrush background;
    QString tip;
    QString note;
};

// One found row: the record's place in the page's kept list, its tick, which
// cells are open, and where its own cells are kept (-1: it shows its record as kept).
struct s_found_row
{
    int position = -1;
    quint32 typed = 0;   // columns open to typing, each a bit: a table's own flags
    quint32 chosen = 0;  // columns opened by a click alone, their editor the page's
    Qt::CheckState tick = Qt::Unchecked;
    int own = -1;
};

// The found table of a record page over the records the page keeps: a row
// holds a place and a few flags, and the texts are read from the page as
// they are drawn. A table of items made one item a cell at every find.
// Column 0 shows the record's id, column 1 its tick.
class bw_found_records_model : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int col_id = 0, col_tick = 1;

    bw_found_records_model(const bw_found_records_source *source, const QStringList &headers, QObject *parent);

    // The page going: nothing is read of it any more.
    void forget_source() { source = nullptr; }
    // The columns drawn centred, each a bit.
    void set_centred(std::initializer_list<int> columns);
    // The tip a column's heading shows.
    void set_header_tip(int section, const QString &tip) { header_tips.insert(section, tip); }

    // The rows of a new find.
    void set_rows(QList<s_found_row> rows);
    void clear() { set_rows({}); }
    // A row as it is to be listed: the columns open or closed as given.
    static s_found_row row_at(int position, bool open, std::initializer_list<int> typed,
                              std::initializer_list<int> chosen);

    int position(int row) const;
    QString bwid(int row) const { return text(row, col_id); }
    QString text(int row, int column) const;
    Qt::CheckState tick(int row) const;
    // Whether the cell is closed to the user.
    bool closed(int row, int column) const { return !flags(index(row, column)); }
    // The note of the cell's conflict; empty when none.
    QString note(int row, int column) const;

    // Changes made by the page, not typed: no cell_changed_signal. A text
    // that is the record's takes the row's own back.
    void set_text(int row, int column, const QString &text);
    // The look the cell shows in place of its record's.
    void set_look(int row, int column, const QBrush &background, const QString &tip);
    void set_note(int row, int column, const QString &note);
    // The cells of the row opened or closed: `typed` to typing, `chosen` to clicks alone.
    void set_open(int row, bool open, std::initializer_list<int> typed, std::initializer_list<int> chosen);
    // The texts the row shows, column by column; none for no row.
    QStringList texts(int row) const;
    // The cells of the row whose texts are no longer those given drawn anew:
    // its record changed where the page keeps it.
    void refresh(int row, const QStringList &before);
    // Every cell of the row drawn anew.
    void redraw_row(int row);
    // Every tick that may be changed set to the state.
    void set_ticks(Qt::CheckState state);
    // The record at the place has left the page's list: its row goes, and
    // the rows of the records after it follow their places.
    void remove_position(int at);

    // A row whose text of the sorted column changed takes its place among the
    // rows, as a sorted table places a changed row; not while rows are held.
    void place_row(int row, int column, Qt::SortOrder order);
    // A change the user makes in a cell: a sorted table does not move its
    // row, which would leave the pointer on another record.
    void without_moving_rows(const std::function<void()> &change);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A tick clicked or a text typed in place.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // By the column's texts as shown, in the one order of the record tables.
    void sort(int column, Qt::SortOrder order) override;

signals:
    // The user changed a cell: a tick, or a text typed in place.
    void cell_changed_signal(int row, int column);

private:
    const bw_found_records_source *source = nullptr;
    QStringList header_texts;
    QHash<int, QString> header_tips;
    quint32 centred = 0;
    QList<s_found_row> found;
    // The rows' own cells, by the rows' `own`.
    std::vector<QList<s_found_cell>> own_cells;
    int held = 0;

    const s_found_cell *cell(int row, int column) const;
    // The row's own cell of the column, made when it has none.
    s_found_cell &own_cell(int row, int column);
    // The cell's own state gone where nothing of it differs from the record's.
    void drop_if_plain(int row, int column);
    void changed(int row, int column);
    // The text the cell shows from now; whether it changed.
    bool put_text(int row, int column, const QString &text);
    // The rows put in the order given, each row's cells held by the view going with it.
    void reorder(const std::vector<int> &order_of);
};

#endif
