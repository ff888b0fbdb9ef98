#ifndef BW_PAGE_DATABASE_H
#define BW_PAGE_DATABASE_H

#include <QGridLayout>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <QWidget>

#include "bw4editor/pages/bw_own_rights.h"
#include "bw4editor/pages/bw_page_conflicts.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/text/bw_string.h"

// The database settings page: the station's database settings as a form
// built from the page specification's list of controls, and the changes sent
// back to the station in one request, with the whole style set on request.
// What the dock calls is virtual, so that a test page can stand in for it.
class bw_page_database : public QScrollArea
{
    Q_OBJECT

public:
    // The tables whose records the page shows; the dock hands it their notices.
    static inline const QStringList shown_tables{"settings"};
    QString connection_name;
    QString database_folder;
    bool form_built;
    QPointer<QGridLayout> grid;
    bw_string db_settings;
    bw_string spec;
    bool super_user;
    // The logged-on user's rights, shared by the dock's pages; user_record
    // and read_only are what the form reads of them, taken afresh whenever
    // they change.
    QPointer<bw_own_rights> own_rights;
    bw_string user_record;
    bool read_only;
    QPointer<QPushButton> save_button;
    // The form's widget and whose it was built for: a form built for another
    // super-user state is built again, so that no control of a super user
    // stays with one who is not, nor goes missing for one who is.
    QPointer<QWidget> form;
    bool built_for_super_user;
    // The specification as given, its role-title placeholders still in it,
    // and the titles the form was built with: another station's titles build
    // the form again.
    QString spec_source;
    QString built_titles;
    // What the form showed when it was last filled, by setting: only what
    // the user changed from it is sent.
    QHash<QString, QString> shown_values;
    // Runs while a save waits for the station's answer to it: when none
    // comes, the save button comes back, the changes still unsaved.
    QPointer<QTimer> save_wait_timer;
    // What the save waiting for its answer sent, by setting, as the form
    // holds it: its answer confirms it, and the form shows it until the
    // station's settings after the answer have come (settled).
    QHash<QString, QString> sent_values;
    // The save waiting went on a connection that closed before the answer:
    // none will come, and the station may hold it or not.
    bool save_unsure = false;
    // The save waiting is kept by the connection for a later session: it is
    // the kept store's, no answer comes in this one, and it never goes from
    // the form again. By its message, as it went.
    bool save_kept = false;
    // The save was answered; what it sent shows until the station's
    // settings after it come.
    bool save_answered = false;
    QString sent_message;
    // What a save sent whose wait ran out unanswered, by setting: the station
    // may hold it, and only the user's own save sends it again.
    QHash<QString, QString> unanswered_values;
    // Under the save button: the save waiting, or lost.
    QPointer<QLabel> save_status;
    void show_save_state();
    // The style sets the connection has applied from the station's settings,
    // as the dock hands them on with the settings, and their count when a
    // save sent the style set: the station's settings carrying a style set
    // since are that save's answer; other settings arriving are not.
    qint64 style_sets_applied = 0;
    qint64 style_sets_at_save = 0;
    // The settings the station changed under the user's edits of them (by
    // setting, no record id): marked at their controls, asked about at the save.
    bw_page_conflicts conflicts;

    static constexpr int max_controls = 200;
    static constexpr int save_time_out = 40000;
    static constexpr int style_upload_minimum = 1000;  // shorter style sets carry no style

    bw_page_database(QWidget *parent, QString spec);
    virtual void display_settings(QString settings, bool super_user, QString user);
    // The settings shown afresh, the log-on as it stands. With keep_edits, a
    // field the user changed and has not saved keeps showing the change.
    void show_settings(const QString &settings, bool super_user, bool keep_edits);
    virtual bool check_for_save(bool ask);
    // Whether the form shows a value the user changed and has not saved
    // (sent, and not yet answered, is not saved).
    bool has_changes() const;
    // Whether a save waits for its answer.
    bool save_waiting() const;

    // The logged-on user as the rights gate reads them.
    bw_page_rules::s_asker asker() const;

    // The style set of the database folder as one tagged text for the station.
    QString style_upload_text() const;

signals:
    void call_to_connection_signal(QString msg, int timeout);
    void msg_display(QString msg);

public slots:
    void save_wait_slot();
    // The station's replies: a refusal of the save waiting ends its wait.
    void data_available_slot(QString type, QString data);
    // The own rights changed: the form opens or closes at once, what it holds kept.
    void own_rights_changed();

private slots:
    void save_button_slot();

private:
    // How a stored text keeps its line ends, and the suffixes of the form's
    // long-text and colour-square rows.
    static inline const QString stored_return = QStringLiteral("bw44return67");
    static inline const QString long_suffix = bw_page_rules::settings_long_suffix;
    static inline const QString square_suffix = QStringLiteral("_value");
    static inline const QString help_prefix = QStringLiteral("help ");
    // The setting whose change sends the style set: a command, not a value kept.
    static inline const QString style_setting = QStringLiteral("bw_update_style");
    // One value of the form: a setting, what its widget holds, and the typed
    // text in it that may hold no angle bracket.
    struct s_form_value
    {
        QString setting;
        QString value;
        QString typed;
    };
    QList<s_form_value> control_values(const bw_string &control) const;
    QString titled_spec(QString &titles);
    // Whether the station's settings hold a value under the (dotted) name.
    bool held(const QString &name) const;
    void make_form();
    void build_form();
    // Where the user stands on the form: how far it is scrolled, and the
    // input holding the focus (by setting) with its cursor.
    struct s_form_place
    {
        int scrolled = 0;
        QString focused;
        int cursor = 0;
    };
    s_form_place place_on_form() const;
    void return_to_place(const s_form_place &place);
    // The form's controls as specification.bwc lists them.
    QList<bw_string> controls() const;
    // The one way the form is drawn: the station's settings, with the
    // user's edits (by setting, as control_values reads them) laid over
    // them. What the form shows of the settings alone is what the user has
    // not changed (shown_values).
    void draw_form(const QHash<QString, QString> &edits);
    // A control's widgets from the settings, or from the edits where they
    // hold a value of its settings.
    void show_control(const bw_string &control, const QHash<QString, QString> &edits);
    // What the user changed from what the form showed, by setting.
    QHash<QString, QString> unsaved_edits() const;
    // The save waiting has ended unconfirmed: told, its changes unsaved still.
    void save_not_confirmed(const QString &why = QString());
    // The save's answer came: the station holds it.
    void save_confirmed();
    // The station's settings after the answer came: the form shows them.
    void save_settled();
    QHash<QString, QString> waiting_edits() const;
    // The conflicts' marks at their controls, as the form now stands.
    void draw_conflicts();
    // The conflicts among the edits asked about; false when nothing is to go now.
    bool settle_conflicts();
    // A control's caption, by a setting of it.
    QString caption_of(const QString &setting) const;
    void enable_form();
    void take_own_rights();
    // The control of a setting (its own or its long text's); empty when none.
    bw_string control_of(const QString &setting) const;
    // The edits the rights gate refuses now, each asked with its control,
    // show the station's values again, the rest kept, and the user reads
    // which and why; true when any went.
    bool set_aside_refused();
    template <class widget> widget *find_input(const QString &name) const;
    class bw_colour_square *find_square(const QString &name) const;
};

#endif
