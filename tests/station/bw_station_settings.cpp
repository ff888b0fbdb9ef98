// The stand-in station's settings as the test shapes them: one setting set,
// or taken out, so the editor meets a station configured without it.
#include "bw_station.h"

void bw_station::add_settings_commands()
{
    control_commands.insert(QStringLiteral("setting"), &bw_station::change_setting);
}

// An empty value takes the setting out altogether.
void bw_station::change_setting(s_station_request &request)
{
    const QString name = request.message.get_string(QStringLiteral("name"));
    if (name.isEmpty())
        return;
    const QString value = request.message.get_string(QStringLiteral("value"));
    if (value.isEmpty())
        settings.remove(name);
    else
        settings.set(name, value);
    // The cached download carries the settings it was made with.
    whole_database.clear();
    whole_database_no_edits.clear();
}
