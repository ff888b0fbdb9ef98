/*
 * Shows a station log for a range of days in a table, taking each day from an enciphered file in
 * the folder or from the station. A find builds the day names, tries the kept files and emits one
 * request for the rest. The reply enters through data_available_slot, which checks it against the
 * view number and the asked set, stores it and has the rows rebuilt. day_names and day_texts run
 * in parallel: one index means the same day in both. Each rebuild ends with the row heights and
 * the text filter, and a timer ends the wait for a silent station.
 */
#include "bw4editor/window/bw_log_view.h"

#include "core/log/bw_private_folder.h"

#include <QBrush>
#include <QClipboard>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTableWidgetItem>
#include <QVBoxLayout>

namespace k = bw_log_keys;

namespace {
// The colours of the severities 1 to 3; plain entries keep the table's own.
QBrush severity_brush(int severity)
{
    // A number without a case gets the default brush, whose style is Qt::NoBrush;
    // display_log_files tests for that style before it sets a background.
    switch (severity) {
    case ls_warning:
        return QBrush(Qt::yellow);
    case ls_critical:
        return QBrush(QColor(QStringLiteral("#ff9600")));
    case ls_fatal:
        return QBrush(QColor(QStringLiteral("#ff8888")));
    default:
        return QBrush();
    }
}

// "yyyyMMddhhmm..." shown as "yyyy-MM-dd hh:mm".
QString shown_moment(const QString &field)
{
    // Twelve characters end at the minutes, so seconds are dropped: "20240305143059" becomes
    // "202403051430" and then "2024-03-05 14:30".
    QString shown = field.left(12);
    const struct
    {
        // Each position counts the marks put in before it, so the marks must stay in this order.
        int position;
        QChar mark;
    } marks[] = {{4, QLatin1Char('-')}, {7, QLatin1Char('-')}, {10, QLatin1Char(' ')}, {13, QLatin1Char(':')}};
    // A short field gets only the marks it reaches: "2024" becomes "2024-" and stops there.
    // Inserting past the end would pad the text with blanks.
    for (const auto &mark : marks)
        if (mark.position <= shown.size())
            shown.insert(mark.position, mark.mark);
    return shown;
}

// The cell belongs to nobody until setItem hands it to the table, so each one made here has to be
// set.
QTableWidgetItem *new_cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new bw_table_item(text);
    item->setTextAlignment(alignment);
    return item;
}

// An entry's text keeps the station's line feeds; a copied row is one line.
QString one_line(QString text)
{
    // Trailing line ends go first, or they would turn into blanks at the end of the copied cell:
    // "a\r\nb\n" gives "a b".
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // The pair goes before the single feed; the other way round, a carriage return would stay
    // behind in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void add_row(QHBoxLayout *row, QWidget *caption, QWidget *control, int stretch)
{
    // Either widget may be null and is then left out. The caption has stretch 0, so the spare
    // width goes to the control.
    if (caption)
        row->addWidget(caption, 0);
    if (control)
        row->addWidget(control, stretch);
}
}

