/*
 * Gives each occurrence of a listed word a coloured background, ignoring case, as Qt passes the
 * document through block by block. After the word list changes, blocks already drawn need a
 * rehighlight to show it.
 */
#include "bw4editor/window/bw_syntax_highlighter.h"

#include <QBrush>

bw_syntax_highlighter::bw_syntax_highlighter(QObject *parent) : QSyntaxHighlighter(parent)
{
    format.setBackground(QBrush(Qt::yellow));
}

void bw_syntax_highlighter::highlightBlock(const QString &text)
{
    if (text.size() < minimum_length)
        return;
    for (const QString &word : std::as_const(words)) {
        if (word.size() < minimum_length)
            continue;
        // Every occurrence, overlapping ones included.
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word, at + 1, Qt::CaseInsensitive))
            setFormat(int(at), int(word.size()), format);
    }
}
