// Names the station keeps unique, against every name taken.
#include "bw4editor/pages/bw_taken_names.h"

bool bw_taken_names::in(const QStringList &names, const QString &name) const
{
    for (const QString &known : names)
        if (known.compare(name, cs) == 0)
            return true;
    return false;
}

// The first source that holds the name decides, in the order stored, queued renames, creations on
// their way, refused names: a name both stored and refused is told as th_stored. `renamed_bwid` is
// written for th_renamed alone, so the caller sets it beforehand. An empty name is free.
bw_taken_names::e_holder bw_taken_names::holder(const QString &name, const QString &except_bwid,
                                                const s_sources &sources, QString *renamed_bwid) const
{
    if (name.isEmpty())
        return th_free;
    if (sources.stored && sources.stored(name, except_bwid))
        return th_stored;
    // A rename waiting to be saved, or saved and not yet answered, is the
    // station's name of that record next.
    const QString element = bw_string::element(QStringLiteral("tag"), sources.tag);
    // A change counts only if its change_list names the tag's element, so one that leaves the name
    // alone is passed over.
    for (const QList<s_change> *queue : sources.queues)
        for (const s_change &change : *queue)
            if (change.bwid != except_bwid && change.change_list.contains(element)
                && change.change_data.get_string(sources.tag).compare(name, cs) == 0) {
                if (renamed_bwid)
                    *renamed_bwid = change.bwid;
                return th_renamed;
            }
    if (in(on_way, name))
        return th_creating;
    if (in(refused_names, name))
        return th_refused;
    return th_free;
}

// `known` has to cover the stored names and the queued renames, since only the creations and
// refusals are added here. With known 3, one creation and no refusal, most is 5 and the numbers 2
// to 6 are tried: five candidates against four names.
QString bw_taken_names::free_name(const QString &name, const s_sources &sources, qsizetype known) const
{
    if (!taken(name, QString(), sources))
        return name;
    // One more number than there are names known always holds a free one.
    const qsizetype most = known + on_way.size() + refused_names.size() + 1;
    for (qsizetype number = 2; number <= most + 1; ++number) {
        const QString candidate = name + QLatin1Char(' ') + QString::number(number);
        if (!taken(candidate, QString(), sources))
            return candidate;
    }
    return name;
}

void bw_taken_names::arrived(const QString &name)
{
    for (qsizetype at = 0; at < on_way.size(); ++at)
        if (on_way.at(at).compare(name, cs) == 0) {
            // One entry goes for each arrival, so a second creation of the same name still holds
            // it.
            on_way.removeAt(at);
            return;
        }
}

void bw_taken_names::refused(const QString &name)
{
    // Kept once under `cs`, and past creation_ended(): only clear() forgets it.
    if (!name.isEmpty() && !in(refused_names, name))
        refused_names << name;
}

QString bw_taken_names::words(const bw_string &texts, e_holder holder, const QString &renamed_record)
{
    // Indexed by e_holder, so the order here must follow the enum's: th_renamed is 2, "renamed".
    static const char *const keys[] = {"", "", "renamed", "creating", "refused"};
    if (holder < th_renamed || holder > th_refused)
        return QString();
    return bw_string::filled(texts.get_string(QStringLiteral("taken_names.") + QLatin1String(keys[holder])),
                             {{QStringLiteral("__record__"), renamed_record}});
}