bw_log_view::bw_log_view(QWidget *parent, QString spec_text, int number)
    : QWidget(parent), view_number(QString::number(number)), spec(spec_text)
{
    cipher.initialize();

    auto *layout = new QVBoxLayout(this);
    // The controls take two lines, the filter on the second, so that the
    // page fits the narrowest main window.
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    layout->addLayout(row);
    auto *second_row = new QHBoxLayout;
    second_row->setSpacing(10);
    layout->addLayout(second_row);

    // The rows must be initialized before the layout and the connections below, which take their
    // captions and controls and pass over a null one.
    log_type_row.initialize(this, bww_combo_box, spec.get_string(QStringLiteral("log_type")));
    start_date_row.initialize(this, bww_date_edit, spec.get_string(QStringLiteral("log_start_date")));
    end_date_row.initialize(this, bww_date_edit, spec.get_string(QStringLiteral("log_end_date")));
    find_row.initialize(this, bww_push_button, spec.get_string(QStringLiteral("log_find_button")));
    filter_row.initialize(this, bww_line_edit, spec.get_string(QStringLiteral("log_filter")));
    view_tick_row.initialize(this, bww_check_box, spec.get_string(QStringLiteral("log_view_tick")));

    add_row(row, log_type_row.caption, log_type_row.combo_box, 4);
    row->addStretch(2);
    add_row(row, start_date_row.caption, start_date_row.date_edit, 4);
    row->addStretch(1);
    add_row(row, end_date_row.caption, end_date_row.date_edit, 4);
    row->addStretch(2);
    add_row(row, find_row.caption, find_row.push_button, 2);
    add_row(second_row, filter_row.caption, filter_row.line_edit, 4);
    second_row->addStretch(1);
    add_row(second_row, view_tick_row.caption, view_tick_row.check_box, 2);

    if (log_type_row.combo_box) {
        connect(log_type_row.combo_box.data(), &QComboBox::currentIndexChanged, this,
                &bw_log_view::log_type_slot);
        // Filled before it was wired, so the option shown would otherwise set
        // no tag and a first find would ask for names without one.
        log_type_slot(log_type_row.combo_box->currentIndex());
    }
    if (find_row.push_button)
        connect(find_row.push_button.data(), &QPushButton::clicked, this, &bw_log_view::find_slot);
    // textEdited comes only from the user's typing, not from setText; that is why clear() reads
    // the filter back itself.
    if (filter_row.line_edit)
        connect(filter_row.line_edit.data(), &QLineEdit::textEdited, this, &bw_log_view::filter_changed);
    // clicked is not emitted when code sets the tick, so display_log_files passes the state of the
    // box to view_change on its own.
    if (view_tick_row.check_box)
        connect(view_tick_row.check_box.data(), &QCheckBox::clicked, this, &bw_log_view::view_change);

    const bw_string columns(spec.get_string(QStringLiteral("log_table_columns")));
    // The first two headers only hold the places of columns 0 and 1, so that the date falls on
    // column_date, which is 2. The order here must follow e_column.
    const QStringList headers = {QStringLiteral("bwid"), QStringLiteral(" "),
                                 columns.get_string(QStringLiteral("date")),
                                 columns.get_string(QStringLiteral("severity")),
                                 columns.get_string(QStringLiteral("details"))};
    table = new bw_table_widget(0, column_count, this, headers, tt_log,
                                spec.get_string(QStringLiteral("log_table_widths")));
    layout->addWidget(table, 2);

    // A word's position in this list is its severity number: in "a|b|c", severity 1 is shown as
    // "b".
    severity_words = spec.get_string(QStringLiteral("log_types")).split(QLatin1Char('|'));
    setObjectName(QStringLiteral("edit_class"));
}

// The parts are joined as they stand, so the folder must bring its own closing slash: "db/" and
// "sys_20240305" give "db/logs/sys_20240305.bwlog".
QString bw_log_view::day_file(const QString &day_name) const
{
    return folder + k::logs_folder + day_name + k::extension;
}

// A day kept here is read through no link, and only as a file of the
// user's own: one that is not is asked of the station again.
bool bw_log_view::read_kept_day(const QString &day_name, QString &text)
{
    // The text is assigned only once the file is open. After a failed open the caller's text is
    // unchanged, so a missing day stays empty in day_texts.
    QFile file;
    if (!bw_private_folder::open_path(file, day_file(day_name), QIODevice::ReadOnly))
        return false;
    text = cipher.decrypt_to_string(file.readAll());
    return true;
}

bool bw_log_view::is_day_name(const QString &day_name)
{
    // A log's tag, "_" and the day: nothing that could leave "logs/".
    static const QRegularExpression day_pattern(QStringLiteral("^[A-Za-z0-9_]+_[0-9]{8}$"));
    // The tag may hold underscores itself: in "sys_log_20240305" the last one parts the tag from
    // the day. Only the shape is tested here; whether the day was asked for is tested apart.
    return day_pattern.match(day_name).hasMatch();
}

void bw_log_view::take_folder()
{
    // Without a source, the folder set before stays in use.
    if (folder_source)
        folder = folder_source();
}

void bw_log_view::log_type_slot(int current)
{
    if (!log_type_row.combo_box)
        return;
    // An index without data, such as -1 for no selection, leaves the tag as it was.
    const QVariant value = log_type_row.combo_box->itemData(current);
    if (value.isValid())
        tag = value.toString();
    // With no log chosen there is nothing to ask for, so the dates and the find button are
    // disabled together.
    const bool no_log = tag == k::no_log;
    start_date_row.disable(no_log);
    end_date_row.disable(no_log);
    find_row.disable(no_log);
}

