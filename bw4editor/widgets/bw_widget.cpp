/*
 * Builds one form field from a tagged spec text and gives pages one way to fill, clear, lock and
 * hide it, whatever Qt control stands behind it. Initialize comes first: it keeps the spec and the
 * kind, and later calls choose their branch by that kind and read further keys from that spec.
 * Filling clears the field and then writes the new value. Date fields carry an event filter that
 * gathers the keys typed and turns them into a day when the typing ends. A few helpers fill or
 * share the entries of several menus at once.
 */
#include "bw4editor/widgets/bw_widget.h"

#include "bw4editor/widgets/bw_menu_model.h"

#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QBrush>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPointer>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidgetItem>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "bw4editor/widgets/bw_plain_tip.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "core/text/bw_date_formats.h"

namespace k = bw_widget_keys;

namespace {

// Stands for no date. A date edit without a min key of its own has it as minimum and shows it
// blank; clear and a value that does not read as a date both return to it. Where the spec gives a
// later minimum, Qt raises this day to that minimum.
const QDate cleared_date(1900, 1, 1);
const QColor cleared_colour(QStringLiteral("#ffffff"));

constexpr Qt::Alignment align_left = Qt::AlignVCenter | Qt::AlignLeading;
constexpr Qt::Alignment align_centre = Qt::AlignCenter;
constexpr Qt::ItemFlags tick_flags = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

// A date key of a date edit's spec: empty sets nothing, a short text is a
// number of days from today, a long one a "yyyyMMdd" date.
bool read_date_key(const bw_string &spec, const QString &key, QDate &date)
{
    const QString text = spec.get_string(key);
    if (text.isEmpty())
        return false;
    // The length alone tells the two forms apart: "-7" is a week ago and "0" is today, while
    // "20240315" is a date. A text of eight characters or more is read as a date, so an offset has
    // to stay shorter.
    if (text.length() < 8) {
        date = QDate::currentDate().addDays(spec.get_int(key));
        return true;
    }
    const QDate read = QDate::fromString(text, k::date_format);
    if (!read.isValid())
        return false;
    date = read;
    return true;
}

// The table settings the check list and the entry list share.
void set_list_look(QTableWidget *table, const QStringList &header_labels)
{
    table->setHorizontalHeaderLabels(header_labels);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filling code writes its cells by row number; a table that sorted itself could move a row
    // between the write of its first cell and its second.
    table->setSortingEnabled(false);
    table->setCornerButtonEnabled(false);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setMinimumHeight(bw_widget::table_minimum_height);
}

// The item belongs to nobody until setItem hands it to a table, which then deletes it along with
// the cell's content.
QTableWidgetItem *new_item(const QString &text, Qt::ItemFlags flags, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(flags);
    item->setTextAlignment(alignment);
    return item;
}

}  // namespace

namespace {
// The refused text lives on the edit itself, since typing may end before the owner asks, as when
// the focus leaves; bw_date_field_refused collects it later.
const char *const refused_date_property = "bw_refused_date";
const char *const told_day_property = "bw_told_day";  // the day shown as a refusal was told
// What a date field says under itself of a text it did not take.
QString date_refusal_note;

// The keys of a date field. Qt's own typing edits one part of the day at a
// time, takes nothing typed where the cursor merely stands and takes a
// separator as a jump to the next part, so a whole day typed over the field
// comes out as another day. Here whatever is typed shows as typed and is read
// when the typing ends (left, Return, a key that moves, a click, or a save
// that asks for it): as a whole day in the field's form, else, where one part
// of the day was chosen or the cursor stood in one (a click, Tab, Home, End),
// as the digits of that part typed over the day shown. A text that reads as
// neither is refused: the field shows its day again, says so in a note under
// itself until it is typed in, left or changed, and keeps the text refused
// for its owner.
class date_keys : public QObject
{
public:
    explicit date_keys(QDateEdit *edit) : QObject(edit), edit(edit), line(edit->findChild<QLineEdit *>()) {}

    // The typing read into the field's day; the text refused, or empty.
    QString end_typing()
    {
        if (!typing)
            return QString();
        // Both are reset before anything is shown or set, so an event that these steps raise and
        // that comes back here finds no typing left to read.
        typing = false;
        const QString typed = typed_text;
        typed_text.clear();
        QDate day;
        // Typing wiped out by Backspace means no date, but only in a field that can show one: with
        // a special text set, the minimum is the day that shows as empty.
        if (typed.trimmed().isEmpty() && !edit->specialValueText().isEmpty())
            day = edit->minimumDate();
        else
            day = QDate::fromString(typed.trimmed(), edit->displayFormat());
        // Suppose a form of yyyy-MM-dd, 2024-03-15 shown and the month chosen: a typed 7 is no
        // whole day, becomes 07 and reads as 2024-07-15. With the day chosen in 2024-02-15, a
        // typed 31 gives a day that does not exist and falls to the refusal below.
        if (!day.isValid())
            day = QDate::fromString(part_typed_over(typed.trimmed(), true), edit->displayFormat());
        // A day outside the range is refused here, as setDate would quietly move it to the nearest
        // end and the user would not see that another day was taken.
        if (!day.isValid() || day < edit->minimumDate() || day > edit->maximumDate()) {
            edit->setProperty(refused_date_property, typed);
            // The text shown goes back to the day the field holds.
            edit->setDateTime(edit->dateTime());
            edit->setProperty(told_day_property, edit->date());
            // The note is copied first because replace changes the string it is called on, and the
            // shared wording must keep its markers for the next refusal. The example is today,
            // written in the field's own form.
            bw_refusal::tell(edit, QString(date_refusal_note)
                                       .replace(QStringLiteral("__typed__"), typed)
                                       .replace(QStringLiteral("__example__"),
                                                QDate::currentDate().toString(edit->displayFormat())));
            return typed;
        }
        edit->setProperty(refused_date_property, QVariant());
        edit->setDate(day);
        // The same day again still shows as the field's form of it.
        edit->setDateTime(edit->dateTime());
        return QString();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != edit) {
            // An empty field's calendar opens at this month, not at the
            // cleared date's.
            if (event->type() == QEvent::Show && cleared())
                if (auto *calendar = qobject_cast<QCalendarWidget *>(watched))
                    calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress: return key(static_cast<QKeyEvent *>(event));
        case QEvent::ShortcutOverride:
            // A shortcut's key never reaches the field as a key: the act it
            // starts reads the day typed.
            if (!typing_key(static_cast<QKeyEvent *>(event)))
                end_typing();
            return false;
        case QEvent::FocusOut:
            end_typing();
            return false;
        case QEvent::MouseButtonPress:
            end_typing();
            // The calendar is looked for on a press rather than in the constructor, because
            // initialize turns the popup on after this object is made. The flag keeps later
            // presses from installing the filter again.
            if (edit->calendarPopup() && !watching_calendar)
                if (QCalendarWidget *calendar = edit->calendarWidget()) {
                    calendar->installEventFilter(this);
                    watching_calendar = true;
                }
            return false;
        default: return false;
        }
    }

private:
    QDateEdit *edit;
    // The field's text, found once: the field's children are gone by the
    // time its last events come here.
    QPointer<QLineEdit> line;
    // While this is set the text on screen is this object's, and the edit's own date is still the
    // day from before the typing.
    bool typing = false;
    bool watching_calendar = false;
    QString typed_text;
    // Where the typing began: the part of the day chosen (none when all of
    // the field was), and the day then shown.
    QDateTimeEdit::Section part = QDateTimeEdit::NoSection;
    QString shown_before;

