#ifndef BW_REFUSAL_H
#define BW_REFUSAL_H

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Typed text goes into tagged-text messages, which have no escaping: a text
// holding "<" or ">" is never sent. This is that rule, and the one way a field
// shows that it refuses its text: a note just under the field that takes no
// focus and no clicks, so the user goes on typing and corrects the text where
// it stands. The note goes once the field's text holds no angle bracket, by
// typing or by the page showing another record in it.
class bw_refusal : public QObject
{
    Q_OBJECT

public:
    static bool holds_angle_bracket(const QString &text);

    // Shows the message beside the field while the text holds an angle
    // bracket, takes the note away otherwise; true when the text is refused.
    static bool check(QWidget *field, const QString &text, const QString &message);
    static void clear(QWidget *field);
    // The note standing beside the field; nullptr while it refuses nothing.
    static QLabel *note(const QWidget *field);
    // The first field inside the area whose text stands refused.
    static QWidget *refused_field(const QWidget *area);

    ~bw_refusal() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> field;
    QPointer<QLabel> label;
    bool refused = false;

    explicit bw_refusal(QWidget *field);
    static bw_refusal *of(const QWidget *field);
    void show_note(const QString &message);
    void hide_note();
    void place();
    void field_text_changed();
};

#endif
