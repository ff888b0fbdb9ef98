#include "bw4editor/scene/bw_number_display.h"

#include <QFont>
#include <QGraphicsSceneMouseEvent>

#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"

namespace {
constexpr int font_pixels = 10;
}

bw_number_display::bw_number_display(QGraphicsItem *parent, bw_object *owner, QString caption,
                                     e_common_type type, int x, int y, int value,
                                     QString settings_text, bool read_only)
    : QGraphicsSimpleTextItem(parent),
      input_disabled(false), caption(caption), value(value), common_type(type), owner(owner),
      settings(settings_text), read_only(read_only)
{
    QFont f = font();
    f.setPixelSize(font_pixels);
    setFont(f);
    setPos(x, y);
    hide();
    setText(QString::number(value));
}

void bw_number_display::set_value(int new_value)
{
    if (new_value == value)
        return;
    value = new_value;
    setText(QString::number(value));
}

void bw_number_display::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The press is the display's own: it never selects or moves the item below.
    event->accept();
    if (!owner || read_only || input_disabled)
        return;
    bw_dialog_hooks::s_int_request request;
    request.title = settings.get_string(QStringLiteral("ob_graphic_text.set_all"));
    request.label = caption;
    request.value = value;
    request.minimum = minimum_value;
    request.maximum = maximum_value;
    request.step = 1;
    bool ok = false;
    // Open, the dialog holds the object's place in the author's hand: a
    // notice of it meanwhile meets the author's edit.
    // The display may go with its item under the dialog; the object may go.
    const QPointer<bw_object> held(owner);
    const e_common_type type = common_type;
    held->place_dialog_open = true;
    const int entered = bw_dialog_hooks::get_int(request, &ok);
    if (!held)
        return;
    held->place_dialog_open = false;
    if (ok)
        held->broadcast_common_value(type, entered);
}