    bool cleared() const
    {
        return !edit->specialValueText().isEmpty() && edit->date() == edit->minimumDate();
    }
    // The whole text chosen, or nothing shown: the typing goes over all of it.
    bool all_chosen() const
    {
        return cleared() || (line && line->hasSelectedText() && line->selectedText() == line->text());
    }
    // The chosen part's place in the field's form and its width; none
    // (-1) when all of the field was chosen.
    std::pair<qsizetype, qsizetype> part_place() const
    {
        // With a form of yyyy-MM-dd the month lies at 5 with a width of 2. A form that writes a
        // part in another way, such as a single d, does not contain the code; indexOf then gives
        // -1 as well, and part_typed_over takes it as no part.
        const QString code = part == QDateTimeEdit::YearSection    ? QStringLiteral("yyyy")
                             : part == QDateTimeEdit::MonthSection ? QStringLiteral("MM")
                             : part == QDateTimeEdit::DaySection   ? QStringLiteral("dd")
                                                                   : QString();
        return {code.isEmpty() ? -1 : edit->displayFormat().indexOf(code), code.size()};
    }
    // The day shown with the chosen part's digits typed over it, filled out
    // to the part's width when the typing is read; empty where the text is
    // no part's digits.
    QString part_typed_over(const QString &digits, bool whole) const
    {
        // An empty result makes the typing count as a whole day. Over the year of 2024-03-15, the
        // keys 2, 0, 2 and 5 show in place; a dash after them is one character too many for the
        // year, so from then on the line shows 2025- as typed and the rest of a day can follow.
        const auto [at, width] = part_place();
        if (at < 0 || digits.isEmpty() || digits.size() > width || shown_before.size() < at + width)
            return QString();
        for (const QChar c : digits)
            if (!c.isDigit())
                return QString();
        QString text = shown_before;
        return text.replace(at, width, whole ? digits.rightJustified(width, QLatin1Char('0')) : digits);
    }
    void show_typed()
    {
        if (line) {
            // Qt's spin box does not read the text while it is typed.
            const QSignalBlocker quiet(line);
            const QString over = part_typed_over(typed_text, false);
            line->setText(over.isEmpty() ? typed_text : over);
            // After the digit 1 typed over a month that begins at 5, the cursor stands at 6,
            // behind the typed digit and not at the end of the day.
            line->setCursorPosition(int(typed_text.size() + (over.isEmpty() ? 0 : part_place().first)));
        }
    }
    // Whether the key goes on with the typing (a character, a correction,
    // a modifier alone) rather than ending it.
    bool typing_key(const QKeyEvent *event) const
    {
        // Qt sends a shortcut override ahead of the key press, for a plain character as well, so
        // this must only judge the key and change nothing. Backspace and Delete carry a text that
        // does not print, so they are tested apart and count just while something is being typed.
        const int key = event->key();
        const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        const QString text = event->text();
        return (plain && !text.isEmpty() && text.at(0).isPrint())
               || (typing && plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete))
               || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
    }
    bool key(QKeyEvent *event)
    {
        const int key = event->key();
        const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        if ((key == Qt::Key_Home || key == Qt::Key_End) && event->modifiers() == Qt::NoModifier) {
            end_typing();
            // The typing has ended by now, so the part is chosen in the day just read. Home picks
            // the first part and End the last, and the digits typed next go over it.
            edit->setCurrentSectionIndex(key == Qt::Key_Home ? 0 : edit->sectionCount() - 1);
            edit->setSelectedSection(edit->currentSection());
            return true;
        }
        const QString text = event->text();
        const bool printable = plain && !text.isEmpty() && text.at(0).isPrint();
        if (printable) {
            if (!typing) {
                // What it said of the last typing goes as the next begins.
                bw_refusal::clear(edit);
                typed_text.clear();
                // Taken once, at the first key: the text that show_typed sets afterwards no longer
                // tells which part was chosen or what day stood there.
                part = all_chosen() ? QDateTimeEdit::NoSection : edit->currentSection();
                shown_before = line ? line->text() : edit->text();
            }
            typing = true;
            typed_text += text;
            show_typed();
            return true;
        }
        if (typing && plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
            // Backspace takes back the last key typed. Delete is taken without effect, since the
            // cursor stands behind the typing and Qt would cut into the rest of the day shown.
            if (key == Qt::Key_Backspace)
                typed_text.chop(1);
            show_typed();
            return true;
        }
        // Shift and the like alone change nothing; any other key ends the typing.
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
            return false;
        // The day is settled first and the key then goes on to Qt, so an arrow, Return or Tab
        // works on the day just read.
        end_typing();
        return false;
    }
};

date_keys *keys_of(const QDateEdit *edit)
{
    // date_keys has no Q_OBJECT, so qobject_cast cannot pick it out and a dynamic_cast has to. A
    // null edit counts as having no children and gives null.
    for (QObject *child : edit ? edit->children() : QObjectList())
        if (auto *keys = dynamic_cast<date_keys *>(child))
            return keys;
    return nullptr;
}

// A click anywhere but in the date field holding the focus ends its typing
// before the click acts: the pages' buttons take no focus, so the field
// would keep its typing while a save, a find or a menu read the day it
// held before.
class date_press_rule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *edit = qobject_cast<QDateEdit *>(QApplication::focusWidget());
        auto *pressed = qobject_cast<QWidget *>(watched);
        if (!edit || !pressed || pressed == edit || edit->isAncestorOf(pressed))
            return false;
        if (date_keys *keys = keys_of(edit))
            keys->end_typing();
        return false;
    }
};

void follow_presses()
{
    // One rule serves all date fields. It belongs to the application and is deleted with it; the
    // guarded pointer then turns null, so a new application would get a rule of its own.
    static QPointer<date_press_rule> rule;
    if (rule || !QCoreApplication::instance())
        return;
    rule = new date_press_rule(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(rule);
}
}  // namespace

