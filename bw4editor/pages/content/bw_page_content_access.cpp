// The role access settings of the access tab: each selector, number and
// dependent-content list of the candidate, tutor and learning-manager blocks
// turned into the record's fields, and the borrow selectors of the view tab.
#include "bw4editor/pages/content/bw_page_content.h"


namespace ck = bw_content_keys;

namespace {

// Index 0, 1 and 2 stand for the same role throughout: here, in the tabs of
// individual_access_tabs, in the individual_ca_ arrays and in the course_boxes arrays. A changed
// control goes through ic_access_value_slot or ic_access_dep_content_slot to a field tagged block,
// dot, field name, and display_access_role turns those fields back into rows. The two directions
// mirror each other, so a change to how one field is written needs the matching change in how it
// is shown.
const char *const role_blocks[3] = {"candidate_access", "tutor_access", "learning_manager_access"};

// The values a selector offers for these names.
const QString view_unseen = QStringLiteral("view_unseen");
// Offered by the selector but not stored as such: it is written as yes in both view_result and
// allow_results_step_through.
const QString yes_and_step = QStringLiteral("yes_and_step");
const QString yes = QStringLiteral("yes");
const QString no = QStringLiteral("no");

}  // namespace

// Callers use the result as an array index, so they must test for -1 first. It comes back when
// there is no tab widget, when no tab is current, or when a tab beyond the third is.
int bw_page_content::access_role() const
{
    const QTabWidget *roles = individual_access_tabs.tab_widget;
    if (!roles)
        return -1;
    const int index = roles->currentIndex();
    return index >= 0 && index < 3 ? index : -1;
}

QString bw_page_content::access_block() const
{
    const int role = access_role();
    return role < 0 ? QString() : QLatin1String(role_blocks[role]);
}

// Works out the field's new value but writes nothing; the calling slot passes the result to
// individual_text_change. It starts from the record as edited, so earlier unsaved ticks are kept:
// with ids 4 and 7 held, ticking 9 gives 4, 7, 9, and unticking 4 after that gives 7, 9. Column 0
// holds the id and column 1 the tick; a row lacking either leaves the value as it was.
QString bw_page_content::list_edit(const QString &tag, const QString &run_tag, QTableWidget *list, int row) const
{
    QString value = shown_as_edited().get_string(tag);
    const QTableWidgetItem *tick = list ? list->item(row, 1) : nullptr;
    const QTableWidgetItem *id = list ? list->item(row, 0) : nullptr;
    // An id is the station's: one that would open or close an element is no id.
    if (!tick || !id || id->text().isEmpty() || bw_page_rules::holds_angle_bracket(id->text()))
        return value;
    if (tick->checkState() == Qt::Unchecked)
        return bw_page_rules::without_id(value, run_tag, id->text());
    // A cell can signal a change while its tick stays the same, so an id already held is not
    // appended a second time.
    if (!bw_page_rules::holds_id(value, run_tag, id->text()))
        value += bw_string::element(run_tag, id->text());
    return value;
}

// The rows that belong to one role, used both to find which role a signalling control is in and to
// lock the role as a whole. The course boxes are not among them and are locked separately. A row
// left out here would be neither locked nor traced to its role.
QList<bw_widget *> bw_page_content::role_rows(int role)
{
    if (role < 0 || role > 2)
        return {};
    return {&individual_ca_available[role],
            &individual_ca_view_result[role],
            &individual_ca_pdf_display_results_text[role],
            &individual_ca_pdf_results_text_detail[role],
            &individual_ca_verification[role],
            &individual_ca_verification_options[role],
            &individual_ca_ap_override[role],
            &individual_ca_override_options[role],
            &individual_ca_pdf_certificate[role],
            &individual_ca_dependent[role],
            &individual_ca_dependent_level[role],
            &individual_ca_dependent_time_number[role],
            &individual_ca_dependent_time_period[role],
            &individual_ca_content_box[role]};
}

