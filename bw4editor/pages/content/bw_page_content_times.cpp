// Availability times: the start and end of each weekday's window, written as
// "HHmm" into the shown record's availability fields.
#include "bw4editor/pages/content/bw_page_content.h"

namespace ck = bw_content_keys;

namespace {

bool availability_borrowed(const bw_string &record)
{
    return record.get_string(QStringLiteral("availability_borrow")).length() >= ck::borrowed_length;
}

}  // namespace

// The field is the sending editor's name: a time set with the mouse, by a
// test or while the focus is elsewhere is still the edited field.
QString bw_page_content::sender_name(const QString &prefix) const
{
    QWidget *widget = qobject_cast<QWidget *>(sender());
    for (int looked = 0; looked < 3 && widget; ++looked, widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (name.startsWith(prefix))
            return name;
    }
    return QString();
}

void bw_page_content::enable_time_edits(const bw_string &shown, bool locked)
{
    const bool disabled = locked || availability_borrowed(shown);
    for (int day = 0; day < 7; ++day) {
        individual_available_start[day].disable(disabled);
        individual_available_end[day].disable(disabled);
    }
}

void bw_page_content::ic_available_time_slot(const QTime &time)
{
    if (filling_widgets || !time.isValid())
        return;
    const QString tag = sender_name(QStringLiteral("availability."));
    if (tag.isEmpty() || shown_record < 0 || shown_record >= content_list.size())
        return;
    // A borrowed window is the lender's to change.
    if (availability_borrowed(record_as_edited(shown_record)))
        return;
    individual_text_change(tag, time.toString(QStringLiteral("HHmm")));
}
