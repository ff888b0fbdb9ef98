// The database settings form: built once from the page specification's
// controls, filled from the station's settings on every display.
#include "bw4editor/pages/database/bw_page_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFont>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include <optional>

#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/bw_save_wait.h"
#include "bw4editor/pages/database/bw_colour_square.h"
#include "bw4editor/widgets/bw_font.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_widget.h"

namespace {
const QString date_pattern = QStringLiteral("yyyyMMdd");
const QString bound_pattern = QStringLiteral("yyyyMMddhhmmss");
const int title_size_increase = 4;
const int title_row_height = 50;
const int square_height = 12;
const int long_text_height = 110;  // about five lines; longer texts scroll

QLabel *new_caption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    QFont font = label->font();
    font.setWeight(QFont::Bold);  // the old scale's 75
    label->setFont(font);
    return label;
}

// Whether the station holds a setting as it was sent, in its own form too
// (bw_save_wait::holds_sent): a colour as its value and label, however the
// station lays out their record.
bool held_as_sent(const QString &held, const QString &sent)
{
    if (bw_save_wait::holds_sent(held, sent))
        return true;
    const bw_string a(held), b(sent);
    return sent.contains(QStringLiteral("<label>")) && a.get_string(QStringLiteral("label")) == b.get_string(QStringLiteral("label"))
           && a.get_string(QStringLiteral("value")) == b.get_string(QStringLiteral("value"));
}

QDate bound(const QString &text)
{
    return QDateTime::fromString(text, bound_pattern).date();
}
}  // namespace