void bw_date_field(QDateEdit *edit)
{
    if (!edit || keys_of(edit))
        return;
    edit->setDisplayFormat(bw_date_formats::day);
    edit->installEventFilter(new date_keys(edit));
    follow_presses();
    // Another day taken, from the calendar or a page showing another record,
    // ends what the field said of a text it did not take.
    QObject::connect(edit, &QDateEdit::dateChanged, edit, [edit] {
        // A page draws a day through the empty one: what counts is where it settles.
        QTimer::singleShot(0, edit, [edit] {
            // A page showing a record clears the date and then sets it, which can send two
            // changes. The checks run after that, when the field holds its final day: the same day
            // as at the refusal keeps the note, another one drops it.
            if (edit->date() != edit->property(told_day_property).toDate())
                bw_refusal::clear(edit);
        });
    });
}

void bw_date_field_set_refusal_note(const QString &note)
{
    date_refusal_note = note;
}

QString bw_date_field_end(QDateEdit *edit)
{
    // The answer is taken from the property and not from end_typing, so a text refused earlier,
    // when the focus left for instance, is still reported. A null edit, or one without date keys,
    // gives an empty text.
    date_keys *keys = keys_of(edit);
    if (keys)
        keys->end_typing();
    return bw_date_field_refused(edit);
}

QString bw_date_field_refused(QDateEdit *edit)
{
    if (!edit)
        return QString();
    // Reading it also forgets it: a second call gives an empty text, so one refusal is reported
    // once.
    const QString refused = edit->property(refused_date_property).toString();
    edit->setProperty(refused_date_property, QVariant());
    return refused;
}

bw_widget::bw_widget() = default;

void bw_widget::initialize(QWidget *parent, e_bww new_kind, const QString &spec_text)
{
    initialize(parent, new_kind, spec_text, QString());
}

void bw_widget::initialize(QWidget *parent, e_bww new_kind, const QString &spec_text,
                           const QString &name)
{
    // The spec is kept because clear, set and the history code look up keys in it long after the
    // control is made.
    spec = bw_string(spec_text);
    kind = new_kind;

    const bool visible = spec.get_int(k::initial_visible, 1) == 1;
    const bool disabled = spec.get_int(k::initial_disabled, 0) == 1;
    display_level = int(spec.get_int(k::display_level, 0));
    tagged = int(spec.get_int(k::tagged, 0));
    const QString label = spec.get_string(k::label);
    const QString tool_tip = spec.get_string(k::tool_tip);

    if (!label.isEmpty()) {
        caption = new QLabel(label, parent);
        caption->setVisible(visible);
    }

    QWidget *made = nullptr;
    bool may_disable = true;
    bool may_tip = true;

    switch (kind) {
    case bww_label: {
        text_label = new QLabel(spec.get_string(k::text_label), parent);
        if (spec.get_int(k::bold, 0) == 1) {
            QFont font = text_label->font();
            font.setWeight(QFont::Bold);
            text_label->setFont(font);
        }
        made = text_label;
        may_disable = false;
        may_tip = false;
        break;
    }
    case bww_group_box:
        group_box = new QGroupBox(spec.get_string(k::group_box_label), parent);
        group_box->setCheckable(spec.get_int(k::checkable, 1) == 1);
        group_box->setFlat(spec.get_int(k::flat, 1) == 1);
        made = group_box;
        break;
    case bww_line_edit: {
        line_edit = new QLineEdit(parent);
        const int max_length = int(spec.get_int(k::line_edit_max, 0));
        // A length of 0, or none in the spec, means the default limit, not an unlimited field.
        bw_refusal::limit(line_edit, max_length == 0 ? default_line_edit_max : max_length);
        switch (spec.get_int(k::mask, 0)) {
        case 1:
            line_edit->setEchoMode(QLineEdit::NoEcho);
            break;
        case 2:
            line_edit->setEchoMode(QLineEdit::Password);
            break;
        case 3:
            line_edit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
            break;
        default:
            line_edit->setEchoMode(QLineEdit::Normal);
            break;
        }
        made = line_edit;
        break;
    }
    case bww_text_edit:
        text_edit = new QTextEdit(parent);
        text_edit->setAcceptRichText(false);
        text_edit->setMinimumHeight(text_edit_minimum_height);
        made = text_edit;
        break;
    case bww_combo_box: {
        combo_box = new QComboBox(parent);
        // get_from_list moves the position on from one entry to the next, so it starts at 0 and
        // must be left alone between the calls. The first empty entry ends the list, even below
        // the limit.
        long long position = 0;
        for (int read = 0; read < max_combo_options; ++read) {
            const bw_string option(spec.get_from_list(position, k::opt));
            if (option.is_empty())
                break;
            combo_box->addItem(option.get_string(k::opt_name),
                               QVariant(option.get_string(k::opt_value)));
        }
        made = combo_box;
        break;
    }
    case bww_spin_box:
        spin_box = new QSpinBox(parent);
        // Without either key the range is 0 to 0. Where the minimum is above the maximum, the
        // minimum wins, since setMinimum comes second and Qt raises the maximum to meet it.
        spin_box->setMaximum(int(spec.get_int(k::max, 0)));
        spin_box->setMinimum(int(spec.get_int(k::min, 0)));
        // Comes after the range: a minimum of 5 lifts the first value to 5, and the suffix must be
        // chosen for the number shown.
        follow_count(spin_box, spec.get_string(k::suffix));
        made = spin_box;
        break;
    case bww_date_edit: {
        date_edit = new QDateEdit(parent);
        QDate date;
        if (read_date_key(spec, k::min, date)) {
            date_edit->setMinimumDate(date);
        } else {
            // A missing date is held as the cleared date and shown empty.
            date_edit->setMinimumDate(cleared_date);
            date_edit->setSpecialValueText(QStringLiteral(" "));
        }
        if (read_date_key(spec, k::max, date))
            date_edit->setMaximumDate(date);
        if (spec.get_string(k::initial).isEmpty())
            date_edit->setDate(QDate::currentDate());
        else if (read_date_key(spec, k::initial, date))
            date_edit->setDate(date);
        bw_date_field(date_edit);
        if (spec.get_int(k::show_pop_up, 1) == 1)
            date_edit->setCalendarPopup(true);
        made = date_edit;
        break;
    }
    case bww_time_edit: {
        time_edit = new QTimeEdit(parent);
        const QString format = spec.get_string(k::format);
        if (!format.isEmpty())
            time_edit->setDisplayFormat(format);
        made = time_edit;
        break;
    }
    case bww_check_box:
        check_box = new QCheckBox(spec.get_string(k::check_box_label), parent);
        made = check_box;
        break;
    case bww_radio_button:
        radio_button = new QRadioButton(spec.get_string(k::radio_label), parent);
        made = radio_button;
        break;
    case bww_check_list:
        build_check_list(parent);
        made = check_list;
        break;
    case bww_pass_category_table:
        build_pass_category_table(parent);
        made = pass_category_table;
        break;
    case bww_entry_list: {
        const int rows = int(spec.get_int(k::number_of_rows, default_entry_rows));
        entry_list = new QTableWidget(rows, 1, parent);
        set_list_look(entry_list, QStringList(spec.get_string(k::list_label)));
        for (int row = 0; row < entry_list->rowCount(); ++row)
            entry_list->setItem(row, 0, new QTableWidgetItem(QString()));
        made = entry_list;
        break;
    }
    case bww_push_button:
        push_button = new QPushButton(spec.get_string(k::button_label), parent);
        // A click leaves the focus in the field being edited, so a loss of focus cannot be relied
        // on to end a date's typing; date_press_rule does that.
        push_button->setFocusPolicy(Qt::NoFocus);
        made = push_button;
        break;
    case bww_history_table:
        build_history_table(parent);
        made = history_table;
        // The history has no values to lock, and disabling the table would stop the user from
        // scrolling it.
        may_disable = false;
        break;
    case bww_tab_widget:
        tab_widget = new QTabWidget(parent);
        made = tab_widget;
        may_tip = false;
        break;
    default:
        break;
    }

    if (!made)
        return;
    made->setObjectName(name);
    // The change history stays hidden until its owner asks for one.
    made->setVisible(visible && kind != bww_history_table);
    if (may_disable && disabled)
        made->setEnabled(false);
    if (may_tip && !tool_tip.isEmpty())
        made->setToolTip(tool_tip);
    // Here clear does the first fill: it puts in the spec's initial time, so an initial of 0830
    // starts at 08:30. With block_clear set it does nothing, and Qt's own starting time stays.
    if (kind == bww_time_edit)
        clear();
}