// Shared by the menus and the number boxes: value is an item index for a menu and the number
// itself for a number box. The control's object name decides what is written. Borrow menus are
// dealt with first and return, since they belong to no role; the rest are resolved to a role,
// turned into text and written to one or two fields.
void bw_page_content::ic_access_value_slot(int value)
{
    // Filling the rows from a record fires the same signals as the user does; without this test,
    // showing a record would queue changes to it.
    if (filling_widgets)
        return;
    // The edited row is the control that signalled: a menu turned by the
    // mouse wheel, or changed while the focus sits elsewhere, still writes its
    // own field. Called directly, the row is the one with the focus.
    QString name;
    // The object names are the same for all three roles, so the name alone cannot tell which block
    // to write. The role is taken from the row that owns the control, and stays -1 if none does.
    int sender_role = -1;
    if (const auto *control = qobject_cast<const QWidget *>(sender())) {
        name = control->objectName();
        for (int role = 0; role < 3 && sender_role < 0; ++role)
            for (const bw_widget *row : role_rows(role))
                if (row->combo_box == control || row->spin_box == control)
                    sender_role = role;
    } else {
        name = get_widget_name(QString());
    }
    if (name.isEmpty())
        return;

    for (bw_widget *borrow : borrow_rows()) {
        QComboBox *combo = borrow->combo_box;
        if (!combo || combo->objectName() != name)
            continue;
        // The menu's name is itself used as the field tag below, so it has to be one of the borrow
        // tags.
        bool known = false;
        for (const bw_page_rules::s_borrow_group &group : bw_page_rules::borrow_groups())
            known = known || name == QLatin1String(group.borrow_tag);
        // An index with no item, such as -1 from a cleared menu, gives an invalid value and ends
        // in the return below.
        const QVariant data = combo->itemData(value, Qt::UserRole);
        // A lender's id comes from the station and goes into a tagged message.
        if (!known || !data.isValid() || bw_page_rules::holds_angle_bracket(data.toString()))
            return;
        individual_text_change(name, data.toString());
        // The rows show the lender's settings now, or the record's own again,
        // locked or open as that makes them; the waiting edits of borrowed
        // settings go, told.
        drop_borrowed_changes();
        if (shown_record >= 0 && shown_record < content_list.size()) {
            redisplaying = true;
            display_individual_content(content_list.bwid(shown_record));
            redisplaying = false;
        }
        return;
    }

    const bool number = name == QLatin1String("dependent") || name == QLatin1String("dependent_time_number");
    // These are object names, not field names, and their order must match rows below, which is
    // indexed by position: pdf_results_text is at 3, and rows[3] is the pdf_display_results_text
    // row. Add or move an entry in both lists together.
    static const QStringList selectors = {
        QStringLiteral("availability"),          QStringLiteral("view_result"),
        QStringLiteral("dependent_level"),       QStringLiteral("pdf_results_text"),
        QStringLiteral("pdf_results_detail"),    QStringLiteral("dep_time_period"),
        QStringLiteral("verification"),          QStringLiteral("verification_options"),
        QStringLiteral("ap_override"),           QStringLiteral("ap_override_options"),
        QStringLiteral("pdf_results_certificate")};
    if (!number && !selectors.contains(name))
        return;
    // The visible tab decides only when the control was not found in a role's rows.
    const int role = sender_role >= 0 ? sender_role : access_role();
    if (role < 0)
        return;
    const QString prefix = QLatin1String(role_blocks[role]) + QLatin1Char('.');

    QString s;
    if (number) {
        s = QString::number(value);
    } else {
        bw_widget *rows[] = {&individual_ca_available[role],
                             &individual_ca_view_result[role],
                             &individual_ca_dependent_level[role],
                             &individual_ca_pdf_display_results_text[role],
                             &individual_ca_pdf_results_text_detail[role],
                             &individual_ca_dependent_time_period[role],
                             &individual_ca_verification[role],
                             &individual_ca_verification_options[role],
                             &individual_ca_ap_override[role],
                             &individual_ca_override_options[role],
                             &individual_ca_pdf_certificate[role]};
        QComboBox *combo = rows[selectors.indexOf(name)]->combo_box;
        if (!combo)
            return;
        const QVariant data = combo->itemData(value, Qt::UserRole);
        if (!data.isValid())
            return;
        s = data.toString();
        if (bw_page_rules::holds_angle_bracket(s))
            return;
    }

    const auto write = [&](const char *field, const QString &text) {
        individual_text_change(prefix + QLatin1String(field), text);
    };
    // Splits a paired choice into its two fields: yes_no writes yes to the first and no to the
    // second. A value with no underscore writes neither, and parts after the second are ignored,
    // so neither half may contain an underscore itself. display_access_role joins the halves again
    // in the same order.
    const auto write_parts = [&](const char *first, const char *second) {
        const QStringList parts = s.split(QLatin1Char('_'));
        if (parts.size() < 2)
            return;
        write(first, parts.at(0));
        write(second, parts.at(1));
    };
    if (name == QLatin1String("availability")) {
        // Only view is written, so the stored available value survives and is there if view is
        // turned on again.
        if (s == view_unseen) {
            write("view", no);
        } else {
            write("available", s);
            // A view of no outranks available when the row is shown, so choosing an availability
            // has to turn view on or the selector would fall back to view_unseen.
            write("view", yes);
        }
    } else if (name == QLatin1String("view_result")) {
        if (s == yes_and_step) {
            write("view_result", yes);
            write("allow_results_step_through", yes);
        } else {
            write("view_result", s);
            // The step-through field is tested first when the row is shown; left at yes, it would
            // bring back yes_and_step whatever was chosen here.
            write("allow_results_step_through", no);
        }
    } else if (name == QLatin1String("dependent_level")) {
        write("dependent_level", s);
    } else if (name == QLatin1String("pdf_results_text")) {
        write("pdf_display_results_text", s);
    } else if (name == QLatin1String("pdf_results_detail")) {
        write("pdf_results_text_detail", s);
    } else if (name == QLatin1String("dep_time_period")) {
        write("dependent_time_period", s);
    } else if (name == QLatin1String("verification")) {
        write("verification", s);
    } else if (name == QLatin1String("verification_options")) {
        write_parts("verification_password", "verification_id_line");
    } else if (name == QLatin1String("ap_override")) {
        write("access_problem_override_verification", s);
    } else if (name == QLatin1String("ap_override_options")) {
        write_parts("access_problem_demand_explanation", "access_problem_block_verification_password");
    } else if (name == QLatin1String("pdf_results_certificate")) {
        write("pdf_results_certificate", s);
    } else if (name == QLatin1String("dependent")) {
        write("dependent", s);
    } else if (name == QLatin1String("dependent_time_number")) {
        write("dependent_time_number", s);
    }
}