bw_page_database::bw_page_database(QWidget *parent, QString spec_text)
    : QScrollArea(parent),
      form_built(false),
      spec(spec_text),
      super_user(false),
      own_rights(bw_own_rights::of(this, parent)),
      read_only(false),
      built_for_super_user(false),
      spec_source(spec_text)
{
    connect(own_rights, &bw_own_rights::changed_signal, this, &bw_page_database::own_rights_changed);
    make_form();
    setWidget(form);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void bw_page_database::make_form()
{
    form = new QWidget(viewport());
    grid = new QGridLayout(form);
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(1, 10);
    grid->setColumnStretch(2, 3);
    grid->setColumnMinimumWidth(3, 30);
}

template <class widget> widget *bw_page_database::find_input(const QString &name) const
{
    if (!form || name.isEmpty())
        return nullptr;
    return form->findChild<widget *>(name);
}

bw_colour_square *bw_page_database::find_square(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    return findChild<bw_colour_square *>(name, Qt::FindDirectChildrenOnly);
}

void bw_page_database::display_settings(QString settings, bool super, QString user)
{
    // The type is the dock's; a page built alone takes the one its own record names.
    if (own_rights)
        own_rights->page_log_on(this,
                                super ? int(ut_super_user)
                                      : int(bw_string(user).get_int(QStringLiteral("user_type"), ut_database_manager)),
                                user, settings);
    show_settings(settings, super, true);
}

void bw_page_database::show_settings(const QString &settings, bool super, bool keep_edits)
{
    // Taken while the form still shows what they were made against: the
    // station's settings may change that, or build the form anew.
    QHash<QString, QString> edits = keep_edits ? unsaved_edits() : QHash<QString, QString>();
    const QHash<QString, QString> was_shown = shown_values;
    db_settings.text = settings;
    super_user = super;
    take_own_rights();

    QString titles;
    spec.text = titled_spec(titles);

    std::optional<s_form_place> rebuilt_place;
    if (!form_built) {
        form_built = true;
        built_titles = titles;
        build_form();
    } else if (built_for_super_user != super_user || built_titles != titles) {
        built_titles = titles;
        // The new form stands where the old one stood: the user is among the
        // settings they scrolled to, saved or were typing in.
        rebuilt_place = place_on_form();
        // The old form goes whole, with its squares; the lookups no longer
        // find what is on its way out.
        if (QWidget *old = takeWidget())
            old->deleteLater();
        for (bw_colour_square *square : findChildren<bw_colour_square *>(Qt::FindDirectChildrenOnly)) {
            square->setObjectName(QString());
            square->deleteLater();
        }
        save_button = nullptr;
        // Built whole before it shows: it takes its full height at once, and
        // the scroll bar reaches as far as before.
        make_form();
        build_form();
        setWidget(form);
    }
    // A setting changed on the form and not yet saved shows that change
    // still, so a save sends it; shown_values keep the station's value, which
    // an edit back to it withdraws the change against.
    draw_form(edits);
    if (rebuilt_place)
        return_to_place(*rebuilt_place);
    // A setting the station changed under the user's edit, to a value not
    // the user's, is a conflict the user sees; what a save sent coming
    // back is its answer, none.
    for (auto edit = edits.cbegin(); edit != edits.cend(); ++edit) {
        const QString now = shown_values.value(edit.key());
        const auto sent = sent_values.constFind(edit.key());
        if (now == was_shown.value(edit.key())
            || (sent != sent_values.cend() && sent.value() == edit.value() && held_as_sent(now, edit.value())))
            continue;
        const auto same = [](const QString &a, const QString &b) { return held_as_sent(a, b); };
        if (conflicts.follow(QString(), edit.key(), now, edit.value(), same))
            emit msg_display(bw_page_conflicts::told(spec, *conflicts.find(QString(), edit.key()),
                                                     spec.get_string(QStringLiteral("page_title")),
                                                     caption_of(edit.key()), now, edit.value()));
    }
    draw_conflicts();
    // A setting whose save was never answered is no longer unsure once the
    // station's settings hold it.
    unanswered_values.removeIf([this](const QHash<QString, QString>::iterator &sent) {
        return held_as_sent(shown_values.value(sent.key()), sent.value());
    });
}

// The save is answered: the station holds it. The form shows what was sent
// until the station's settings after it have come (settled).
void bw_page_database::save_confirmed()
{
    if (!save_waiting())
        return;
    save_answered = true;
    if (save_wait_timer)
        save_wait_timer->stop();
    save_unsure = false;
    save_kept = false;
    show_save_state();
    enable_form();
    emit msg_display(spec.get_string(QStringLiteral("db_settings_saved")));
}

// The station's settings after the answer are in: what the save sent is no
// longer an edit of the form, which shows what the station holds.
void bw_page_database::save_settled()
{
    if (sent_values.isEmpty() || !save_answered)
        return;
    QHash<QString, QString> edits = unsaved_edits();
    bool sent_edits = false;
    for (auto sent = sent_values.cbegin(); sent != sent_values.cend(); ++sent)
        if (edits.value(sent.key()) == sent.value())
            sent_edits = edits.remove(sent.key()) > 0 || sent_edits;
    for (const QString &answered : sent_values.keys())
        conflicts.forget(QString(), answered);
    sent_values.clear();
    save_answered = false;
    if (sent_edits)
        draw_form(edits);
    enable_form();
}

// The specification with this station's role titles in place of their
// placeholders. A title is pasted into the page's own form description: one
// holding an angle bracket could add or change controls, so it is left out.
QString bw_page_database::titled_spec(QString &titles)
{
    titles.clear();
    QStringList by_type;
    const bw_string source(spec_source);
    for (int type = 0; type < bw_page_rules::role_count; ++type) {
        const QLatin1String key(bw_page_rules::role_title_keys[type]);
        if (bw_refusal::holds_angle_bracket(db_settings.get_string(key)))
            db_settings.log_event(ls_warning,
                                  QStringLiteral("A role title holding an angle bracket was left out of the settings page: ")
                                      + key,
                                  le_editor);
        // A station without the title: the editor's own word for the role,
        // so no menu reads "s and above".
        const QString title = bw_page_rules::role_title(db_settings, source, type);
        by_type << title;
        titles += title + QLatin1Char('\n');
    }
    return bw_page_rules::with_role_titles(spec_source, by_type);
}

bw_page_database::s_form_place bw_page_database::place_on_form() const
{
    s_form_place place;
    place.scrolled = verticalScrollBar()->value();
    // The input holding the focus, or the one a part of which holds it:
    // each input lies on the form itself.
    QWidget *focused = QApplication::focusWidget();
    while (focused && focused->parentWidget() != form)
        focused = focused->parentWidget();
    if (focused && form) {
        place.focused = focused->objectName();
        if (const auto *line = qobject_cast<QLineEdit *>(focused))
            place.cursor = line->cursorPosition();
        else if (const auto *plain = qobject_cast<QPlainTextEdit *>(focused))
            place.cursor = plain->textCursor().position();
    }
    return place;
}

void bw_page_database::return_to_place(const s_form_place &place)
{
    // Its wrapped texts take their heights first: the form is as tall as it
    // will stand before the scroll bar is set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    verticalScrollBar()->setValue(place.scrolled);
    QWidget *input = place.focused.isEmpty() ? nullptr : find_input<QWidget>(place.focused);
    if (!input || !input->isEnabled())
        return;
    input->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        line->setCursorPosition(place.cursor);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(input)) {
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(qBound(0, place.cursor, plain->document()->characterCount() - 1));
        plain->setTextCursor(cursor);
    }
}