void bw_widget::build_check_list(QWidget *parent)
{
    check_list = new QTableWidget(0, 2, parent);
    // The hidden column holds the ids and the visible one the names with their ticks; the searches
    // by id in the other methods count on this order.
    check_list->setColumnHidden(0, true);
    set_list_look(check_list, {k::check_list_id_header, spec.get_string(k::list_label)});

    // Rows must exist before setItem can fill them, so the table is made as long as the longest
    // list allowed and cut to the rows read afterwards.
    check_list->setRowCount(max_check_list_options);
    long long position = 0;
    int rows = 0;
    for (; rows < max_check_list_options; ++rows) {
        const bw_string option(spec.get_from_list(position, k::opt));
        if (option.is_empty())
            break;
        check_list->setItem(rows, 0, new_item(option.get_string(k::opt_value), Qt::NoItemFlags,
                                              align_left));
        QTableWidgetItem *name = new_item(option.get_string(k::opt_name), tick_flags, align_left);
        const QString tip = option.get_string(k::opt_tooltip);
        if (!tip.isEmpty())
            name->setToolTip(tip);
        name->setCheckState(Qt::Unchecked);
        check_list->setItem(rows, 1, name);
    }
    check_list->setRowCount(rows);
    check_list->scrollToTop();
}

void bw_widget::build_pass_category_table(QWidget *parent)
{
    const QStringList headers = spec.get_string(k::header_labels).split(k::header_separator);
    pass_category_table = new bw_table_widget(pass_category_rows, pass_category_columns, parent,
                                              headers, tt_pass_categories,
                                              spec.get_string(k::pass_category_widths));
    pass_category_table->setColumnHidden(0, false);
    pass_category_table->setSortingEnabled(false);
    pass_category_table->setMinimumHeight(table_minimum_height);

    // The index is the column, here as in the array of items below and in set_pass_categories, so
    // a new or moved column has to change in all three places.
    const QString tips[pass_category_columns] = {
        spec.get_string(k::row_label_tooltip),
        spec.get_string(k::colour_tooltip),
        spec.get_string(k::name_tooltip),
        spec.get_string(k::retake_tooltip),
        spec.get_string(k::time_tooltip),
        spec.get_string(k::period_tooltip),
        spec.get_string(k::override_tooltip),
        spec.get_string(k::passwords_tooltip),
        spec.get_string(k::explanation_tooltip),
    };

    long long position = 0;
    for (int row = 0; row < pass_category_rows; ++row) {
        const bw_string option(spec.get_from_list(position, k::opt));
        if (option.is_empty())
            break;
        // The third item keeps Qt's default flags and so can be typed in; the four tick columns
        // can be ticked, and the other cells are just enabled.
        QTableWidgetItem *items[pass_category_columns] = {
            new_item(option.get_string(k::opt_row_label), tick_flags, align_left),
            new_item(QString(), Qt::ItemIsEnabled, align_left),
            new QTableWidgetItem(QString()),
            new_item(QString(), Qt::ItemIsEnabled, align_centre),
            new_item(QString(), Qt::ItemIsEnabled, align_centre),
            new_item(QString(), Qt::ItemIsEnabled, align_centre),
            new_item(QString(), tick_flags, align_centre),
            new_item(QString(), tick_flags, align_centre),
            new_item(QString(), tick_flags, align_centre),
        };
        items[2]->setTextAlignment(align_centre);
        for (int column : {0, 6, 7, 8})
            items[column]->setCheckState(Qt::Unchecked);
        for (int column = 0; column < pass_category_columns; ++column) {
            if (!tips[column].isEmpty())
                items[column]->setToolTip(tips[column]);
            pass_category_table->setItem(row, column, items[column]);
        }
    }
    pass_category_table->scrollToTop();
}

void bw_widget::build_history_table(QWidget *parent)
{
    history_table = new QTableWidget(0, 3, parent);
    history_table->setFocusPolicy(Qt::NoFocus);
    history_table->setHorizontalHeaderLabels(spec.get_string(k::columns).split(QLatin1Char(',')));
    history_table->horizontalHeader()->setStretchLastSection(true);
    history_table->verticalHeader()->show();
    history_table->setAlternatingRowColors(true);
    history_table->setSortingEnabled(false);
    history_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    history_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    history_table->setCornerButtonEnabled(false);
    history_table->setShowGrid(false);
    history_table->setWordWrap(true);
    history_table->setMinimumHeight(table_minimum_height);
    history_table->setColumnWidth(0, 220);
    history_table->setColumnWidth(1, 200);

    long long position = 0;
    // Fills the names that tag_display_name looks up by field code. Names that pages add later
    // through name_history_field do not replace these.
    for (int read = 0; read < max_history_tags; ++read) {
        const bw_string entry(spec.get_from_list(position, k::tag));
        if (entry.is_empty())
            break;
        tag_names.insert(entry.get_string(k::tag_code), entry.get_string(k::tag_name));
    }
}

