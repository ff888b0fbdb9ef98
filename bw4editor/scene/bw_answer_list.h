#ifndef BW_ANSWER_LIST_H
#define BW_ANSWER_LIST_H

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFrame>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStringList>

#include "bw4editor/scene/bw_answer_frame.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "core/text/bw_answer_array.h"

// What the menu and the field item share: the layout-view panel widgets
// around the answer list, reading the marks array, and the marks area in
// which the author types the answers and their marks.
namespace bw_answer_list {

constexpr int rows = bw_answer_array::rows;
constexpr int menu_entries_shown = 10;
constexpr int mark_range = 9999;
constexpr int area_width = 180;
constexpr int area_height = 210;
constexpr int name_pixel_size = 14;

// A mark text as the value shown, 0 when it is not a number.
inline double shown_mark(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value / 100.0 : 0.0;
}

// Row r of the marks area follows the array without telling the owner. A
// row whose typed answer stands refused keeps it: it is the author's latest
// edit of the row (the owner's refused_texts), whatever the array brings.
template <typename T> void refill_row(T *item, int r, const s_answer_row &row)
{
    if (r < item->answer_lines.size() && item->answer_lines.at(r)
        && !(item->owner && item->owner->refused_texts.contains(r)))
        item->answer_lines.at(r)->show_text(row.answer);
    if (r < item->mark_boxes.size() && item->mark_boxes.at(r)) {
        const QSignalBlocker quiet(item->mark_boxes.at(r).data());
        item->mark_boxes.at(r)->setValue(shown_mark(row.mark));
    }
}

inline QDoubleSpinBox *single_mark_box(double hundredths)
{
    auto *box = new QDoubleSpinBox();
    box->setRange(-mark_range, mark_range);
    box->setValue(hundredths / 100.0);
    return box;
}

// The start of the construction: the record, drops in the layout, the
// answer frame and hovering.
template <typename T>
void begin(T *item, e_bwob kind, const QString &object_id, const QString &record_text,
           const QString &kind_texts)
{
    item->item_width = 100;
    item->item_height = 100;
    item->record = bw_string(record_text);
    item->setAcceptDrops(item->layout_view && !item->read_only);
    bw_answer_frame::build(item, kind, object_id, item->record, kind_texts, true);
    item->setAcceptHoverEvents(true);
}

// The layout-view parts before the kind's own menus: name, brush, layer
// menu, results-text menu (sized by the caller), lock box.
template <typename T> void build_panel(T *item, const QString &kind, const bw_string &record)
{
    auto *name = new QGraphicsSimpleTextItem(
        item->settings.get_string(kind + QStringLiteral(".name")) + QLatin1Char(' ')
            + record.get_string(QStringLiteral("object_number")),
        item);
    QFont font = name->font();
    font.setPixelSize(name_pixel_size);
    name->setFont(font);
    name->setPos(4, 2);
    item->setBrush(QBrush(Qt::white));
    item->layer_menu = bw_item_frame::make_layer_menu(item->settings, kind, item->layer, 100);
    item->layer_menu_holder =
        bw_item_frame::hold(item, item->layer_menu, item->item_width + 5, 20, 101);
    item->results_text_menu = new QComboBox();
    item->results_text_menu->setMaxVisibleItems(menu_entries_shown);
    item->results_text_menu_holder = bw_item_frame::hold(item, item->results_text_menu, 0, 0, 101);
    item->lock_box = bw_item_frame::make_check_box(item->settings, kind + QStringLiteral(".lock"),
                                                   int(record.get_int(QStringLiteral("locked"), 0)));
    item->lock_box_holder = bw_item_frame::hold(item, item->lock_box, item->item_width + 5, 50, 100);
}

// Hands the panel widgets to the owner, or disables them when read only.
template <typename T> void link_panel(T *item)
{
    if (item->read_only) {
        for (QWidget *w : QList<QWidget *>{item->layer_menu, item->lock_box, item->results_text_menu})
            if (w)
                w->setEnabled(false);
        return;
    }
    if (!item->owner)
        return;
    item->owner->link_up_layer_menu(item->layer_menu);
    item->owner->link_up_lock_box(item->lock_box);
    item->owner->link_up_results_text_menu(item->results_text_menu);
}

// The marks area: 100 rows of answer and mark, then the single mark boxes,
// which the kind adds through add_singles (outer grid, first free row).
template <typename T>
void create_area(T *item, const QString &kind, const QString &answer_heading, int holder_z,
                 const std::function<void(QGridLayout *, int)> &add_singles)
{
    if (!item->owner || item->marks_frame)
        return;
    item->marks_frame = new QFrame();
    bw_item_frame::see_through(item->marks_frame);
    if (!item->marks_frame_holder)
        item->marks_frame_holder = bw_item_frame::hold(item, item->marks_frame, 0, 0, holder_z);
    item->marks_frame_holder->resize(100, 50);
    item->marks_frame_holder->hide();
    auto *outer = new QGridLayout(item->marks_frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    auto *scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bw_item_frame::see_through(scroll);
    auto *row_widget = new QWidget(scroll->viewport());
    auto *inner = new QGridLayout(row_widget);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(2);
    const auto heading = [&](const QString &key, int column) {
        auto *label = new QLabel(item->settings.get_string(kind + key));
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        inner->addWidget(label, 0, column);
    };
    heading(answer_heading, 0);
    heading(QStringLiteral(".mark_label"), 1);
    item->answer_lines.clear();
    item->mark_boxes.clear();
    const QList<s_answer_row> rows_read =
        bw_answer_array::all_rows(item->record.get_string(QStringLiteral("marks_array")));
    for (int r = 0; r < rows; ++r) {
        auto *line = new bw_line_edit(row_widget, r, 0, rows_read.at(r).answer);
        auto *box = new bw_double_spin(row_widget, r, QString(), rows_read.at(r).mark);
        if (item->read_only) {
            line->setEnabled(false);
            box->setEnabled(false);
        } else {
            item->owner->link_up_entry_box(line);
            item->owner->link_up_mark_list_box(box);
        }
        inner->addWidget(line, r + 1, 0);
        inner->addWidget(box, r + 1, 1);
        item->answer_lines.append(line);
        item->mark_boxes.append(box);
    }
    item->marks_frame_holder->resize(area_width, area_height);
    scroll->setWidget(row_widget);
    outer->addWidget(scroll, 0, 0, 3, 2);
    add_singles(outer, 3);
    item->position_edit_controls();
    item->owner->draw_refused_texts();
}

// One single mark row of the marks area, right-aligned heading first.
inline QDoubleSpinBox *add_single(QGridLayout *grid, int row, const QString &heading,
                                  QPointer<QDoubleSpinBox> &box, double hundredths)
{
    auto *label = new QLabel(heading);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    if (!box)
        box = single_mark_box(hundredths);
    grid->addWidget(box, row, 1);
    return box;
}

}  // namespace bw_answer_list

#endif
