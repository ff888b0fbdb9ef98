#ifndef BW_TOOL_BUTTON_H
#define BW_TOOL_BUTTON_H

#include <QString>
#include <QToolButton>

// An auto-raise tool button, with an icon above its text when given one, that
// tells one slot which of a family it is.
class bw_tool_button : public QToolButton
{
    Q_OBJECT

public:
    QString name;
    int number;
    // The text is a name from outside (show_as_name): the button never asks
    // for the whole name's width; what does not fit ends in an ellipsis, and
    // the tool tip then shows the name whole (as bw_name_label does).
    bool name_text = false;

    bw_tool_button(const QString &text, QWidget *parent, const QString &icon_path, int icon_width,
                   int icon_height, const QString &name, int number);

    void set_colour(const QString &colour);
    void show_as_name();
    // The text as it is drawn at the present width.
    QString shown_text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void click_signal(QString name, int number);

protected:
    void initStyleOption(QStyleOptionToolButton *option) const override;
    bool event(QEvent *event) override;

private slots:
    void bw_triggered();

private:
    int name_chrome() const;
};

#endif