QWidget *bw_widget::control() const
{
    switch (kind) {
    case bww_label:
        return text_label;
    case bww_group_box:
        return group_box;
    case bww_line_edit:
        return line_edit;
    case bww_text_edit:
        return text_edit;
    case bww_combo_box:
        return combo_box;
    case bww_spin_box:
        return spin_box;
    case bww_date_edit:
        return date_edit;
    case bww_time_edit:
        return time_edit;
    case bww_check_box:
        return check_box;
    case bww_radio_button:
        return radio_button;
    case bww_check_list:
        return check_list;
    case bww_pass_category_table:
        return pass_category_table;
    case bww_entry_list:
        return entry_list;
    case bww_push_button:
        return push_button;
    case bww_history_table:
        return history_table;
    case bww_tab_widget:
        return tab_widget;
    default:
        return nullptr;
    }
}

// "hhmm": both halves must read and make a time of day, else the time stays.
QTime bw_widget::initial_time(const QString &value, const QTime &otherwise) const
{
    // Of 093015 only the first four digits count and give 09:30. 2460 reads as two numbers but is
    // no time of day, so the given time comes back, as it does for a text shorter than four
    // characters.
    if (value.length() < 4)
        return otherwise;
    bool hours_read = false;
    bool minutes_read = false;
    const int hours = value.mid(0, 2).toInt(&hours_read, 10);
    const int minutes = value.mid(2, 2).toInt(&minutes_read, 10);
    if (!hours_read || !minutes_read)
        return otherwise;
    const QTime time(hours, minutes, 0, 0);
    return time.isValid() ? time : otherwise;
}

void bw_widget::clear()
{
    // set calls this too, so with block_clear a check list keeps its earlier ticks when new ones
    // are set. The comparison relies on the order of the kinds: the tab widget and whatever
    // follows it are not cleared.
    if (spec.get_int(k::block_clear, 0) == 1 || kind >= bww_tab_widget)
        return;
    switch (kind) {
    case bww_label:
        if (text_label)
            text_label->clear();
        break;
    case bww_line_edit:
        if (line_edit)
            line_edit->clear();
        break;
    case bww_text_edit:
        if (text_edit)
            text_edit->clear();
        break;
    case bww_combo_box:
        if (combo_box)
            combo_box->setCurrentIndex(-1);
        break;
    case bww_spin_box:
        // A spin box with a minimum above 0 ends at that minimum, since Qt keeps the value in
        // range.
        if (spin_box)
            spin_box->setValue(0);
        break;
    case bww_date_edit:
        if (date_edit)
            date_edit->setDate(cleared_date);
        break;
    case bww_time_edit:
        if (time_edit)
            time_edit->setTime(initial_time(spec.get_string(k::initial), time_edit->time()));
        break;
    case bww_check_box:
        if (check_box)
            check_box->setChecked(false);
        break;
    case bww_radio_button:
        // Clearing checks this button. Among exclusive buttons of one parent the one cleared last
        // ends up checked, so the order in which a page clears them matters.
        if (radio_button)
            radio_button->setChecked(true);
        break;
    case bww_check_list:
        if (check_list) {
            for (int row = 0; row < check_list->rowCount(); ++row) {
                if (QTableWidgetItem *item = check_list->item(row, 1))
                    item->setCheckState(Qt::Unchecked);
            }
        }
        break;
    case bww_pass_category_table:
        if (pass_category_table) {
            // Only the tick, the colour and the name are reset; the retake columns keep their
            // content until set_pass_categories writes them anew.
            for (int row = 0; row < pass_category_table->rowCount(); ++row) {
                if (QTableWidgetItem *item = pass_category_table->item(row, 0))
                    item->setCheckState(Qt::Unchecked);
                if (QTableWidgetItem *item = pass_category_table->item(row, 1))
                    item->setBackground(QBrush(cleared_colour));
                if (QTableWidgetItem *item = pass_category_table->item(row, 2))
                    item->setText(QString());
            }
        }
        break;
    case bww_entry_list:
        if (entry_list)
            entry_list->clearContents();
        break;
    case bww_history_table:
        if (history_table)
            history_table->clearContents();
        break;
    default:
        break;
    }
}

// This form suits the fields that take a single value. An entry list needs the one with a count,
// as the 0 passed on here would leave it without rows.
void bw_widget::set(const QString &separator, const QString &value)
{
    set(separator, value, QString(), 0);
}

void bw_widget::set(const QString &separator, const QString &value, const QString &list_tag)
{
    set(separator, value, list_tag, 0);
}

void bw_widget::set(const QString &separator, const QString &value, const QString &list_tag,
                    int count)
{
    // Unless the spec blocks it, clearing first means a value that is not found or does not read
    // does not leave the last record's value standing. The check list code below counts on it, as
    // it only adds ticks.
    clear();
    const bool one = value == QLatin1String("1");
    switch (kind) {
    case bww_label:
        if (text_label)
            text_label->setText(value + spec.get_count_string(k::suffix, value.toLongLong()));
        break;
    case bww_group_box:
        if (group_box)
            group_box->setChecked(one);
        break;
    case bww_line_edit:
        if (line_edit)
            line_edit->setText(value);
        break;
    case bww_text_edit:
        if (text_edit)
            text_edit->setPlainText(value);
        break;
    case bww_combo_box:
        if (combo_box) {
            // Compared as text: entries an owner added with other data types
            // still match, and entries without data never do.
            int found = -1;
            for (int index = 0; index < combo_box->count() && found < 0; ++index) {
                const QVariant data = combo_box->itemData(index, Qt::UserRole);
                if (data.isValid() && data.toString() == value)
                    found = index;
            }
            combo_box->setCurrentIndex(found);
        }
        break;
    case bww_spin_box:
        if (spin_box) {
            bool ok = false;
            const int number = value.toInt(&ok, 10);
            // A text that is no number, or one too large for an int such as 3000000000, becomes 0;
            // Qt then moves a number outside the range into it.
            spin_box->setValue(ok ? number : 0);
        }
        break;
    case bww_date_edit:
        if (date_edit) {
            // The first eight characters are the date, so 20240315143000 gives 15 March 2024 and
            // its time of day is ignored.
            const QDate date = QDate::fromString(value.left(8), k::date_format);
            date_edit->setDate(date.isValid() ? date : cleared_date);
        }
        break;
    case bww_time_edit:
        if (time_edit)
            time_edit->setTime(initial_time(value, time_edit->time()));
        break;
    case bww_check_box:
        if (check_box)
            check_box->setChecked(one);
        break;
    case bww_radio_button:
        if (radio_button) {
            // A checked radio button refuses to uncheck itself while it is
            // exclusive, and the clearing has just checked it.
            const bool exclusive = radio_button->autoExclusive();
            if (!one)
                radio_button->setAutoExclusive(false);
            radio_button->setChecked(one);
            // Put back at once, or the button would no longer take part in its group's one choice.
            radio_button->setAutoExclusive(exclusive);
        }
        break;
    case bww_check_list:
        if (check_list) {
            const bw_string record(value);
            // Two shapes of value come here. With check_for_tags each row's id is looked up in the
            // record and a number other than 0 ticks the row; otherwise list_tag names a repeated
            // entry, and each entry names one row to tick.
            if (list_tag == k::check_for_tags) {
                for (int row = 0; row < check_list->rowCount(); ++row) {
                    QTableWidgetItem *id = check_list->item(row, 0);
                    QTableWidgetItem *tick = check_list->item(row, 1);
                    if (id && tick && record.get_int(id->text()) != 0)
                        tick->setCheckState(Qt::Checked);
                }
                break;
            }
            long long position = 0;
            for (int read = 0; read < max_ticks; ++read) {
                const QString wanted = record.get_from_list(position, list_tag);
                if (wanted.isEmpty())
                    break;
                int found = -1;
                // The ids are searched through before the names, so an entry may be either, and
                // where a text is one row's id and another's name, the id wins.
                for (int column = 0; column < check_list->columnCount() && found < 0; ++column) {
                    for (int row = 0; row < check_list->rowCount(); ++row) {
                        const QTableWidgetItem *item = check_list->item(row, column);
                        if (item && item->text() == wanted) {
                            found = row;
                            break;
                        }
                    }
                }
                if (found < 0)
                    continue;
                if (QTableWidgetItem *tick = check_list->item(found, 1))
                    tick->setCheckState(Qt::Checked);
            }
        }
        break;
    case bww_pass_category_table:
        set_pass_categories(value);
        break;
    case bww_entry_list:
        set_entries(value, list_tag, count);
        break;
    case bww_history_table:
        set_history(separator, value, list_tag, count);
        break;
    default:
        break;
    }
}