// Turns one tick in a role's dependent-content list into that role's dependent_content field. The
// list that signalled decides the role, and the visible tab serves only when no such list did.
void bw_page_content::ic_access_dep_content_slot(int row, int column)
{
    if (filling_widgets)
        return;
    int role = access_role();
    for (int r = 0; r < 3; ++r)
        if (sender() && individual_ca_content_box[r].check_list == sender())
            role = r;
    if (role < 0)
        return;
    QTableWidget *list = individual_ca_content_box[role].check_list;
    // Only column 1 carries ticks. The shown record must be a valid index because its id is
    // compared with the row's below.
    if (!list || column != 1 || shown_record < 0 || shown_record >= content_list.size())
        return;
    const QString tag = QLatin1String(role_blocks[role]) + QStringLiteral(".dependent_content");
    // A record never depends on itself, whatever reaches its row.
    if (const QTableWidgetItem *id = list->item(row, 0); id && id->text() == content_list.bwid(shown_record)) {
        draw_content_lists();
        return;
    }
    individual_text_change(tag, list_edit(tag, ck::content_run, list, row));
}

// The course box writes the same view field as the role's availability selector and leaves
// available alone. The c, m and s boxes belong to the candidate, tutor and learning-manager
// blocks, in that order.
void bw_page_content::ic_availability_c_slot(int value)
{
    individual_text_change(QStringLiteral("candidate_access.view"), value == Qt::Checked ? yes : no);
}

void bw_page_content::ic_availability_m_slot(int value)
{
    individual_text_change(QStringLiteral("tutor_access.view"), value == Qt::Checked ? yes : no);
}

void bw_page_content::ic_availability_s_slot(int value)
{
    individual_text_change(QStringLiteral("learning_manager_access.view"), value == Qt::Checked ? yes : no);
}

// Draws all three roles and then sets their locks. The previous filling_widgets is put back rather
// than cleared, so a caller that is itself filling stays protected from the signals.
void bw_page_content::display_access_settings(const bw_string &record, bool locked)
{
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    // Comes before the roles are drawn, since display_access_role then sets each list from
    // dependent_content. Only locked is passed here; the lock for a borrowed record reaches the
    // lists through role_rows below.
    fill_content_boxes(locked);
    // A record that borrows its access shows the lender's rules, not its own to change.
    const bool lock = locked || record.get_string(QStringLiteral("access_borrow")).length() >= ck::borrowed_length;
    bw_widget *course_boxes[3] = {&individual_course_c_availability, &individual_course_m_availability,
                                  &individual_course_s_availability};
    for (int role = 0; role < 3; ++role) {
        display_access_role(record, role, QString(), {});
        for (bw_widget *row : role_rows(role))
            row->disable(lock);
        course_boxes[role]->disable(lock);
    }
    hide_own_rows();
    filling_widgets = was_filling;
}

