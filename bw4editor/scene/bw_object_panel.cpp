/*
 * Connects the controls on an object's panel to the object and turns their signals into record
 * changes or requests to other parts of the editor. The link_up methods only make connections; the
 * slots do the work, and some also update what is on show: hiding removes or rebuilds the preview
 * copy, a new field type changes the entry line's validator, and a new name is shown on the shape.
 * field_control goes the other way, from a record key to the widget that edits it. Slots that test
 * blocked ignore signals raised while the object is blocked.
 */
#include "bw4editor/scene/bw_object.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <climits>

#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/widgets/bw_line_edit.h"

namespace {
// The widest number a real-number field takes, and its decimals.
constexpr double real_field_limit = 99999999999999.0;
// Limits the digits after the point that the validator for type 5 accepts.
constexpr int real_field_decimals = 20;

// The rule a field type puts on the candidate's entry line; null for none.
QValidator *field_validator(int field_type, QObject *owner)
{
    switch (field_type) {
    case 2:
    case 3:
        // Validates the whole text, so one space anywhere is refused.
        return new QRegularExpressionValidator(
            QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("\\S+"))),
            owner);
    case 4:
        // The full int range, so the check refuses letters and numbers too large for an int, not
        // particular values.
        return new QIntValidator(INT_MIN, INT_MAX, owner);
    case 5:
        return new QDoubleValidator(-real_field_limit, real_field_limit, real_field_decimals,
                                    owner);
    // A null validator removes any earlier rule from the line, so types 0 and 1 accept any text.
    default:
        return nullptr;
    }
}
}  // namespace

void bw_object::link_up_menu(QComboBox const *menu)
{
    connect(menu, &QComboBox::currentIndexChanged, this, &bw_object::style_menu_changed);
}

void bw_object::link_up_menus(QComboBox const *paragraph_menu, QComboBox const *character_menu)
{
    connect(paragraph_menu, &QComboBox::currentIndexChanged, this,
            &bw_object::paragraph_menu_changed);
    connect(character_menu, &QComboBox::currentIndexChanged, this,
            &bw_object::character_menu_changed);
}

void bw_object::link_up_background_shape_style_menu(QComboBox const *menu)
{
    connect(menu, &QComboBox::currentIndexChanged, this,
            &bw_object::background_style_menu_changed);
}

void bw_object::link_up_layer_menu(QComboBox const *menu)
{
    connect(menu, &QComboBox::currentIndexChanged, this, &bw_object::layer_menu_changed);
}

void bw_object::link_up_results_text_menu(QComboBox const *menu)
{
    connect(menu, &QComboBox::currentIndexChanged, this, &bw_object::results_text_change);
}

void bw_object::link_up_field_type_menu(QComboBox const *menu)
{
    connect(menu, &QComboBox::currentIndexChanged, this, &bw_object::field_type_changed);
}

void bw_object::link_up_lock_box(QCheckBox const *box)
{
    connect(box, &QCheckBox::stateChanged, this, &bw_object::lock_changed);
}

void bw_object::link_up_hide_box(QCheckBox const *box)
{
    connect(box, &QCheckBox::stateChanged, this, &bw_object::hide_changed);
}

void bw_object::link_up_note_box(QCheckBox const *box)
{
    connect(box, &QCheckBox::stateChanged, this, &bw_object::note_changed);
}

// textChanged also fires when code sets the text, not only when the author types, which is why
// name_change tests blocked.
void bw_object::link_up_name_box(QLineEdit const *box)
{
    connect(box, &QLineEdit::textChanged, this, &bw_object::name_change);
}

void bw_object::link_up_edit_button(QPushButton const *button)
{
    connect(button, &QPushButton::clicked, this, &bw_object::edit_button_pressed);
}

void bw_object::link_up_image_button(QPushButton const *button)
{
    connect(button, &QPushButton::clicked, this, &bw_object::image_button_pressed);
}

// Both signals are needed: moving the cursor with nothing selected changes no selection. One
// action can raise both, so the slot must bear being run twice.
void bw_object::link_up_editor(QTextEdit const *editor)
{
    connect(editor, &QTextEdit::selectionChanged, this, &bw_object::selection_changed);
    connect(editor, &QTextEdit::cursorPositionChanged, this, &bw_object::selection_changed);
}

void bw_object::link_up_answer_change(QComboBox const *drop_down)
{
    connect(drop_down, &QComboBox::currentIndexChanged, this, &bw_object::menu_answer_change);
}

// The cursor and the text are followed separately, since the cursor can move without any change to
// the answer.
void bw_object::link_up_answer_change(QLineEdit const *entry_line)
{
    connect(entry_line, &QLineEdit::cursorPositionChanged, this, &bw_object::field_cursor_move);
    connect(entry_line, &QLineEdit::textChanged, this, &bw_object::field_answer_change);
}

// Returns null when there is no layout item or when the item that owns the control is absent, so
// callers must test the result. A key not named here is taken for a mark field and looked up with
// mark_box.
QWidget *bw_object::field_control(const QString &field) const
{
    bw_scene_item *item = layout_item();
    if (!item)
        return nullptr;
    if (field == QLatin1String("name"))
        return edit_shape_item ? edit_shape_item->name_box.data() : nullptr;
    if (field == QLatin1String("locked"))
        return item->lock_box;
    if (field == QLatin1String("hidden"))
        return item->hide_box;
    if (field == QLatin1String("layer"))
        return item->layer_menu;
    // A picture's style is its size, chosen in a menu of its own.
    if (field == QLatin1String("style"))
        return edit_picture_item ? edit_picture_item->size_menu.data() : item->style_menu.data();
    // The note and background controls exist only on text items, so both depend on this being
    // non-null.
    bw_graphics_text_item *text = layout_text();
    if (field == QLatin1String("note"))
        return text ? text->note_box.data() : nullptr;
    if (field == QLatin1String("background_style"))
        return text ? text->background_menu.data() : nullptr;
    if (field == QLatin1String("field_type"))
        return edit_field_item ? edit_field_item->field_type_menu.data() : nullptr;
    if (field == QLatin1String("fb_target"))
        return feedback_item ? feedback_item->target_menu.data() : nullptr;
    if (field == QLatin1String("fb_condition"))
        return feedback_item ? feedback_item->condition_menu.data() : nullptr;
    return item->mark_box(field);
}

