#include "bw_test_main.h"

#include <QHash>

#include <functional>

#include "core/text/bw_request_answer.h"
#include "core/text/bw_saves_in_flight.h"

// The saves in flight of every page and the exam editor, against a station
// that takes them in order: one, two and three saves of one field and of two
// fields, each answered, refused, unsure (made or not) or kept, their answers
// and settling in every order the station and the connection may give them,
// with another user's value, a look-alike of the user's own or a deletion
// between any two steps. At the end a field shows what the station holds or
// what the next save sends, and whatever went unsaved was handed back or told.
class test_bw_saves_in_flight : public QObject
{
    Q_OBJECT

private slots:
    void what_shows_is_held_or_sent_next_data();
    void what_shows_is_held_or_sent_next();
    void another_users_value_replaced_is_told_once_data();
    void another_users_value_replaced_is_told_once();
    void a_field_the_user_saved_twice_is_theirs_both_times();
};

namespace {

const QString record_id = QStringLiteral("r-1");
const QString name_tag = QStringLiteral("name");
const QString title_tag = QStringLiteral("title");

enum e_end { en_answered, en_refused, en_unsure_made, en_unsure_not, en_kept };
const char *const end_words[] = {"answered", "refused", "unsure (made)", "unsure (not made)", "kept"};

enum e_step { sp_send, sp_end, sp_notice, sp_settle };

struct s_step
{
    e_step kind;
    int save;
};

// Between two steps: nothing, another user's value, a look-alike of the
// user's latest value sent, or the record deleted.
enum e_between { bt_nothing, bt_other, bt_look_alike, bt_deleted };

struct s_save_plan
{
    QStringList tags;
    e_end end = en_answered;
};

// The third save sets the field back to the value first stored.
QString value_of(int save, const QString &tag)
{
    if (save == 2)
        return QStringLiteral("Stored ") + tag;
    return (tag == name_tag ? QStringLiteral("Name %1") : QStringLiteral("Title %1")).arg(save + 1);
}

// One run: the user's saves go, the station takes them in order and
// answers, its data notices and the connection's settling come as the steps
// say, and the page acts as every owner of the saves does.
struct s_run
{
    QList<s_save_plan> plans;
    QList<s_step> steps;
    int between_at = -1;
    e_between between = bt_nothing;

    bw_saves_in_flight saves;
    QList<s_change> pending;
    QHash<QString, QString> stored;   // the page's copy of the station
    QHash<QString, QString> station;  // what the station holds
    // The station's changes in the order it made them, each with whether it
    // was the user's; the page reads them in that order, as its notices.
    struct s_made
    {
        QString tag;
        QString value;
        bool own;
    };
    QList<s_made> made;
    qsizetype read = 0;
    QHash<int, qsizetype> made_at;  // each save made: its last change's place
    QStringList messages;
    // What each save sent, field by field: the plan's fields and whatever
    // the page had pending again when it went.
    QList<QHash<QString, QString>> sent;
    bool deleted = false;
    // Of each save refused or lost, the fields the station did not hold as
    // sent when it ended: the user's word the station never took.
    QHash<int, QStringList> not_taken;
    QString failure;
    // Each save's fields handed back, taken over, or told gone.
    QHash<int, QStringList> accounted;
    QList<int> told_gone;

    QString describe() const
    {
        QStringList words;
        for (qsizetype i = 0; i < plans.size(); ++i)
            words << QStringLiteral("save %1 of %2 %3").arg(i + 1).arg(plans.at(i).tags.join(QLatin1Char('+')),
                                                                      QLatin1String(end_words[plans.at(i).end]));
        QStringList order;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (i == between_at)
                order << QStringLiteral("[%1]").arg(between == bt_other        ? QStringLiteral("other")
                                                   : between == bt_look_alike ? QStringLiteral("look-alike")
                                                                              : QStringLiteral("deleted"));
            static const char *const kinds[] = {"send", "end", "notice", "settle"};
            order << QStringLiteral("%1%2").arg(QLatin1String(kinds[steps.at(i).kind])).arg(steps.at(i).save + 1);
        }
        if (between_at == steps.size())
            order << QStringLiteral("[between at end]");
        return words.join(QStringLiteral(", ")) + QStringLiteral("; ") + order.join(QLatin1Char(' '));
    }

    void fail(const QString &why)
    {
        if (failure.isEmpty())
            failure = why + QStringLiteral(" -- ") + describe();
    }

