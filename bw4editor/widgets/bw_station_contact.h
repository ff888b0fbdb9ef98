#ifndef BW_STATION_CONTACT_H
#define BW_STATION_CONTACT_H

#include <QObject>

// Whether contact with the station holds, as the dock tells it: an act that
// must reach the station now reads it once its question has been answered
// (bw_asked_act). The pages' rights (bw_own_rights) are one; the exam editor
// reads the same one through its content page.
class bw_station_contact : public QObject
{
    Q_OBJECT

public:
    explicit bw_station_contact(QObject *parent = nullptr) : QObject(parent) {}

    // Contact with the station lost, the pages kept as they were: what must
    // reach it now cannot go. The next log-on gives it back.
    void lose_contact() { contact = false; }
    bool in_contact() const { return contact; }

protected:
    void regain_contact() { contact = true; }

private:
    bool contact = true;
};

#endif
