#ifndef BW_REFUSAL_H
#define BW_REFUSAL_H

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractItemView;
class QGraphicsProxyWidget;
class QKeyEvent;
class QLineEdit;

// Typed text goes into tagged-text messages, which have no escaping: a text
// holding "<" or ">" is never sent. This is that rule, and the one way a field
// shows that it refuses its text: a note just under the field that takes no
// focus and no clicks, so the user goes on typing and corrects the text where
// it stands. The note goes once the field's text holds no angle bracket, by
// typing or by the page showing another record in it. A field on a screen's
// scene gets its note on the scene, under it.
//
// A field with a limit says so the same way, as the key or the paste that
// goes past it is turned away, and while the text stays at the limit.
class bw_refusal : public QObject
{
    Q_OBJECT

public:
    static bool holds_angle_bracket(const QString &text);

    // Shows the message beside the field while the text holds an angle
    // bracket, takes the note away otherwise; true when the text is refused.
    static bool check(QWidget *field, const QString &text, const QString &message);
    // The same note and the same stop to every save, for a field that holds
    // markup of its own by design (a template) and whose rule is the
    // caller's; true when refused.
    static bool refuse(QWidget *field, bool refused, const QString &message);
    static void clear(QWidget *field);
    // The cells of a table or tree refuse as they are typed in: the editor
    // open in a cell shows the note under it at once, as a line field does.
    static void check_cells_as_typed(QAbstractItemView *view, const QString &message);
    // The note standing beside the field; nullptr while it refuses nothing.
    static QLabel *note(const QWidget *field);
    // The first field inside the area whose text stands refused, fields on
    // the scenes of the area's views included.
    static QWidget *refused_field(const QWidget *area);
    // Every field inside the area whose text stands refused, in the same order.
    static QList<QWidget *> refused_fields(const QWidget *area);
    // Every road into a save asks this first: true while a field inside the
    // area stands refused, which then comes into view (its tab chosen) with
    // its note and takes the focus back, so nothing of the area is saved and
    // no refused text is dropped or saved empty.
    static bool withhold(QWidget *area);
    // What the user is told of a field that stands refused, where an act
    // it stops was asked for far from it (a quit, a log-off): the text it
    // holds, the tabs that lead to it from the area, outermost first, and
    // what its note says.
    struct s_told
    {
        QString text;
        QStringList tabs;
        QString why;
    };
    static s_told told(const QWidget *field, const QWidget *area);

    // The field takes at most the given number of characters; a key or a
    // paste past it shows the limit note (the text set by set_limit_message,
    // "__count__" the number) until the text is shorter or the field is left.
    static void limit(QLineEdit *field, int most);
    static void set_limit_message(const QString &message);
    // The same note for a field whose text the program cut to the limit (a
    // paste into a list), until it is typed in or the field is left; the
    // message, when given, tells a limit of another kind (a list's rows).
    static void tell_limit(QLineEdit *field, const QString &message = QString());
    // The same note for a field that did not take what was typed in it (a
    // day it cannot read), until it is typed in again, left or changed, or
    // the note is cleared; an empty message tells nothing.
    static void tell(QWidget *field, const QString &message);
    // Every tab and stack between the field and the area (or the window)
    // turned to the field.
    static void turn_to(QWidget *field, const QWidget *area = nullptr);
    // A field far down a scrolled list comes into view.
    static void bring_into_view(QWidget *field);
    // The note standing beside the field that tells its limit, or what it
    // did not take; nullptr when none does.
    static QLabel *limit_note(const QWidget *field);

    ~bw_refusal() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> field;
    QPointer<QLabel> label;
    QPointer<QGraphicsProxyWidget> scene_note;
    bool refused = false;
    bool at_limit = false;  // or telling what it did not take
    QString limit_text;     // the note the program told; empty: the field's own limit
    QString refusal_message;
    QString cell_message;  // what the view's cell editors say as they refuse
    bool cells_checked = false;

    static QString limit_message;
    // How many refusals stand refused now, in every window.
    static int standing;

    explicit bw_refusal(QWidget *field);
    static bw_refusal *of(const QWidget *field);
    static bw_refusal *made_for(QWidget *field);
    void set_refused(bool on);
    void show_note(const QString &message);
    void hide_note();
    void update_note();
    void place();
    QString field_text() const;
    void field_text_changed();
    void input_rejected();
    void watch_cell_editor(QLineEdit *editor);
    bool correct_in_place(QAbstractItemView *view, QKeyEvent *key);
};

#endif