    QString shown(const QString &tag) const
    {
        QString queued;
        if (bw_change_queue::queued_value(pending, record_id, tag, queued))
            return queued;
        return saves.awaited(record_id, tag, stored.value(tag));
    }

    void make(const QString &tag, const QString &value, bool own)
    {
        station.insert(tag, value);
        made << s_made{tag, value, own};
    }

    // The station's notices up to the change at `upto`, in order.
    void read_upto(qsizetype upto)
    {
        for (; read <= upto && read < made.size(); ++read)
            notice(made.at(read).tag, made.at(read).value, made.at(read).own);
    }

    void notice(const QString &tag, const QString &value, bool own)
    {
        if (deleted)
            return;
        stored.insert(tag, value);
        const bw_saves_in_flight::e_heard heard = saves.heard(record_id, tag, value);
        if (own && heard != bw_saves_in_flight::hd_own && saves.sent_with(record_id, tag, value))
            fail(QStringLiteral("the user's own value %1 was not taken as theirs").arg(value));
        if (!own && heard == bw_saves_in_flight::hd_own)
            fail(QStringLiteral("another user's value %1 was taken as the user's own").arg(value));
    }

    void account(const bw_saves_in_flight::s_outcome &outcome, int save)
    {
        for (const QList<bw_saves_in_flight::s_field> *list : {&outcome.put_back, &outcome.superseded, &outcome.gone})
            for (const bw_saves_in_flight::s_field &field : *list)
                accounted[save] << field.tag;
        const auto stored_value = [this](const QString &, const QString &tag) { return stored.value(tag); };
        // Nothing of another user's came between: a value handed back meets
        // none (the user's own saves are never another user's).
        if (between == bt_nothing)
            for (const bw_saves_in_flight::s_field &field : outcome.put_back)
                if (saves.in_conflict(field, stored_value))
                    fail(QStringLiteral("%1 handed back in conflict with no other user").arg(field.tag));
        saves.pend_again(pending, outcome.put_back, stored_value);
    }

    void do_between()
    {
        if (between == bt_nothing || deleted)
            return;
        if (between == bt_deleted) {
            const bool waited = std::any_of(saves.list().cbegin(), saves.list().cend(), [](const auto &save) {
                return save.state == bw_saves_in_flight::st_waiting && !save.fields.isEmpty();
            });
            if (waited && saves.record_deleted(record_id).isEmpty())
                fail(QStringLiteral("a deletion under a save waiting told nothing"));
            saves.record_deleted(record_id);
            deleted = true;
            pending.clear();
            stored.clear();
            station.clear();
            return;
        }
        // Another user's change reaches the station and its notice the page.
        const QString latest = saves.awaited(record_id, name_tag, stored.value(name_tag));
        const QString theirs = between == bt_other ? QStringLiteral("Theirs") : latest.toUpper();
        make(name_tag, theirs, false);
        read_upto(made.size() - 1);
    }