// Shows one role's fields, without touching any lock. An empty field means every row; otherwise
// only rows showing that field are drawn. The two filters differ in form: field is the bare name,
// such as view, while keep holds full tags, such as tutor_access.view.
void bw_page_content::display_access_role(const bw_string &record, int role, const QString &field,
                                          const QStringList &keep)
{
    if (role < 0 || role > 2)
        return;
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    const QString prefix = QLatin1String(role_blocks[role]) + QLatin1Char('.');
    const auto value = [&](const char *name) { return record.get_string(prefix + QLatin1String(name)); };
    // Only an exact no counts as unseen; a record with an empty view shows its available value and
    // a ticked course box.
    const bool unseen = value("view") == no;
    bw_widget *course_boxes[3] = {&individual_course_c_availability, &individual_course_m_availability,
                                  &individual_course_s_availability};
    // Each row with the fields it shows, in the order a record fills them;
    // a null row is the role's course box.
    struct s_shown_row
    {
        bw_widget *row;
        QStringList fields;
        QString text;
    };
    // The inverse of the writes in ic_access_value_slot: view at no shows as view_unseen whatever
    // available holds, and verification fields of yes and no show as yes_no. The field view is
    // listed twice, so a change to it redraws both the selector and the course box.
    const s_shown_row rows[] = {
        {&individual_ca_available[role], {QStringLiteral("view"), QStringLiteral("available")},
         unseen ? view_unseen : value("available")},
        {&individual_ca_view_result[role],
         {QStringLiteral("view_result"), QStringLiteral("allow_results_step_through")},
         value("allow_results_step_through") == yes ? yes_and_step : value("view_result")},
        {&individual_ca_pdf_display_results_text[role], {QStringLiteral("pdf_display_results_text")},
         value("pdf_display_results_text")},
        {&individual_ca_pdf_results_text_detail[role], {QStringLiteral("pdf_results_text_detail")},
         value("pdf_results_text_detail")},
        {&individual_ca_verification[role], {QStringLiteral("verification")}, value("verification")},
        {&individual_ca_verification_options[role],
         {QStringLiteral("verification_password"), QStringLiteral("verification_id_line")},
         value("verification_password") + QLatin1Char('_') + value("verification_id_line")},
        {&individual_ca_ap_override[role], {QStringLiteral("access_problem_override_verification")},
         value("access_problem_override_verification")},
        {&individual_ca_override_options[role],
         {QStringLiteral("access_problem_demand_explanation"),
          QStringLiteral("access_problem_block_verification_password")},
         value("access_problem_demand_explanation") + QLatin1Char('_')
             + value("access_problem_block_verification_password")},
        {&individual_ca_pdf_certificate[role], {QStringLiteral("pdf_results_certificate")},
         value("pdf_results_certificate")},
        {&individual_ca_dependent[role], {QStringLiteral("dependent")}, value("dependent")},
        {&individual_ca_dependent_level[role], {QStringLiteral("dependent_level")}, value("dependent_level")},
        {&individual_ca_dependent_time_number[role], {QStringLiteral("dependent_time_number")},
         value("dependent_time_number")},
        {&individual_ca_dependent_time_period[role], {QStringLiteral("dependent_time_period")},
         value("dependent_time_period")},
        {&individual_ca_content_box[role], {QStringLiteral("dependent_content")}, value("dependent_content")},
        {nullptr, {QStringLiteral("view")}, QString()},
    };
    for (const s_shown_row &shown : rows) {
        if (!field.isEmpty() && !shown.fields.contains(field))
            continue;
        // A row showing a field the user has changed keeps what the user chose.
        bool kept = false;
        // One kept field holds back its whole row. With tutor_access.available in keep, a new view
        // leaves the selector alone, yet the course box, which lists only view, still follows.
        for (const QString &name : shown.fields)
            kept = kept || keep.contains(prefix + name);
        if (kept)
            continue;
        if (!shown.row) {
            if (QCheckBox *box = course_boxes[role]->check_box)
                box->setChecked(!unseen);
        } else if (shown.row == &individual_ca_content_box[role]) {
            shown.row->set(QString(), shown.text, ck::content_run);
        } else {
            shown.row->set(QString(), shown.text);
        }
    }
    filling_widgets = was_filling;
}

// Returns true when the tag belongs to a role block, even if nothing was redrawn, and false when
// it is for another part of the page. For tutor_access.dependent it redraws just the dependent row
// of role 1.
bool bw_page_content::refresh_access_row(const QString &tag, const bw_string &record, const QStringList &keep)
{
    for (int role = 0; role < 3; ++role) {
        const QString block = QLatin1String(role_blocks[role]);
        if (tag == block) {
            // The whole block came (a lender's, copied in): every row of the role.
            display_access_role(record, role, QString(), keep);
            return true;
        }
        // The dot is part of the test, so a longer tag that merely begins with a block's name is
        // not taken for one of its fields.
        if (!tag.startsWith(block + QLatin1Char('.')))
            continue;
        // Skips the block and its dot. A tag ending at the dot leaves an empty name, which must
        // not be passed on: display_access_role would take it as a request for every row.
        const QString field = tag.mid(block.size() + 1);
        // The link texts have their own refresh; a field no row shows changes nothing.
        if (!field.isEmpty() && !field.startsWith(QLatin1String("external_")))
            display_access_role(record, role, field, keep);
        return true;
    }
    return false;
}
