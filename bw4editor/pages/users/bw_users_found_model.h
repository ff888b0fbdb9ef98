#ifndef BW_USERS_FOUND_MODEL_H
#define BW_USERS_FOUND_MODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "bw4editor/pages/users/bw_user_list.h"


// One listed row of the found-users table: the user's place in the page's
// list and what the row holds of its own. A row copies no text: the id,
// names and username are read from the list; a text the row shows in their
// place (a pending change, a refused text) and a cell's conflict note are
// places in the model's list of texts.
struct s_found_user_row
{
    static constexpr int text_cells = 6;  // columns 0 and 2 to 6
    static constexpr int field_cells = 5;  // columns 2 to 6

    int position = -1;  // the user's place in the page's list; -1 once the user is gone from it
    int shown[text_cells] = {-1, -1, -1, -1, -1, -1};  // -1: the cell shows the list's text
    int note[field_cells] = {-1, -1, -1, -1, -1};     // a conflict's note; -1 for none
    Qt::ItemFlags tick_flags;
    Qt::ItemFlags field_flags[field_cells];  // first name, last name, username, password, type
    Qt::CheckState tick = Qt::Unchecked;
    bool typed = false;  // the type cell is there: the user's type has a title
};

// The found-users table's rows over the page's list of users: id, tick,
// first name, last name, username, the password's stand-in, type, and the
// view button's cell. A row is a few numbers, where a table of items made
// eight items a row at every find.
class bw_users_found_model : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit bw_users_found_model(QObject *parent);

    // The columns the page reaches by name; the details column is the last.
    enum e_found_column : int { tick_column = 1, password_column = 5, type_column = 6, details_column = 8, columns = 9 };

    // The users the rows are places in, and the types' titles by number:
    // the page's own, set to none before they go.
    void set_list(const bw_user_list *users, const QList<QString> *type_titles);
    // The types' titles changed: the type cells are drawn anew.
    void titles_changed();
    void set_rows(QList<s_found_user_row> rows);
    void set_headers(const QStringList &headers);
    // The tip a column's heading shows.
    void set_header_tip(int section, const QString &tip) { header_tips.insert(section, tip); }

    const s_found_user_row &row(int row) const { return found.at(row); }
    QString bwid(int row) const;
    // The row that shows the user of this id now, or -1: rows move when
    // the table sorts, ids do not.
    int row_of_id(const QString &id) const;
    // What the cell shows: its own text where it has one, else the list's.
    QString text(int row, int column) const;
    Qt::CheckState tick(int row) const;
    Qt::ItemFlags cell_flags(int row, int column) const;
    // The conflict note the cell is marked with; empty for none.
    QString mark_of(int row, int column) const;

    // Changes the page makes, not typed: no cell_changed_signal. Each says
    // whether the cell changed.
    bool set_text(int row, int column, const QString &text);
    void set_tick(int row, Qt::CheckState state);
    // Every tick that may be changed set to the state.
    void set_ticks(Qt::CheckState state);
    void set_flags(int row, int column, Qt::ItemFlags flags);
    void mark(int row, int column, const QString &note);

    // A user of the list is read anew (the user at the place, or all of
    // them): the rows keep what they show until the page draws them, as an
    // item keeps its text; a row that then shows another text of the sorted
    // column takes its place.
    void hold_texts(int position);
    // The list read anew whole: the row's user is at this place now, -1
    // once gone from it.
    void place_again(int row, int position);
    // The user at the place has left the page's list: its rows go, and the
    // rows of the users after it follow their places.
    void remove_position(int position);

    // A row whose cell of the sorted column changed moves to its place
    // among the others, as a sorted item table moves it; the new row.
    int place_row(int row, int column, Qt::SortOrder order);
    // A change the user makes in a cell leaves every row where it is: a
    // moved row would leave the pointer on another user. The row takes its
    // place at the next sort, or when the page changes its cell.
    void without_moving_rows(const std::function<void()> &change);
    bool rows_held() const { return held > 0; }

    // What the view asks of a cell: its flags as the rights set them, its
    // texts read where they are kept, a conflict's colour and note.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // A tick clicked or a text typed in place.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Stably, by the column's texts in the one order of the record tables;
    // rows with no cell in the column (a type of no title) last.
    void sort(int column, Qt::SortOrder order) override;

signals:
    // A tick or a text the user changed in a cell.
    void cell_changed_signal(int row, int column);

private:
    static int text_cell(int column);
    bool has_cell(int row, int column) const;
    // The list's text of the cell, as the row was listed with it.
    QString listed_text(const s_found_user_row &entry, int column) const;
    QString shared(int place) const;
    int shared_place(const QString &text);
    // The rows moved to the order given (the row at each new place's old one).
    void move_rows(const std::vector<int> &order_of);

    const bw_user_list *users = nullptr;
    const QList<QString> *titles = nullptr;
    QList<s_found_user_row> found;
    QStringList shared_texts;
    QStringList header_texts;
    QHash<int, QString> header_tips;
    int held = 0;
};

#endif