bool bw_page_database::held(const QString &name) const
{
    if (name.isEmpty())
        return false;
    const QStringList parts = name.split(QLatin1Char('.'));
    bw_string part = db_settings;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        part = bw_string(part.get_string(parts.at(i)));
    const QString &last = parts.last();
    return part.text.contains(QLatin1Char('<') + last + QLatin1Char('>'))
           && part.text.contains(QStringLiteral("</") + last + QLatin1Char('>'));
}

void bw_page_database::build_form()
{
    built_for_super_user = super_user;
    int row = 0;
    long long position = 0;
    for (int n = 0; n < max_controls; ++n) {
        const bw_string control(spec.get_from_list(position, QStringLiteral("control")));
        if (control.is_empty())
            break;
        if (!super_user && control.get_int(QStringLiteral("super_user_only"), 0) == 1)
            continue;
        const QString type = control.get_string(QStringLiteral("type"));
        const QString name = control.get_string(QStringLiteral("name"));
        const QString caption = control.get_string(QStringLiteral("display_name"));
        const auto place = [this](QWidget *input, int at) {
            input->setEnabled(false);
            grid->addWidget(input, at, 0, Qt::AlignTop);
        };
        const auto add_caption = [&]() {
            grid->addWidget(new_caption(form, caption), row, 0, 1, 4, Qt::AlignTop);
        };
        // A setting goes into tagged text: one holding an angle bracket is
        // refused beside its field as it is typed, as on every page.
        const QString refusal = spec.get_string(QStringLiteral("db_settings_angle_bracket_note"));
        const auto refused_when_marked = [this, refusal](QWidget *input) {
            if (auto *line = qobject_cast<QLineEdit *>(input))
                connect(line, &QLineEdit::textChanged, this,
                        [line, refusal](const QString &text) { bw_refusal::check(line, text, refusal); });
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(input))
                connect(plain, &QPlainTextEdit::textChanged, this,
                        [plain, refusal] { bw_refusal::check(plain, plain->toPlainText(), refusal); });
        };
        int last = row;

        if (type == QLatin1String("title")) {
            QLabel *title = new_caption(form, caption);
            title->setFont(bw_font::resized(title->font(), title_size_increase));
            grid->addWidget(title, row, 0, 1, 4, Qt::AlignBottom);
            grid->setRowMinimumHeight(row, title_row_height);
            row += 1;
            continue;
        } else if (type == QLatin1String("description")) {
            add_caption();
            auto *edit = new QPlainTextEdit(form);
            edit->setObjectName(name);
            edit->setMaximumHeight(long_text_height);
            refused_when_marked(edit);
            place(edit, last = row + 1);
        } else if (type == QLatin1String("line")) {
            add_caption();
            auto *edit = new QLineEdit(form);
            edit->setObjectName(name);
            refused_when_marked(edit);
            place(edit, last = row + 1);
        } else if (type == QLatin1String("named_long")) {
            add_caption();
            auto *edit = new QLineEdit(form);
            edit->setObjectName(name);
            refused_when_marked(edit);
            place(edit, row + 1);
            auto *long_edit = new QPlainTextEdit(form);
            long_edit->setObjectName(name + long_suffix);
            long_edit->setMaximumHeight(long_text_height);
            refused_when_marked(long_edit);
            place(long_edit, last = row + 2);
        } else if (type == QLatin1String("menu")) {
            add_caption();
            auto *menu = new QComboBox(form);
            menu->setObjectName(name);
            place(menu, last = row + 1);
        } else if (type == QLatin1String("checkbox")) {
            add_caption();
            auto *box = new QCheckBox(caption, form);
            box->setObjectName(name);
            place(box, last = row + 1);
        } else if (type == QLatin1String("spin")) {
            add_caption();
            auto *spin = new QSpinBox(form);
            spin->setObjectName(name);
            spin->setMaximum(int(control.get_int(QStringLiteral("max"), 0)));
            spin->setMinimum(int(control.get_int(QStringLiteral("min"), 0)));
            bw_widget::follow_count(spin, control.get_string(QStringLiteral("suffix")));
            place(spin, last = row + 1);
        } else if (type == QLatin1String("colour")) {
            add_caption();
            auto *edit = new QLineEdit(form);
            edit->setObjectName(name);
            refused_when_marked(edit);
            place(edit, row + 1);
            auto *square = new bw_colour_square(this);
            square->setObjectName(name + square_suffix);
            auto *view = new QGraphicsView(square, form);
            view->setFixedHeight(square_height);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            grid->addWidget(view, last = row + 2, 0, Qt::AlignTop);
        } else if (type == QLatin1String("date")) {
            add_caption();
            auto *date = new QDateEdit(form);
            date->setObjectName(name);
            const QDate latest = bound(control.get_string(QStringLiteral("max")));
            if (latest.isValid())
                date->setMaximumDate(latest);
            const QDate earliest = bound(control.get_string(QStringLiteral("min")));
            if (earliest.isValid())
                date->setMinimumDate(earliest);
            bw_date_field(date);
            date->setCalendarPopup(true);
            place(date, last = row + 1);
        } else if (type == QLatin1String("save_button") && !save_button) {
            save_button = new QPushButton(caption, form);
            save_button->setFocusPolicy(Qt::NoFocus);
            connect(save_button, &QPushButton::clicked, this, &bw_page_database::save_button_slot);
            save_button->setEnabled(!read_only);
            // Under the button, what became of the last save it sent.
            save_status = new QLabel(form);
            save_status->setObjectName(QStringLiteral("save_status"));
            save_status->setTextFormat(Qt::PlainText);
            save_status->setWordWrap(true);
            auto *place_of_save = new QWidget(form);
            auto *column = new QVBoxLayout(place_of_save);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(save_button);
            column->addWidget(save_status);
            grid->addWidget(place_of_save, row, 0, Qt::AlignTop);
            show_save_state();
        }

        auto *help = new QLabel(control.get_string(QStringLiteral("description")), form);
        if (!name.isEmpty())
            help->setObjectName(help_prefix + name);
        help->setTextFormat(Qt::PlainText);
        help->setWordWrap(true);
        grid->addWidget(help, last, 2, Qt::AlignTop);
        row = last + 1;
    }
}

