/*
 * Copies a text one user-perceived character at a time with a zero-width space between neighbours,
 * so "abc" gains two.
 */
#include "nas_core/format/fix_auto_lines.h"

#include <QTextBoundaryFinder>

QString FixAutoLines::fixAutoLines(const QString& text)
{
    if (text.isEmpty()) {
        return text;
    }
    QString out;
    // Fewer separators than UTF-16 units are added, so twice the length is enough.
    out.reserve(text.size() * 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (start > 0) {
            out.append(QChar(0x200B));
        }
        out.append(QStringView(text).mid(start, end - start));
        start = end;
    }
    return out;
}
