// The stand-in station's settings as the test shapes them: one setting set,
// or taken out, so the editor meets a station configured without it.
#include "bw_station.h"

void bw_station::add_settings_commands()
{
    control_commands.insert(QStringLiteral("setting"), &bw_station::change_setting);
    control_commands.insert(QStringLiteral("record"), &bw_station::show_record);
}

// A stored record as it stands, for the test to compare with what an editor
// showed: "record <table> <bwid> " and the record in base64; the settings
// when the table is "settings".
void bw_station::show_record(s_station_request &request)
{
    const QString table_name = request.message.get_string(QStringLiteral("table"));
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    const s_station_table *source = table(table_name);
    const QString record = table_name == QLatin1String("settings") ? settings.text
                           : source                               ? source->records.value(bwid)
                                                                  : QString();
    print(QStringLiteral("record ") + table_name + QLatin1Char(' ') + bwid + QLatin1Char(' ')
          + QString::fromLatin1(record.toUtf8().toBase64()));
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
