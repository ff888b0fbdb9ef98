#ifndef BW_SCENE_TYPES_H
#define BW_SCENE_TYPES_H

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextFormat>

#include "core/text/bw_string.h"

// The kind of an object, the record's "otype".
enum e_bwob : int {
    bwob_none = 0,
    bwob_text = 1,
    bwob_shape = 2,
    bwob_picture = 3,
    bwob_button = 4,
    bwob_hotspot = 5,
    bwob_true_false = 6,
    bwob_menu = 7,
    bwob_field = 8,
    bwob_drag = 9,
    bwob_feedback = 10,
    bwob_start_button = 11
};
using e_bwob_type = e_bwob;

// A geometry value shared by objects and items; 5 to 8 add to the stored value.
enum e_common_type : int {
    ct_none = 0,
    ct_left = 1,
    ct_top = 2,
    ct_width = 3,
    ct_height = 4,
    ct_left_delta = 5,
    ct_top_delta = 6,
    ct_width_delta = 7,
    ct_height_delta = 8
};
using e_common_value = e_common_type;

// The pens of an item's highlight frame; any other value is a plain black line.
enum e_highlight_type : int {
    ht_none = 0,
    ht_red = 1,
    ht_dark_green = 2,
    ht_magenta = 3,
    ht_blue = 4
};

// The link icons of an object.
enum e_link_type : int {
    lt_text = 0,     // "text_link"
    lt_display = 1,  // "display_link_0" to "display_link_4"
    lt_control = 2   // "control_link"
};

// What a marked answer object shows.
enum e_show_ps : int {
    ps_nothing = 0,
    ps_percentage = 1,
    ps_score_right = 2,
    ps_score_left = 3,
    ps_score_below = 4,
    ps_score_above = 5
};

enum e_edit_animation_type : int {
    ea_none = 0,
    ea_appear = 1,
    ea_vanish = 2,
    ea_fade_in = 3
};

// The screen record's "screen_type"; only 1 changes what an object shows.
enum e_screen_type : int {
    st_normal = 0,
    st_no_preview_answers = 1
};

// The exam editor tab an object is reset for; 0 when a preview answer is taken back.
enum e_screen_tab_type : int {
    stt_taken_back = 0,
    stt_layout = 2,
    stt_preview = 3
};

enum e_scale_type : int {
    sc_zoom_in = 1,
    sc_zoom_out = 2,
    sc_reset = 3,
    sc_fit = 4
};

// The seven checks of a publishing run on one screen.
enum e_publish_warning : int {
    pw_1 = 1,
    pw_2 = 2,
    pw_3 = 3,
    pw_4 = 4,
    pw_5 = 5,
    pw_6 = 6,
    pw_7 = 7
};

// The style set handed to most items: objects receive only folder and record.
struct s_style
{
    QString name;
    QString folder;  // ends with a folder separator
    bw_string record;
    int screen_width = 0;
    int screen_height = 0;
};

// One target of a drag object.
struct s_drag_mark
{
    QString shape_id;
    QString name;
    double mark = 0;  // hundredths
    int state = 0;    // Qt::CheckState: 2 a target
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool found = false;
};

// One paragraph style of a text item with what each character style needs in it.
struct s_style_setting
{
    QString name;
    QString start_tag;
    QString end_tag;
    QList<QString> character_start_tags;
    QList<QString> character_end_tags;
    QTextFormat block_format;
    int list_type = 0;
    QList<QTextCharFormat> character_formats;
    QList<int> fragment_ends;
};

// Smallest sizes the items keep, and the largest side any item takes.
namespace bw_scene_size {
constexpr int minimum = 15;
constexpr int maximum = 4000;
constexpr int menu_width = 120;
constexpr int field_width = 60;
}  // namespace bw_scene_size

// The room the published page keeps beside an answer for its score panel,
// outlined in the layout: the settings key of the exam's mark display (an
// e_show_ps), and the panel's size when the style names none.
namespace bw_score_space {
inline const QString mark_display_key = QStringLiteral("show_percent_or_score");
constexpr int panel_width = 80;
constexpr int panel_height = 18;
constexpr int item_data = 7;  // the item data key that marks an outline
// The interface text that says what the outline is.
inline const QString tool_tip_key = QStringLiteral("score_space.tool_tip");

// The panel of w x h beside an answer of width x height, in the answer's own
// coordinates, as the published page places it: the layout's outline and the
// Preview tab's panel both stand here, so the author sees one place.
inline QRect panel_place(int show_ps, int width, int height, int w, int h)
{
    QPoint at(width + 44, -12);
    if (show_ps == ps_score_left)
        at = QPoint(-w - 44, -12);
    else if (show_ps == ps_score_below)
        at = QPoint(0, height + 14);
    else if (show_ps == ps_score_above)
        at = QPoint(0, -h - 20);
    return QRect(at, QSize(w, h));
}

// The shade behind a panel: 40 pixels beside it, 5 above and 15 below.
inline QRect shade_of(const QRect &panel)
{
    return QRect(panel.x() - 40, panel.y() - 5, panel.width() + 80, panel.height() + 20);
}

// The mark display kept in a settings record. A settings record is a whole
// specification that the editor, its screens and their objects share until
// one writes to it, slow to search and to copy. It is written only when its
// value differs. A record that is still the very text another record had
// (before) takes that record's text once kept (after): the same text, the
// same change, and one copy shared instead of one for each.
inline void keep_mark_display(bw_string &settings, int show_ps, const bw_string *before = nullptr,
                              const bw_string *after = nullptr)
{
    if (before && after) {
        if (settings.text.isSharedWith(after->text))
            return;
        if (settings.text.isSharedWith(before->text)) {
            settings.text = after->text;
            return;
        }
    }
    const QString value = QString::number(show_ps);
    if (!settings.holds(mark_display_key, value))
        settings.set(mark_display_key, value);
}
}  // namespace bw_score_space

// Timings of the scene, named so that tests wait on them.
namespace bw_scene_timing {
constexpr int edit_point_ms = 400;
constexpr int typed_value_edit_point_ms = 1000;
constexpr int key_timer_ms = 1500;
constexpr int display_again_ms = 3000;
constexpr int movement_timer_ms = 100;
constexpr int destroy_delay_ms = 10;
constexpr int vanish_cleanup_ms = 1000;
constexpr int change_animation_ms = 800;
constexpr int fade_in_ms = 300;
constexpr int remove_list_ms = 50;
constexpr int highlight_clear_ms = 2000;
}  // namespace bw_scene_timing

#endif