    void run()
    {
        for (const s_save_plan &plan : std::as_const(plans))
            for (const QString &tag : plan.tags)
                station.insert(tag, QStringLiteral("Stored ") + tag);
        for (const s_save_plan &plan : std::as_const(plans))
            for (const QString &tag : plan.tags)
                stored.insert(tag, station.value(tag));
        for (qsizetype i = 0; i <= steps.size(); ++i) {
            if (i == between_at)
                do_between();
            if (i == steps.size())
                break;
            const s_step step = steps.at(i);
            const s_save_plan &plan = plans.at(step.save);
            const QString message = messages.value(step.save);
            switch (step.kind) {
            case sp_send: {
                if (deleted) {
                    messages << QString();
                    sent << QHash<QString, QString>();
                    break;
                }
                for (const QString &tag : plan.tags)
                    bw_change_queue::add(pending, record_id, tag, value_of(step.save, tag));
                // As every owner does: a field the station is to hold as it
                // stands already is no change.
                for (const QString &tag : {name_tag, title_tag}) {
                    QString queued;
                    if (bw_change_queue::queued_value(pending, record_id, tag, queued)
                        && queued == saves.awaited(record_id, tag, stored.value(tag)))
                        bw_change_queue::withdraw(pending, record_id, tag);
                }
                if (pending.isEmpty()) {
                    messages << QString();
                    sent << QHash<QString, QString>();
                    break;
                }
                const QString message = bw_change_queue::message(pending, bw_change_queue::users_page)
                                        + QStringLiteral("<n>%1</n>").arg(step.save);
                saves.add(message, pending, [this](const QString &, const QString &tag) { return stored.value(tag); });
                QHash<QString, QString> fields;
                for (const QString &tag : bw_saves_in_flight::tags_of(pending.first()))
                    fields.insert(tag, pending.first().change_data.get_string(tag));
                sent << fields;
                pending.clear();
                messages << message;
                break;
            }
            case sp_end: {
                if (message.isEmpty())
                    break;
                const bool taken = plan.end == en_answered || plan.end == en_unsure_made;
                if (taken && !deleted) {
                    for (auto it = sent.at(step.save).cbegin(); it != sent.at(step.save).cend(); ++it)
                        make(it.key(), it.value(), true);
                    made_at.insert(step.save, made.size() - 1);
                }
                QList<bw_saves_in_flight::s_outcome> outcomes;
                switch (plan.end) {
                case en_answered:
                    outcomes = saves.take_notice(QLatin1String(bw_request_answer::answered), message);
                    break;
                case en_refused:
                    outcomes = saves.take_notice(QLatin1String(bw_request_answer::refused),
                                                 bw_request_answer::refused_data(message, QStringLiteral("No.")));
                    break;
                case en_unsure_made:
                case en_unsure_not:
                    outcomes = saves.take_notice(QLatin1String(bw_request_answer::unsure),
                                                 bw_request_answer::unsure_data({message}));
                    break;
                case en_kept:
                    outcomes = saves.take_notice(QStringLiteral("change_kept"), message);
                    break;
                }
                if (outcomes.size() != 1) {
                    fail(QStringLiteral("the save's own notice ended %1 saves").arg(outcomes.size()));
                    break;
                }
                if (plan.end != en_answered && plan.end != en_kept)
                    account(outcomes.first(), step.save);
                if (plan.end == en_refused || plan.end == en_unsure_not)
                    for (auto it = sent.at(step.save).cbegin(); it != sent.at(step.save).cend(); ++it)
                        if (station.value(it.key()) != it.value())
                            not_taken[step.save] << it.key();
                break;
            }
            case sp_notice:
                // The station's data of a save it made.
                // It may come before or after the save's answer, and after a
                // later save's; before it, whatever the station made earlier.
                if (made_at.contains(step.save))
                    read_upto(made_at.value(step.save));
                break;
            case sp_settle:
                if (!message.isEmpty() && plan.end == en_answered) {
                    // Settled means the station's data after the answer is read.
                    read_upto(made.size() - 1);
                    if (saves.take_notice(QLatin1String(bw_request_answer::settled), message).size() != 1)
                        fail(QStringLiteral("the save's settling was not its own"));
                }
                break;
            }
        }
        check_end();
    }

    void check_end()
    {
        // Whatever the station made after the last notice is read, as a sync would.
        read_upto(made.size() - 1);
        if (saves.waiting())
            fail(QStringLiteral("a save still waits"));
        for (qsizetype i = 0; i < sent.size(); ++i) {
            const e_end end = plans.at(i).end;
            if (end == en_answered || end == en_kept || messages.value(i).isEmpty())
                continue;
            QStringList told = accounted.value(int(i));
            told.sort();
            QStringList tags = sent.at(i).keys();
            tags.sort();
            if (told != tags)
                fail(QStringLiteral("save %1's fields were not all handed back or told (%2)").arg(i + 1).arg(told.join(',')));
        }
        if (deleted) {
            if (saves.holds_record(record_id) || !pending.isEmpty())
                fail(QStringLiteral("the deleted record still holds a save or an edit"));
            return;
        }
        for (const QString &tag : {name_tag, title_tag}) {
            // The user's latest word on the field, and the last save that sent
            // it (none when it was the value the station was to hold anyway).
            int word = -1;
            for (qsizetype i = 0; i < plans.size(); ++i)
                if (plans.at(i).tags.contains(tag))
                    word = int(i);
            int last = -1;
            for (qsizetype i = qMax(word, 0); word >= 0 && i < sent.size(); ++i)
                if (sent.at(i).value(tag) == value_of(word, tag))
                    last = int(i);
            QString queued;
            const bool queued_now = bw_change_queue::queued_value(pending, record_id, tag, queued);
            if (last < 0) {
                if (shown(tag) != (queued_now ? queued : station.value(tag)))
                    fail(QStringLiteral("%1 shows \"%2\", neither pending nor held").arg(tag, shown(tag)));
                continue;
            }
            const e_end end = plans.at(last).end;
            const QString mine = sent.at(last).value(tag);
            const QString expected = end == en_kept ? mine : queued_now ? queued : station.value(tag);
            if (shown(tag) != expected)
                fail(QStringLiteral("%1 shows \"%2\" where \"%3\" was due").arg(tag, shown(tag), expected));
            // The user's word the station may not hold goes with the next save.
            if (not_taken.value(last).contains(tag) && (!queued_now || queued != mine))
                fail(QStringLiteral("%1's refused or lost value is not the next save's").arg(tag));
            if ((end == en_answered || end == en_kept) && queued_now)
                fail(QStringLiteral("%1 is pending again though its save was %2").arg(tag, QLatin1String(end_words[end])));
            if (end == en_unsure_made && queued_now && queued != mine)
                fail(QStringLiteral("%1 is pending with a value the user never saved last").arg(tag));
        }
    }
};