void bw_object::show_context_menu(QPoint screen_position)
{
    emit context_menu_call(this, object_type, screen_position);
}

void bw_object::ask_for_paste_text()
{
    emit ask_for_text_paste(object_id);
}

// Stores the check state as it is, 0 or 2; move_object and set_common_value refuse to act when
// they find 2.
void bw_object::lock_changed(int state)
{
    record_number(QStringLiteral("locked"), state, 1);
}

void bw_object::note_changed(int state)
{
    record_number(QStringLiteral("note"), state, 1);
}

// Ticking the box takes the preview copy away, and unticking builds a new one. The layout item
// stays, so the author can still see and select a hidden object. Only text, shape and drag objects
// have their preview handled here.
void bw_object::hide_changed(int state)
{
    if (blocked)
        return;
    record_number(QStringLiteral("hidden"), state, 1);
    // 2 is the state of a ticked box.
    if (state == 2) {
        // Taking the item out of its scene makes it vanish at once, while deleteLater waits for
        // the event loop. removeItem also hands ownership back, so the scene will not delete it as
        // well.
        const auto drop = [](QGraphicsItem *item) {
            if (item->scene())
                item->scene()->removeItem(item);
        };
        if (preview_text_item) {
            drop(preview_text_item);
            preview_text_item->deleteLater();
            preview_text_item = nullptr;
        }
        if (preview_drag_item) {
            drop(preview_drag_item);
            preview_drag_item->deleteLater();
            preview_drag_item = nullptr;
        }
        if (preview_shape_item) {
            drop(preview_shape_item);
            // The shape is handed over by signal instead of being deleted here, and the pointer is
            // cleared afterwards so that showing the object again builds a new copy.
            emit remove_graphic_item(preview_shape_item);
            preview_shape_item = nullptr;
        }
        return;
    }
    // A fresh copy from the live record, so it shows what the author has since changed.
    QGraphicsItem *copy = nullptr;
    // Testing that no preview exists keeps a repeated signal from adding a second copy over the
    // first.
    if (object_type == bwob_text && !preview_text_item)
        copy = preview_text_item = new bw_graphics_text_item(
            this, object_id, record.text, style, grid_step, settings.text, false, read_only);
    else if (object_type == bwob_shape && !preview_shape_item)
        copy = preview_shape_item =
            new bw_graphics_shape_item(this, object_id, record.text, style.record.text, grid_step,
                                       settings.text, false, read_only);
    else if (object_type == bwob_drag && !preview_drag_item)
        copy = preview_drag_item = new bw_graphics_drag_item(
            this, object_id, record.text, style, grid_step, settings.text, false, read_only);
    // copy stays null for other object types and when a preview is already there, and then nothing
    // is added.
    if (copy && preview_scene)
        preview_scene->addItem(copy);
}

void bw_object::name_change(QString const &text)
{
    if (blocked)
        return;
    const QString name = text.trimmed();
    if (name_refused(name)) {
        // A refused name is kept exactly as typed, spaces included, and the record keeps its
        // earlier name. The entry is removed as soon as an acceptable name arrives.
        refused_texts.insert(refused_name, text);
        return;
    }
    refused_texts.remove(refused_name);
    if (!queue_field(QStringLiteral("name"), name))
        return;
    // An empty name is recorded as empty, but the shape shows the default label from the settings
    // in its place.
    if (edit_shape_item)
        edit_shape_item->show_name(name.isEmpty() ? settings.get_string(QStringLiteral("ob_graphic_shape.name")) : name);
}

// Records the choice first, then fits the preview's entry line with the matching rule. An index
// outside 0 to 5, or a preview without an entry line, leaves the validator as it was.
void bw_object::field_type_changed(int index)
{
    if (blocked)
        return;
    record_number(QStringLiteral("field_type"), index, 0);
    if (index < 0 || index > 5 || !preview_field_item || !preview_field_item->entry_line)
        return;
    QLineEdit *line = preview_field_item->entry_line;
    const QValidator *old = line->validator();
    // The new validator is set before the old one is deleted, so the line does not point at a
    // deleted object in between.
    line->setValidator(field_validator(index, line));
    // Deletes the old validator only if the line is its parent; one that belongs to something else
    // is left to its owner. Without this, each change of type would leave another validator on the
    // line.
    if (old && old->parent() == line)
        delete old;
}

void bw_object::results_text_change(int index)
{
    // The menu's first row stands before the numbered ones, so the index is sent one lower: row 0
    // sends -1 and row 3 sends 2.
    if (!blocked)
        emit results_text_order_change(object_id, index - 1);
}

void bw_object::edit_button_pressed()
{
    if (bw_graphics_text_item *text = layout_text())
        text->start_editing();
}

void bw_object::image_button_pressed()
{
    if (bw_scene_item *item = layout_item())
        item->select_image();
}

void bw_object::selection_changed()
{
    if (bw_graphics_text_item *text = layout_text())
        text->selection_changed();
}