void bw_page_database::draw_form(const QHash<QString, QString> &edits)
{
    const QList<bw_string> all = controls();
    for (const bw_string &control : all)
        show_control(control, {});
    enable_form();

    // What the widgets show now, bounds and defaults applied, is what the
    // user has not changed.
    shown_values.clear();
    for (const bw_string &control : all)
        for (const s_form_value &shown : control_values(control))
            shown_values.insert(shown.setting, shown.value);
    // Edits the rights no longer let go are not laid over.
    if (!read_only)
        for (const bw_string &control : all) {
            const QString name = control.get_string(QStringLiteral("name"));
            if (edits.contains(name) || edits.contains(name + long_suffix))
                show_control(control, edits);
        }
    // A conflict is marked only where an edit still stands.
    draw_conflicts();
}

// The fields' own signals run: a text holding an angle bracket stands refused again.
void bw_page_database::show_control(const bw_string &control, const QHash<QString, QString> &edits)
{
    const QString type = control.get_string(QStringLiteral("type"));
    const QString name = control.get_string(QStringLiteral("name"));
    // A setting the station does not hold is shown as none, never as a
    // value of the form's own that the station would seem to hold.
    const bool holds = held(name);
    const auto value_of = [&](const QString &setting, bool *edited) {
        const auto edit = edits.constFind(setting);
        *edited = edit != edits.constEnd();
        return *edited ? edit.value() : db_settings.get_string(setting);
    };
    bool edited = false;
    const QString value = value_of(name, &edited);
    if (auto *help = find_input<QLabel>(help_prefix + name)) {
        const QString not_held = spec.get_string(QStringLiteral("setting_not_held"));
        const QString description = control.get_string(QStringLiteral("description"));
        help->setText(holds || not_held.isEmpty() ? description
                                                  : description + (description.isEmpty() ? QString() : QStringLiteral("\n"))
                                                        + not_held);
    }

    if (type == QLatin1String("line")) {
        if (auto *edit = find_input<QLineEdit>(name))
            edit->setText(value);
    } else if (type == QLatin1String("description")) {
        if (auto *edit = find_input<QPlainTextEdit>(name))
            edit->setPlainText(value);
    } else if (type == QLatin1String("named_long")) {
        if (auto *edit = find_input<QLineEdit>(name))
            edit->setText(value);
        if (auto *edit = find_input<QPlainTextEdit>(name + long_suffix)) {
            bool long_edited = false;
            edit->setPlainText(QString(value_of(name + long_suffix, &long_edited)).replace(stored_return, QStringLiteral("\n")));
        }
    } else if (type == QLatin1String("menu")) {
        if (auto *menu = find_input<QComboBox>(name)) {
            menu->clear();
            menu->addItems(control.get_string(QStringLiteral("options")).split(QLatin1Char('\n')));
            // No entry is chosen for the station: it says "not set", as a
            // number does.
            menu->setPlaceholderText(holds ? QString() : spec.get_string(QStringLiteral("setting_not_held_short")));
            menu->setCurrentIndex(holds || edited ? value.toInt() : -1);
        }
    } else if (type == QLatin1String("checkbox")) {
        if (auto *box = find_input<QCheckBox>(name))
            box->setChecked(value.toInt() == 1);
    } else if (type == QLatin1String("spin")) {
        if (auto *spin = find_input<QSpinBox>(name)) {
            // Its least number would read as the station's: it says "not set",
            // and what applies instead when the setting has a default.
            const QString fallback = control.get_string(QStringLiteral("default"));
            const QString not_held =
                fallback.isEmpty()
                    ? spec.get_string(QStringLiteral("setting_not_held_short"))
                    : spec.get_string(QStringLiteral("setting_default_applies"))
                          .replace(QStringLiteral("__default__"),
                                   fallback + control.get_string(QStringLiteral("suffix.many")));
            spin->setSpecialValueText(holds ? QString() : not_held);
            spin->setValue(holds || edited ? value.toInt() : spin->minimum());
        }
    } else if (type == QLatin1String("colour")) {
        const bw_string record(value);
        if (bw_colour_square *square = find_square(name + square_suffix)) {
            const QString colour = record.get_string(QStringLiteral("value"));
            if (!colour.isEmpty())
                square->set_colour(QColor(QLatin1Char('#') + colour));
            else if (!edited)
                square->setBackgroundBrush(QBrush());
        }
        if (auto *edit = find_input<QLineEdit>(name))
            edit->setText(record.get_string(QStringLiteral("label")));
    } else if (type == QLatin1String("date")) {
        if (auto *date = find_input<QDateEdit>(name)) {
            // Its earliest day would read as the station's: it says "not
            // set", as a number does.
            date->setSpecialValueText(holds ? QString() : spec.get_string(QStringLiteral("setting_not_held_short")));
            const QDate day = QDate::fromString(value.left(8), date_pattern);
            if (day.isValid())
                date->setDate(day);
            else if (!holds)
                date->setDate(date->minimumDate());
        }
    }
}