void bw_log_view::find_slot()
{
    if (!start_date_row.date_edit || !end_date_row.date_edit || !table)
        return;
    take_folder();
    day_names.clear();
    day_texts.clear();
    // The last day is included. A start later than the end gives no days, so nothing is missing
    // and the table is simply emptied.
    const QDate last = end_date_row.date_edit->date();
    for (QDate day = start_date_row.date_edit->date(); day <= last; day = day.addDays(1)) {
        day_names.append(tag + QLatin1Char('_') + day.toString(k::day_format));
        // An empty text holds the day's place, which keeps the two lists the same length until a
        // file or a reply fills it.
        day_texts.append(QString());
    }

    QStringList missing;
    for (qsizetype day = 0; day < day_names.size(); ++day)
        if (!read_kept_day(day_names.at(day), day_texts[day]))
            missing.append(day_names.at(day));
    // When every day was read from the folder, the station is not asked at all.
    if (missing.isEmpty()) {
        display_log_files();
        return;
    }

    // One row, for the line that tells the user to wait.
    clear_log_display(1);
    table->setItem(0, column_text,
                   new_cell(spec.get_string(QStringLiteral("holding_msg")), Qt::AlignLeft | Qt::AlignVCenter));
    // Names are added to those of earlier finds, not put in their place, so a late answer to an
    // earlier find is still accepted.
    for (const QString &name : std::as_const(missing))
        asked.insert(name);
    // The timer is made once, at the first request; starting it again while it runs begins the
    // full time anew.
    if (!reply_timer) {
        reply_timer = new QTimer(this);
        reply_timer->setSingleShot(true);
        connect(reply_timer, &QTimer::timeout, this, &bw_log_view::reply_time_out_slot);
    }
    // Started before the signal goes out, so that even a reply delivered during the emit finds it
    // running and can stop it.
    reply_timer->start(request_time_out);
    // View 3 asking for two days sends
    // "<cmd>editor_log_request</cmd><log_tag>3</log_tag><bwlogs>sys_20240305bwlg55sys_20240306</bwlogs>".
    emit call_to_connection_signal(k::request_start + view_number + k::request_names
                                       + missing.join(k::name_separator) + k::request_end,
                                   request_time_out);
}

void bw_log_view::data_available_slot(QString type, QString data)
{
    if (type != k::log_files)
        return;
    const bw_string reply(data);
    if (reply.get_string(k::log_tag) != view_number)
        return;

    if (reply_timer)
        reply_timer->stop();
    take_folder();
    const QString today = QDate::currentDate().toString(k::day_format);
    const QStringList records =
        reply.get_string(k::log_file_data).split(k::file_separator, Qt::SkipEmptyParts);
    for (const QString &record_text : records) {
        const bw_string record(record_text);
        const QString name = record.get_string(k::fname);
        if (name.isEmpty())
            continue;
        // The name becomes part of a file path below, so its shape is tested before anything else
        // is done with it. A refused record does not stop the ones after it.
        if (!is_day_name(name)) {
            spec.log_event(ls_warning,
                           QStringLiteral("Log reply refused: a file that was not asked for: ") + name,
                           le_editor);
            continue;
        }
        // Every view of every dock on the station hears every reply: one
        // that this view did not ask for is another's.
        if (!asked.contains(name))
            continue;
        // A name is good for one answer: a second record for the same day is passed over until a
        // find asks for it again.
        asked.remove(name);
        const QString text = record.get_string(k::fdata);
        // Today's log is still growing: it is asked for again at every find.
        if (!name.contains(today) && !folder.isEmpty()) {
            bw_string::make_folder(folder + k::logs_folder);
            bw_string::write_file_atomically(day_file(name), cipher.encrypt_string(text));
        }
        // The day may belong to an earlier find and no longer be in the list. Its text was still
        // worth keeping, but it has no place in the present table.
        const qsizetype position = day_names.indexOf(name);
        if (position >= 0)
            day_texts[position] = text;
    }
    display_log_files();
}

// The days kept here still show; the waiting line gives way to the word that
// no answer came. A late answer is still taken.
void bw_log_view::reply_time_out_slot()
{
    if (reply_timer)
        reply_timer->stop();
    display_log_files();
    if (!table)
        return;
    // display_log_files has just turned sorting on, and a sorted table may move a row as soon as a
    // cell is set. With sorting off, this line stays at the end.
    table->setSortingEnabled(false);
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, column_text,
                   new_cell(spec.get_string(QStringLiteral("no_answer_msg")), Qt::AlignLeft | Qt::AlignVCenter));
}

void bw_log_view::clear_log_display(int rows)
{
    if (!table)
        return;
    table->clearContents();
    // Going through no rows at all drops the old rows together with their hidden state. Otherwise
    // the waiting line, which is not filtered, could land in a row that the filter had hidden.
    table->setRowCount(0);
    // Sorting stays off while the caller fills the rows, or a row could move between two of its
    // cells; display_log_files turns it on again.
    table->setSortingEnabled(false);
    table->setRowCount(rows);
    table->scrollToTop();
}

