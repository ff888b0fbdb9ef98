#ifndef BW_TAKEN_NAMES_H
#define BW_TAKEN_NAMES_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// A name the station keeps unique (an account's, a user's username, a
// content's), checked against every name taken, one rule for every page:
// the names stored, the renames waiting to be saved or saved and not yet
// answered, the creations on their way, and the names the station refused
// to create. Where the user's scope hides records, a name the station
// refused is taken by one the user cannot see: it is remembered, and the
// next free name is chosen past it.
class bw_taken_names
{
public:
    // Who holds a name.
    enum e_holder { th_free, th_stored, th_renamed, th_creating, th_refused };

    // Names compared exactly (a username) or whatever their case.
    explicit bw_taken_names(Qt::CaseSensitivity case_sensitivity) : cs(case_sensitivity) {}

    // What the page holds of its records: the field of the name, its queues
    // of changes (waiting and sent), and whether a stored record other than
    // the one of the id given holds the name.
    struct s_sources
    {
        QString tag;
        QList<const QList<s_change> *> queues;
        std::function<bool(const QString &name, const QString &except_bwid)> stored;
    };

    // Who holds the name, a record of the id given aside; the record a
    // rename of it is waiting for in `renamed_bwid`.
    e_holder holder(const QString &name, const QString &except_bwid, const s_sources &sources,
                    QString *renamed_bwid = nullptr) const;
    bool taken(const QString &name, const QString &except_bwid, const s_sources &sources) const
    {
        return holder(name, except_bwid, sources) != th_free;
    }
    // The name if it is free, else the first of "name 2", "name 3" ... that is.
    QString free_name(const QString &name, const s_sources &sources, qsizetype known) const;

    // A creation of records of these names sent.
    void creating(const QStringList &names) { on_way << names; }
    // The record of the name came: the station holds its name now.
    void arrived(const QString &name);
    // The creation answered, refused or ended unanswered: its names are on
    // their way no longer (a record made comes as a notice, and is stored).
    void creation_ended() { on_way.clear(); }
    // A name the station refused for a record the page created, though
    // nothing the user sees holds it: one the user's scope hides does.
    void refused(const QString &name);
    // Why a name is taken beyond the stored records, as the user reads it
    // from the texts' "taken_names" (the record a rename gives it named);
    // empty for a stored record's name, which the page's own words tell.
    static QString words(const bw_string &texts, e_holder holder, const QString &renamed_record);
    void clear()
    {
        on_way.clear();
        refused_names.clear();
    }

private:
    Qt::CaseSensitivity cs;
    QStringList on_way;
    QStringList refused_names;

    bool in(const QStringList &names, const QString &name) const;
};

#endif