QHash<QString, QString> bw_page_database::unsaved_edits() const
{
    QHash<QString, QString> edits;
    for (const bw_string &control : controls())
        for (const s_form_value &current : control_values(control))
            if (current.value != shown_values.value(current.setting))
                edits.insert(current.setting, current.value);
    return edits;
}

QList<bw_string> bw_page_database::controls() const
{
    QList<bw_string> found;
    long long position = 0;
    for (int n = 0; n < max_controls; ++n) {
        bw_string control(spec.get_from_list(position, QStringLiteral("control")));
        if (control.is_empty())
            break;
        found << control;
    }
    return found;
}

// The form is open while the gate lets the user change settings at all,
// and holds a super user's controls while the user is one: as the rights
// stand now, not as they stood at the log-on.
void bw_page_database::take_own_rights()
{
    user_record = own_rights ? own_rights->own() : bw_string();
    read_only = !own_rights || !bw_page_rules::kind_refusal(asker(), bw_page_rules::gd_settings).isEmpty();
    if (own_rights)
        super_user = own_rights->type() == ut_super_user;
}

void bw_page_database::own_rights_changed()
{
    take_own_rights();
    // Edits the rights no longer let go show the station's values again, and
    // the user is told which and why.
    set_aside_refused();
    // A super user no longer, or one now: the form is built for what they are.
    if (form_built && built_for_super_user != super_user)
        show_settings(db_settings.text, super_user, true);
    enable_form();
}