void bw_log_view::display_log_files()
{
    if (!table)
        return;
    QStringList entries;
    for (qsizetype day = 0; day < day_names.size(); ++day) {
        // An empty day gets another try at the folder, where its file may have appeared since the
        // find.
        if (day_texts.at(day).isEmpty())
            read_kept_day(day_names.at(day), day_texts[day]);
        entries.append(day_texts.at(day).split(k::entry_break, Qt::SkipEmptyParts));
    }

    // Room for every entry; those skipped below leave rows over at the end, which are cut off
    // after the loop.
    clear_log_display(int(entries.size()));
    int row = 0;
    for (const QString &entry : std::as_const(entries)) {
        const QStringList fields = entry.split(k::field_separator);
        // An entry needs its moment, severity and text. A shorter one is skipped without using up
        // a row, as row advances only at the end of the loop.
        if (fields.size() < 3)
            continue;

        QTableWidgetItem *date = new_cell(shown_moment(fields.at(0)), Qt::AlignCenter);
        // The tool tip needs the whole field, seconds included, to be a real moment; otherwise the
        // cell shows its text without one.
        const QDateTime moment = QDateTime::fromString(fields.at(0), k::moment_format);
        if (moment.isValid())
            date->setToolTip(moment.toString(k::tool_tip_format));
        table->setItem(row, column_date, date);

        bool read = false;
        // With four words, "1" shows the second word and "7", beyond the list, shows as "7". A
        // field that is no number counts as 0 and shows the first word.
        int severity = fields.at(1).toInt(&read, 10);
        if (!read)
            severity = 0;
        const QString word = severity >= 0 && severity < severity_words.size()
                                 ? severity_words.at(severity)
                                 : fields.at(1);
        QTableWidgetItem *severity_cell = new_cell(word, Qt::AlignCenter);
        const QBrush brush = severity_brush(severity);
        if (brush.style() != Qt::NoBrush)
            severity_cell->setBackground(brush);
        table->setItem(row, column_severity, severity_cell);

        // The line feed the station puts before each next entry is no part of
        // the text: shown, it would push a one-line row's text to the top.
        QString text = fields.at(2);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        table->setItem(row, column_text, new_cell(text, Qt::AlignLeft | Qt::AlignVCenter));
        ++row;
    }
    table->setRowCount(row);
    table->setSortingEnabled(true);

    // Heights are set only now, as fitting a row to its contents needs the cells in place.
    view_change(view_tick_row.check_box && view_tick_row.check_box->isChecked());
    apply_text_filter();
}

void bw_log_view::view_change(bool ticked)
{
    if (!table)
        return;
    if (ticked) {
        table->resizeRowsToContents();
        return;
    }
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHeight(row, row_height);
}

void bw_log_view::filter_changed(QString filter_str)
{
    // Blanks at the ends go and those within shrink to one: "  disk   full " filters for "disk
    // full".
    filter = filter_str.simplified();
    apply_text_filter();
}

void bw_log_view::apply_text_filter()
{
    if (!table)
        return;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *text = table->item(row, column_text);
        // The match is case-sensitive and looks at the details column only. An empty filter shows
        // all rows again, and a row without a text cell is never hidden.
        table->setRowHidden(row, !filter.isEmpty() && text && !text->text().contains(filter));
    }
}

void bw_log_view::edit_call(QString letter)
{
    qDebug("got to edit_call in bw log view class");
    if (letter != QLatin1String("c") || !table)
        return;
    QStringList lines;
    // Only the rows of a selection count: each is copied whole, whichever of its cells were
    // selected.
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    for (const QTableWidgetSelectionRange &range : ranges) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            // A range can span rows that the filter hides; what is not seen is not copied.
            if (table->isRowHidden(row))
                continue;
            QStringList cells;
            // Cells never set are null and add no tab, so the empty columns 0 and 1 leave no trace
            // and a line starts with the date.
            for (int column = 0; column < table->columnCount(); ++column)
                if (const QTableWidgetItem *item = table->item(row, column))
                    cells.append(one_line(item->text()));
            lines.append(cells.join(QLatin1Char('\t')));
        }
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void bw_log_view::clear()
{
    // When this changes the choice, log_type_slot runs through the signal and brings the tag and
    // the disabled controls into line.
    if (log_type_row.combo_box)
        log_type_row.combo_box->setCurrentIndex(0);
    filter_row.clear();
    view_tick_row.clear();
    filter = filter_row.line_edit ? filter_row.line_edit->text().simplified() : QString();
    if (reply_timer)
        reply_timer->stop();
    if (table)
        table->clearContents();
}
