#include "bw4editor/scene/bw_object.h"

void bw_object::update_data(QString path, QString value, bool also_saved)
{
    record.set(path, value);
    if (also_saved)
        saved_record.set(path, value);
}

void bw_object::change_paragraph_style(QString)
{
    // Comes with the object's data updates.
}

void bw_object::paste_text(QString)
{
    // Comes with the object's data updates.
}
