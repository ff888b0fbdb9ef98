/*
 * Declares a rectangle item that keeps a set of parsed style records and an index into it.
 * update_style() replaces the set, change_to_style() moves the index, and set_visual_state()
 * paints from both, so it has to run after either changes.
 */
#ifndef BW_GRAPHICS_HOTSPOT_ITEM_H
#define BW_GRAPHICS_HOTSPOT_ITEM_H

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_answer_item.h"

class QDoubleSpinBox;
class bw_object;

// The item of a hotspot object in one scene.
class bw_graphics_hotspot_item : public bw_answer_item<QGraphicsRectItem>
{
public:
    QList<bw_string> style_records;
    // Can lie outside style_records when the record names a style the set lacks, so check it with
    // valid_style() before indexing.
    int current_style;

    static constexpr int max_styles = 50;
    static constexpr double lowest_opacity = 0.05;
    // A state's opacity in a hotspot style: 1 when absent, never below 0.05.
    static double state_opacity(const bw_string &style_record, const QString &state);

    bw_graphics_hotspot_item(bw_object *owner, QString object_id, QString record_text,
                             s_style style, int grid_step, QString settings_text,
                             bool layout_view, bool read_only);
    ~bw_graphics_hotspot_item() override;

    e_bwob kind() const override { return bwob_hotspot; }

    void update_style(s_style new_style) override;
    void change_to_style(int index) override;
    void style_menu_changed(int index) override;
    // The state's name is also the key of its opacity in the style record, so a new state needs an
    // entry of that name or is drawn at full opacity.
    void set_visual_state(QString state);

private:
    void build_panel(const bw_string &record);
    bool valid_style(int index) const;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void preview_press(QGraphicsSceneMouseEvent *event) override;
};

#endif