// Every order of the steps that the station and the connection may give:
// each save sent before its end, ends in the order sent, its data notice
// after it went and before it settles, settling in the order answered.
void orders(int n, QList<s_step> &so_far, QList<QList<s_step>> &all)
{
    std::vector<int> sent(n, 0), ended(n, 0), noticed(n, 0), settled(n, 0);
    for (const s_step &step : so_far)
        (step.kind == sp_send ? sent : step.kind == sp_end ? ended : step.kind == sp_notice ? noticed : settled)[step.save] = 1;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        QList<s_step> options;
        if (!sent[i] && (i == 0 || sent[i - 1]))
            options << s_step{sp_send, i};
        if (sent[i] && !ended[i] && (i == 0 || ended[i - 1]))
            options << s_step{sp_end, i};
        if (sent[i] && !noticed[i])
            options << s_step{sp_notice, i};
        if (ended[i] && noticed[i] && !settled[i] && (i == 0 || settled[i - 1]))
            options << s_step{sp_settle, i};
        for (const s_step &step : options) {
            any = true;
            so_far << step;
            orders(n, so_far, all);
            so_far.removeLast();
        }
    }
    if (!any)
        all << so_far;
}

}  // namespace

void test_bw_saves_in_flight::what_shows_is_held_or_sent_next_data()
{
    QTest::addColumn<QList<QStringList>>("fields");
    QTest::addColumn<int>("between");
    const QStringList name{name_tag}, both{name_tag, title_tag}, title{title_tag};
    const struct
    {
        const char *words;
        int kind;
    } betweens[] = {{"nothing between", bt_nothing},
                    {"another user's value between", bt_other},
                    {"a look-alike between", bt_look_alike},
                    {"a deletion between", bt_deleted}};
    for (const auto &between : betweens) {
        const auto row = [&](const char *saves, const QList<QStringList> &fields) {
            QTest::addRow("%s, %s", saves, between.words) << fields << between.kind;
        };
        row("one save of one field", {name});
        row("one save of two fields", {both});
        row("two saves of one field", {name, name});
        row("two saves of two fields", {both, name});
        row("two saves of two fields apart", {name, title});
        row("three saves of one field", {name, name, name});
        row("three saves of two fields", {name, both, name});
    }
}

void test_bw_saves_in_flight::what_shows_is_held_or_sent_next()
{
    QFETCH(QList<QStringList>, fields);
    QFETCH(int, between);
    const int n = int(fields.size());
    int ends_count = 1;
    for (int i = 0; i < n; ++i)
        ends_count *= 5;
    int runs = 0;
    QList<QList<s_step>> all;
    QList<s_step> so_far;
    orders(n, so_far, all);
    for (int combination = 0; combination < ends_count; ++combination) {
        QList<s_save_plan> plans;
        for (int i = 0, rest = combination; i < n; ++i, rest /= 5)
            plans << s_save_plan{fields.at(i), e_end(rest % 5)};
        // Three saves give thousands of orders: each combination of ends
        // takes a few of them, spread so that together they cover them all.
        QList<qsizetype> chosen;
        if (n < 3) {
            for (qsizetype o = 0; o < all.size(); ++o)
                chosen << o;
        } else {
            for (qsizetype j = 0; j < 8; ++j)
                chosen << (combination * 37 + j * (all.size() / 8)) % all.size();
        }
        for (const qsizetype o : std::as_const(chosen))
            for (int at = between == bt_nothing ? -1 : 0; at <= (between == bt_nothing ? -1 : int(all.at(o).size())); ++at) {
                s_run run;
                run.plans = plans;
                run.steps = all.at(o);
                run.between = e_between(between);
                run.between_at = at;
                run.run();
                ++runs;
                QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
            }
    }
    QVERIFY(runs > 0);
}