void bw_widget::set_pass_categories(const QString &value)
{
    if (!pass_category_table)
        return;
    bw_table_widget *table = pass_category_table;
    const bw_string record(value);
    for (int row = 0; row < pass_category_rows && row < table->rowCount(); ++row) {
        // Rows count from 0 and the levels in the record from 1, so row 0 reads the level numbered
        // 1.
        const bw_string level(record.get_string(k::pass_level + QString::number(row + 1)));
        const int access = int(level.get_int(k::retake_access, 0));

        if (QTableWidgetItem *item = table->item(row, 0))
            item->setCheckState(level.get_int(k::pass) == 1 ? Qt::Checked : Qt::Unchecked);

        if (QTableWidgetItem *item = table->item(row, 1)) {
            // The level holds a colour's code, not the colour: the code is looked up in
            // settings_record, which must be filled by then, and gives the digits without the
            // leading #. A code not found there leaves the background as it was.
            const QString colour = settings_record.get_string(
                k::settings_colour + level.get_string(k::colour) + QLatin1Char('.')
                + k::settings_colour_value);
            if (!colour.isEmpty())
                item->setBackground(QBrush(QColor(QLatin1Char('#') + colour)));
        }

        if (QTableWidgetItem *item = table->item(row, 2))
            item->setText(level.get_string(k::result_description));

        if (QTableWidgetItem *item = table->item(row, 3)) {
            if (access == 0)
                item->setText(spec.get_string(k::retake_yes));
            else if (access == 1)
                item->setText(spec.get_string(k::retake_no));
            else if (access == 2)
                item->setText(spec.get_string(k::retake_time));
        }

        const QString dash = spec.get_string(k::retake_time_dash);
        if (QTableWidgetItem *item = table->item(row, 4)) {
            // Number and period mean something for access 2 alone; otherwise both cells show the
            // dash and are greyed by losing their flags.
            item->setFlags(access == 2 ? Qt::ItemIsEnabled : Qt::NoItemFlags);
            item->setText(access == 2 ? level.get_string(k::retake_time_number) : dash);
        }

        if (QTableWidgetItem *item = table->item(row, 5)) {
            if (access == 2) {
                item->setFlags(Qt::ItemIsEnabled);
                // A level without a period counts as days; a number outside 1 to 4 shows the error
                // text.
                switch (level.get_int(k::retake_time_period, 1)) {
                case 1:
                    item->setText(spec.get_string(k::retake_days));
                    break;
                case 2:
                    item->setText(spec.get_string(k::retake_weeks));
                    break;
                case 3:
                    item->setText(spec.get_string(k::retake_months));
                    break;
                case 4:
                    item->setText(spec.get_string(k::retake_years));
                    break;
                default:
                    item->setText(k::retake_period_error);
                    break;
                }
            } else {
                item->setFlags(Qt::NoItemFlags);
                item->setText(dash);
            }
        }

        // Kept for the two columns after it. With access 1 and the override set, all three boxes
        // can be ticked; with access 0 none can, though each still shows the state the record
        // holds.
        bool overridden = false;
        if (QTableWidgetItem *item = table->item(row, 6)) {
            item->setFlags(access == 0 ? Qt::NoItemFlags : tick_flags);
            item->setCheckState(level.get_int(k::retake_override) == 1 ? Qt::Checked
                                                                       : Qt::Unchecked);
            overridden = item->checkState() == Qt::Checked;
        }

        // The password and explanation boxes only mean something once the
        // verification is overridden for a row that allows retakes.
        const Qt::ItemFlags follow = overridden && access != 0 ? tick_flags : Qt::NoItemFlags;
        if (QTableWidgetItem *item = table->item(row, 7)) {
            item->setFlags(follow);
            item->setCheckState(level.get_int(k::retake_block_password) == 1 ? Qt::Checked
                                                                             : Qt::Unchecked);
        }
        if (QTableWidgetItem *item = table->item(row, 8)) {
            item->setFlags(follow);
            item->setCheckState(level.get_int(k::retake_demand_explanation) == 1
                                    ? Qt::Checked
                                    : Qt::Unchecked);
        }
    }
}

void bw_widget::set_entries(const QString &value, const QString &list_tag, int count)
{
    if (!entry_list)
        return;
    QStringList texts;
    const bw_string record(value);
    long long position = 0;
    while (texts.size() < count) {
        const QString text = record.get_from_list(position, list_tag);
        if (text.isEmpty())
            break;
        texts.append(text);
    }
    std::sort(texts.begin(), texts.end());

    entry_list->clearContents();
    // The count sets the number of rows, not the texts found: 3 texts and a count of 10 give 3
    // filled rows and 7 blank ones. The new items carry Qt's default flags, so a list that was
    // locked has to be locked again after this.
    entry_list->setRowCount(count);
    entry_list->scrollToTop();
    for (int row = 0; row < count; ++row)
        entry_list->setItem(row, 0, new QTableWidgetItem(row < texts.size() ? texts.at(row)
                                                                            : QString()));
}

