#ifndef BW_NAME_LABEL_H
#define BW_NAME_LABEL_H

#include <QLabel>
#include <QString>

class QEvent;
class QFontMetrics;
class QPaintEvent;

// A label for a text that comes from outside (a name from the station, a
// typed title): it never asks for its whole text's width, so no name can
// widen a page. A text that does not fit is cut short with an ellipsis, and
// its tool tip then shows it whole. Plain text only: a name is never markup.
// A label with word wrap, a picture or markup is laid out as a QLabel is.
class bw_name_label : public QLabel
{
    Q_OBJECT

public:
    // The most room the label asks for, in average characters; it takes
    // more when its layout gives it more.
    static constexpr int widest_characters = 40;
    // The least, in characters before the ellipsis.
    static constexpr int narrowest_characters = 3;

    explicit bw_name_label(QWidget *parent = nullptr);
    bw_name_label(const QString &text, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text as it is drawn at the present width.
    QString shown_text() const;
    bool elided() const;
    // What the tool tip shows: the whole text when it is cut short, with the
    // label's own tool tip below it.
    QString tool_tip_text() const;
    // The tool tip of a name cut short: the whole name as it is (never as
    // markup), and below it the widget's own tool tip, if any.
    static QString whole_name_tip(const QString &name, const QString &own);
    // The least room a name asks for: a few characters and the ellipsis.
    static int narrowest_width(const QFontMetrics &metrics);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool elides_at_all() const;
    int text_width() const;
    int chrome_width() const;
};

#endif
