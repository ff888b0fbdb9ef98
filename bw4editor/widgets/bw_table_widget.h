#ifndef BW_TABLE_WIDGET_H
#define BW_TABLE_WIDGET_H

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <functional>

class QResizeEvent;

// Which record list a table shows; fixes what differs between the tables.
enum e_tt : int {
    tt_none = 0,
    tt_users_found = 1,
    tt_users_create = 2,
    tt_groups_found = 3,
    tt_groups_create = 4,
    tt_accounts_found = 5,
    tt_accounts_create = 6,
    tt_content_found = 7,
    tt_pass_categories = 8,
    tt_pass_rules = 9,
    tt_categories = 10,
    tt_log = 11
};

// Elements of a width record.
namespace bw_table_widget_keys {
inline const QString default_widths = QStringLiteral("default");
inline const QString x11_widths = QStringLiteral("x11");
}

// The table of every record list. Column 0 holds the record id and is hidden;
// listed widths of 0 share whatever the fixed columns leave.
class bw_table_widget : public QTableWidget
{
    Q_OBJECT

public:
    QList<int> column_widths;
    e_tt kind;

    bw_table_widget(int rows, int columns, QWidget *parent, const QStringList &header_labels,
                    e_tt kind, const QString &width_record);

    // The row that shows the record of this id now, or -1: rows move when
    // the table sorts, ids do not.
    int row_of_id(const QString &id) const;

    // Every tick of the column that may be changed set to the state. Each is
    // replaced by a changed copy: a changed item of a table once sorted is
    // looked for among all the table's items. The table must not sort by the
    // column meanwhile.
    void set_ticks(int column, Qt::CheckState state);

    // Thousands of found rows would be thousands of widgets made at once: the
    // column's widget is made by `make` only for the rows in sight and a few
    // beyond, and for others as scrolling, resizing and sorting bring them
    // into sight. `make` gives null for a row that has none. Filling the
    // table anew drops the widgets made; call make_widgets_in_sight() after.
    void widgets_in_sight(int column, std::function<QWidget *(int row)> make);
    void make_widgets_in_sight();

    // Fewer widths than this and the record is not trusted.
    static constexpr int minimum_listed_widths = 9;
    static constexpr int widgets_unseen = 60;  // rows given widgets while the table is not shown
    static constexpr int widgets_ahead = 20;   // rows beyond the last one in sight

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int sight_column = -1;
    std::function<QWidget *(int row)> sight_make;
};

// The editor an owner has put into a clicked cell; -1 and null while none is open.
struct bw_table_edit_combo
{
    int row = -1;
    int column = -1;
    QPointer<QComboBox> combo;
    QPointer<QSpinBox> spin;
    QString id;
};

#endif