void test_bw_saves_in_flight::another_users_value_replaced_is_told_once_data()
{
    // One save of a field sent over "Stored"; the station's values heard in
    // order ("answer" is the save's answer); what is told replaced.
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<QString>("replaced");
    const auto row = [](const char *name, const QStringList &heard, const QString &replaced) {
        QTest::newRow(name) << heard << replaced;
    };
    row("nothing between", {"answer", "Mine"}, QString());
    row("the stored value echoed first", {"Stored", "answer", "Mine"}, QString());
    row("another's value, then mine", {"Theirs", "answer", "Mine"}, "Theirs");
    row("another's value, mine before the answer", {"Theirs", "Mine", "answer"}, "Theirs");
    row("two others, then mine", {"First", "Second", "answer", "Mine"}, "Second");
    row("a look-alike of mine is another's", {"MINE", "answer", "Mine"}, "MINE");
    row("another's, then the stored one again", {"Theirs", "Stored", "answer", "Mine"}, QString());
    row("another's, not yet answered", {"Theirs", "Mine"}, QString());
    row("another's, the save refused", {"Theirs", "refuse", "Mine"}, QString());
}

void test_bw_saves_in_flight::another_users_value_replaced_is_told_once()
{
    QFETCH(QStringList, heard);
    QFETCH(QString, replaced);
    bw_saves_in_flight saves;
    QList<s_change> queue;
    bw_change_queue::add(queue, record_id, name_tag, QStringLiteral("Mine"));
    const QString message = bw_change_queue::message(queue, bw_change_queue::users_page);
    saves.add(message, queue, [](const QString &, const QString &) { return QStringLiteral("Stored"); });
    QList<bw_saves_in_flight::s_replaced> told;
    for (const QString &step : heard) {
        if (step == QLatin1String("answer"))
            saves.take_notice(QLatin1String(bw_request_answer::answered), message);
        else if (step == QLatin1String("refuse"))
            saves.take_notice(QLatin1String(bw_request_answer::refused), bw_request_answer::refused_data(message, "No"));
        else
            saves.heard(record_id, name_tag, step);
        told += saves.take_replaced();
    }
    QCOMPARE(told.size(), replaced.isEmpty() ? 0 : 1);
    if (!replaced.isEmpty()) {
        QCOMPARE(told.first().theirs, replaced);
        QCOMPARE(told.first().mine, QStringLiteral("Mine"));
    }
}

// The user saves "Alpha", then "Beta", before the first is answered: the
// station's notice of "Alpha" is the user's own, the second save went over
// it, and a refusal of the second hands "Beta" back over "Alpha".
void test_bw_saves_in_flight::a_field_the_user_saved_twice_is_theirs_both_times()
{
    bw_saves_in_flight saves;
    const auto stored = [](const QString &, const QString &) { return QStringLiteral("Stored"); };
    QList<s_change> first, second;
    bw_change_queue::add(first, record_id, name_tag, QStringLiteral("Alpha"));
    bw_change_queue::add(second, record_id, name_tag, QStringLiteral("Beta"));
    const QString one = bw_change_queue::message(first, bw_change_queue::users_page);
    const QString two = bw_change_queue::message(second, bw_change_queue::users_page);
    saves.add(one, first, stored);
    saves.add(two, second, stored);
    QCOMPARE(saves.list().at(1).fields.first().base, QStringLiteral("Alpha"));
    QCOMPARE(saves.heard(record_id, name_tag, QStringLiteral("Alpha")), bw_saves_in_flight::hd_own);
    QCOMPARE(saves.take_notice(QLatin1String(bw_request_answer::answered), one).size(), 1);
    const QList<bw_saves_in_flight::s_outcome> refused =
        saves.take_notice(QLatin1String(bw_request_answer::refused), bw_request_answer::refused_data(two, "No"));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().put_back.size(), 1);
    QCOMPARE(refused.first().put_back.first().value, QStringLiteral("Beta"));
    QCOMPARE(refused.first().put_back.first().base, QStringLiteral("Alpha"));
    QVERIFY(refused.first().put_back.first().theirs.isNull());
    // A notice of one save answers nothing of another with the same look.
    QVERIFY(saves.take_notice(QLatin1String(bw_request_answer::answered), two).isEmpty());
}

BW_TEST_MAIN(test_bw_saves_in_flight)
#include "test_bw_saves_in_flight.moc"