void bw_widget::follow_count(QSpinBox *spin, const QString &suffix)
{
    if (!spin)
        return;
    // The spec hands over the inside of the suffix, so it is wrapped in its tag again for
    // get_count_string to find it.
    const bw_string forms(QStringLiteral("<suffix>") + suffix + QStringLiteral("</suffix>"));
    spin->setSuffix(forms.get_count_string(k::suffix, spin->value()));
    if (!suffix.contains(QLatin1String("<one>")) && !suffix.contains(QLatin1String("<many>")))
        return;
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [spin, forms](int value) {
        spin->setSuffix(forms.get_count_string(k::suffix, value));
    });
}

void bw_widget::name_history_field(const QString &code, const QString &caption)
{
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    // The first name given to a code stays: those from the spec come in at initialize, and a
    // caption from a page fills just the gaps. "Score:" is stored as "Score".
    if (!code.isEmpty() && !name.isEmpty() && !tag_names.contains(code))
        tag_names.insert(code, name);
}

void bw_widget::name_history_field(const QString &code, const bw_widget &row)
{
    name_history_field(code, row.shown_caption());
}

QString bw_widget::shown_caption() const
{
    QString words;
    if (caption)
        words = caption->text();
    if (words.trimmed().isEmpty() && check_box)
        words = check_box->text();
    if (words.trimmed().isEmpty() && radio_button)
        words = radio_button->text();
    if (words.trimmed().isEmpty() && group_box)
        words = group_box->title();
    words = words.trimmed();
    if (words.endsWith(QLatin1Char(':')))
        words.chop(1);
    return words;
}

QString bw_widget::tag_display_name(const QString &code) const
{
    // A field without a name of its own shows its parent's, or its grandparent's.
    QString path = code;
    // For a code a.b.c the lookups go a.b.c, a.b and a. A code without a dot is not shortened, as
    // left with -1 returns the whole text, and the same lookup just repeats.
    for (int tries = 0; tries < 3; ++tries) {
        const QString name = tag_names.value(path);
        if (!name.isEmpty())
            return name;
        path = path.left(path.lastIndexOf(QLatin1Char('.')));
    }
    return code;
}

void bw_widget::set_history(const QString &separator, const QString &value,
                            const QString &list_tag, int count)
{
    if (!history_table)
        return;
    // A separator is expected after each record, the last included, so the split leaves one piece
    // too many: two records give three pieces. An empty value gives one piece, and removing it
    // leaves the empty list handled below.
    QStringList records = value.split(separator);
    records.removeLast();

    history_table->clearContents();
    history_table->setRowCount(int(records.size()));
    history_table->scrollToTop();
    if (records.isEmpty()) {
        // With no change to show, one made-up record goes through the same loop. Its message takes
        // the place of a field code and is shown as it stands unless a name is known for it; it
        // has no date, so that cell stays blank.
        bw_string stand_in;
        stand_in.set(k::in_username, k::no_change_user);
        stand_in.set(k::tag, spec.get_string(k::no_change_data_message));
        records.append(stand_in.text);
        history_table->setRowCount(1);
    }

    const int rows = int(records.size());
    for (int row = 0; row < rows; ++row) {
        // Read from the end, so the last record in the value stands in the top row: of three, row
        // 0 shows the one at index 2.
        const bw_string change(records.at(rows - 1 - row));

        // For a history, list_tag is no tag: a text given there is shown as the user in all rows,
        // and the names in the records are left out.
        QString who = list_tag;
        if (who.isEmpty())
            who = change.get_string(k::in_first_name) + QLatin1Char(' ')
                  + change.get_string(k::in_last_name) + QStringLiteral(" (")
                  + change.get_string(k::in_username) + QLatin1Char(')');
        QTableWidgetItem *user = new_item(who, Qt::ItemIsEnabled, align_centre);
        // count is a switch here, not a number of rows: this one value puts the user's id into the
        // tip.
        if (count == history_show_user_ids)
            user->setToolTip(bw_plain_tip::of(change.get_string(k::in_id)));
        history_table->setItem(row, 0, user);

        const QDateTime when =
            QDateTime::fromString(change.get_string(k::change_date), k::change_date_format);
        auto *date = new QTableWidgetItem(when.isValid() ? when.toString(date_time_format)
                                                         : QString());
        date->setFlags(Qt::ItemIsEnabled);
        history_table->setItem(row, 1, date);

        QStringList names;
        long long position = 0;
        for (int read = 0; read < max_tags_per_change; ++read) {
            const QString code = change.get_from_list(position, k::tag);
            if (code.isEmpty())
                break;
            names.append(tag_display_name(code));
        }
        auto *fields = new QTableWidgetItem(names.join(QStringLiteral(", ")));
        fields->setFlags(Qt::ItemIsEnabled);
        history_table->setItem(row, 2, fields);
    }
}

void bw_widget::populate_pairs(const QList<std::pair<QString, QString>> &pairs, bool quietly)
{
    if (kind != bww_check_list || !check_list)
        return;
    check_list->clearContents();
    check_list->setRowCount(int(pairs.size()));
    check_list->scrollToTop();
    {
        // The table's change signals start from its model, so blocking that keeps an owner's slot
        // from running for each row; with null nothing is blocked. The rows were set before, while
        // the view could still hear of them.
        const QSignalBlocker quiet(quietly ? check_list->model() : nullptr);
        for (int row = 0; row < pairs.size(); ++row) {
            auto *id = new QTableWidgetItem(pairs.at(row).first);
            id->setFlags(Qt::NoItemFlags);
            check_list->setItem(row, 0, id);
            auto *name = new QTableWidgetItem(pairs.at(row).second);
            name->setCheckState(Qt::Unchecked);
            name->setFlags(tick_flags);
            check_list->setItem(row, 1, name);
        }
    }
    // With the model blocked the view has not heard of the new items, so it has to be told to
    // paint.
    check_list->viewport()->update();
}

void bw_widget::item_name_change(const QString &id, const QString &name)
{
    if (kind == bww_combo_box && combo_box) {
        for (int index = 0; index < combo_box->count(); ++index) {
            const QVariant data = combo_box->itemData(index, Qt::UserRole);
            if (data.isValid() && data.toString() == id) {
                combo_box->setItemText(index, name);
                return;
            }
        }
    } else if (kind == bww_check_list && check_list) {
        for (int row = 0; row < check_list->rowCount(); ++row) {
            const QTableWidgetItem *item = check_list->item(row, 0);
            QTableWidgetItem *named = check_list->item(row, 1);
            if (item && named && item->text() == id) {
                named->setText(name);
                return;
            }
        }
    }
}

QString bw_widget::row_name(const QString &id) const
{
    for (int row = 0; kind == bww_check_list && check_list && row < check_list->rowCount(); ++row) {
        const QTableWidgetItem *item = check_list->item(row, 0);
        const QTableWidgetItem *name = check_list->item(row, 1);
        // A null result means that no row has this id, so a row whose name is empty must answer
        // with an empty text that is not null.
        if (item && name && item->text() == id)
            return name->text().isNull() ? QStringLiteral("") : name->text();
    }
    return QString();
}

