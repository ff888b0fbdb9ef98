#ifndef BW_CONTENT_FOUND_MODEL_H
#define BW_CONTENT_FOUND_MODEL_H

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One row of the found-content table: a found record, or a heading (the
// rows found in no course). Texts alike (a kind, a status, an account's
// name) are shared copies of one, not each row's own.
struct s_found_content_row
{
    int position = -1;  // the record's place among the page's cached records; negative for a heading
    QString bwid;
    QString name;
    QString kind;
    QString status;
    QString accounts;
    int view_number = -1;  // grouped rows: what the row's view button carries instead of the id
    int c_type = -1;
    Qt::CheckState tick = Qt::Unchecked;
    bool read_only = true;       // the row's tick, name, status and account are not the user's to change
    bool kind_editable = false;  // the kind may be changed from the table
    bool accounts_editable = false;
    bool bold = false;

    // What the row's view button carries; none for a heading.
    QString view_id() const { return position < 0 ? QString() : view_number >= 0 ? QString::number(view_number) : bwid; }
};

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

    // The rows of a new find, the headers and the kinds' icons they show.
    void set_rows(QList<s_found_content_row> rows, const std::array<QIcon, 5> &icons);
    void set_headers(const QStringList &headers);

    const s_found_content_row &row(int row) const { return found.at(row); }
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

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A tick clicked or a name typed in place.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // Stable, by the column's texts compared as the user's language orders them.
    void sort(int column, Qt::SortOrder order) override;

signals:
    // The user changed a cell: a tick, or a name typed in place.
    void cell_changed_signal(int row, int column);

private:
    QList<s_found_content_row> found;
    std::array<QIcon, 5> kind_icons;
    QStringList header_texts;
};

#endif
