#ifndef BW_SYNTAX_HIGHLIGHTER_H
#define BW_SYNTAX_HIGHLIGHTER_H

#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Marks the words of the last help search in yellow wherever they stand,
// inside longer words too.
class bw_syntax_highlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // Shorter words and blocks would mark half of every page.
    static constexpr int minimum_length = 3;

    QStringList words;
    QTextCharFormat format;

    explicit bw_syntax_highlighter(QObject *parent);

protected:
    void highlightBlock(const QString &text) override;
};

#endif
