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

    bw_tool_button(const QString &text, QWidget *parent, const QString &icon_path, int icon_width,
                   int icon_height, const QString &name, int number);

    void set_colour(const QString &colour);

signals:
    void click_signal(QString name, int number);

private slots:
    void bw_triggered();
};

#endif