bw_string bw_page_database::control_of(const QString &setting) const
{
    return bw_page_rules::settings_control(spec, setting);
}

bool bw_page_database::set_aside_refused()
{
    QHash<QString, QString> kept;
    QString why;
    QString captions;
    for (const bw_string &control : controls()) {
        bool refused = false;
        for (const s_form_value &current : control_values(control)) {
            if (current.value == shown_values.value(current.setting))
                continue;
            const QString refusal = bw_page_rules::gate_refusal(asker(), bw_page_rules::ga_change,
                                                                bw_page_rules::gd_settings, control, current.setting);
            if (refusal.isEmpty()) {
                kept.insert(current.setting, current.value);
                continue;
            }
            if (why.isEmpty())
                why = refusal;
            refused = true;
        }
        if (refused)
            captions += QLatin1Char('\n') + control.get_string(QStringLiteral("display_name"));
    }
    if (why.isEmpty())
        return false;
    draw_form(kept);
    emit msg_display(bw_page_rules::refusal_words(spec, why) + captions);
    return true;
}

// The form's inputs open or closed as the own rights stand, what they hold
// kept. A colour square the station never gave a colour takes none.
void bw_page_database::enable_form()
{
    const bool enable = !read_only;
    for (const bw_string &control : controls()) {
        const QString type = control.get_string(QStringLiteral("type"));
        const QString name = control.get_string(QStringLiteral("name"));
        if (type == QLatin1String("colour")) {
            if (bw_colour_square *square = find_square(name + square_suffix))
                square->editable = enable && !bw_string(db_settings.get_string(name)).is_empty();
        }
        QWidget *inputs[] = {find_input<QLineEdit>(name), find_input<QPlainTextEdit>(name),
                             find_input<QPlainTextEdit>(name + long_suffix), find_input<QComboBox>(name),
                             find_input<QCheckBox>(name), find_input<QSpinBox>(name), find_input<QDateEdit>(name)};
        for (QWidget *input : inputs)
            if (input)
                input->setEnabled(enable);
    }
    // A save waiting for its answer keeps the button down; one that will
    // get none gives it back, to be sent again when the user asks.
    if (save_button)
        save_button->setEnabled(enable && (!save_waiting() || save_unsure || save_kept));
    show_save_state();
}

void bw_page_database::save_button_slot()
{
    // Sent again only because the user asks: the station may hold it.
    if (save_unsure) {
        save_unsure = false;
        sent_values.clear();
    }
    check_for_save(false);
}

void bw_page_database::show_save_state()
{
    if (!save_status)
        return;
    const QString key = !save_waiting() ? QString()
                        : save_unsure   ? QStringLiteral("db_settings_save_lost")
                        : save_kept     ? QStringLiteral("db_settings_save_kept")
                                        : QStringLiteral("db_settings_save_waiting");
    save_status->setText(key.isEmpty() ? QString() : spec.get_string(key));
    save_status->setVisible(!key.isEmpty());
}