void bw_widget::add_item(const QString &id, const QString &record)
{
    if (kind != bww_combo_box || !combo_box || record.isEmpty())
        return;
    combo_box->addItem(bw_string(record).get_string(k::opt_name), QVariant(id));
}

void bw_widget::append_items(const QList<std::pair<QString, QString>> &pairs)
{
    if (kind != bww_combo_box || !combo_box || pairs.isEmpty())
        return;
    auto *model = qobject_cast<QStandardItemModel *>(combo_box->model());
    if (!model) {
        for (const auto &[id, name] : pairs)
            combo_box->addItem(name, id);
        return;
    }
    // The items the menu's own addItem makes, handed over in one insert.
    QList<QStandardItem *> items;
    items.reserve(pairs.size());
    for (const auto &[id, name] : pairs) {
        auto *item = new QStandardItem(name);
        item->setData(id, Qt::UserRole);
        items.append(item);
    }
    // One insert sends one change signal to the menu, where a long list added entry by entry would
    // send one for each. The model owns the items from here on.
    model->invisibleRootItem()->appendRows(items);
}

void bw_widget::keeping_choices(const QList<bw_widget *> &rows, const std::function<void()> &fill)
{
    // The data is kept and not the index, because fill may move the entries: a choice of 17 at
    // index 2 is found again at index 5. fill must not delete the menus, whose plain pointers are
    // used afterwards, and rows must hold no null.
    QList<std::pair<QComboBox *, QVariant>> chosen;
    for (bw_widget *row : rows)
        if (row->combo_box)
            chosen.append({row->combo_box, row->combo_box->currentData()});
    fill();
    // A menu with nothing chosen before, or whose entry is gone after fill, stays as fill left it.
    for (const auto &[combo, data] : std::as_const(chosen))
        if (const int index = combo->findData(data); data.isValid() && index >= 0)
            combo->setCurrentIndex(index);
}

void bw_widget::share_items(const QList<bw_widget *> &rows, const bw_name_list &pairs)
{
    QList<QComboBox *> menus;
    for (bw_widget *row : rows)
        if (row && row->kind == bww_combo_box && row->combo_box)
            menus << row->combo_box;
    if (menus.isEmpty())
        return;
    // Owned by the first menu. A menu that owns the entries it leaves hands
    // them to another menu still showing them, if any, or drops them.
    auto *model = new bw_menu_model(pairs, menus.first());
    for (QComboBox *menu : std::as_const(menus)) {
        QAbstractItemModel *old = menu->model();
        // setModel deletes the old model when the menu leaving it is its parent. Another menu in
        // the same window still on that model would lose its entries, so that menu becomes the
        // parent before setModel runs.
        if (old->parent() == menu)
            for (QComboBox *other : menu->window()->findChildren<QComboBox *>())
                if (other != menu && other->model() == old) {
                    old->setParent(other);
                    break;
                }
        menu->setModel(model);
    }
}

void bw_widget::show_just_these_options(const QString &options, const QString &rights,
                                        e_user_type type)
{
    if (kind != bww_check_list || !check_list)
        return;
    const bw_string offered(options);
    const bw_string granted(rights);
    for (int row = 0; row < check_list->rowCount(); ++row) {
        const QTableWidgetItem *item = check_list->item(row, 0);
        if (!item)
            continue;
        // A row is hidden when its option is not offered. Otherwise it shows for a super user or
        // an empty set of rights, and for others only when the level needed equals the one
        // granted: 2 needed and 3 granted hides it. Hiding leaves the tick as it was.
        const QString id = item->text();
        if (offered.get_int(id) == 0)
            check_list->setRowHidden(row, true);
        else if (granted.is_empty() || type == ut_super_user)
            check_list->setRowHidden(row, false);
        else
            check_list->setRowHidden(row, offered.get_int(id + k::option_needed)
                                              != granted.get_int(id));
    }
}

void bw_widget::show_as_find_field()
{
    if (!line_edit)
        return;
    // A small picture, drawn once at the left: a sheet's background picture
    // is read again for every field that names it.
    QString folder = bw_string::program_folder();
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslash
    // put before a quote would be doubled too and the quote would end the path.
    folder.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    line_edit->setStyleSheet(QStringLiteral("QLineEdit { background-image: url(\"%1/resources/search.png\");"
                                            " background-repeat: no-repeat; background-position: left center;"
                                            " padding-left: 18px; }")
                                 .arg(folder));
}

void bw_widget::disable(bool disabled)
{
    if (caption)
        caption->setEnabled(!disabled);
    switch (kind) {
    case bww_check_list:
        // The list stays enabled so it still scrolls; only its ticks lock.
        if (check_list) {
            // A lock changes no tick: the rows' flags change quietly, not as
            // thousands of cell changes to the list's slot, and the list is
            // painted once.
            const Qt::ItemFlags flags = disabled ? Qt::NoItemFlags : tick_flags;
            const QSignalBlocker quiet(check_list->model());
            for (int row = 0; row < check_list->rowCount(); ++row) {
                if (QTableWidgetItem *item = check_list->item(row, 1); item && item->flags() != flags)
                    item->setFlags(flags);
            }
            check_list->viewport()->update();
        }
        break;
    case bww_entry_list:
        if (entry_list) {
            // As with the check list, the table itself stays enabled and scrolls; only its cells
            // lose or regain typing.
            for (int row = 0; row < entry_list->rowCount(); ++row) {
                if (QTableWidgetItem *item = entry_list->item(row, 0))
                    item->setFlags(disabled ? Qt::NoItemFlags
                                            : Qt::ItemIsEditable | Qt::ItemIsEnabled);
            }
        }
        break;
    case bww_history_table:
        break;
    default:
        if (QWidget *widget = control())
            widget->setEnabled(!disabled);
        break;
    }
}

bool bw_widget::is_enabled() const
{
    // An entry list and a history are not reported as enabled, even while cells can be typed in.
    // For a check list the answer is about the table: a lock by disable changes the flags of its
    // rows and not this.
    if (kind == bww_entry_list || kind == bww_history_table)
        return false;
    const QWidget *widget = control();
    return widget && widget->isEnabled();
}

void bw_widget::hide(bool hidden)
{
    if (caption)
        caption->setHidden(hidden);
    if (kind == bww_history_table)
        return;
    if (QWidget *widget = control())
        widget->setHidden(hidden);
}

void bw_widget::hide(int level)
{
    // A field of display level 2 is hidden at level 1 and shown from level 2 on. A number picks
    // this overload and a bool the other, so hide(1) is not hide(true).
    hide(display_level > level);
}

void bw_widget::hide_and_disable()
{
    hide(true);
    disable(true);
}

void bw_widget::show_and_enable()
{
    hide(false);
    disable(false);
}
