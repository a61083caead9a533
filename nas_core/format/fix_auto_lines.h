#pragma once

#include <QString>

// Long file names and paths made breakable anywhere: a zero-width space (U+200B) between every
// two user-perceived characters, none at either end. A character built of several code points
// (a letter with a combining mark, an emoji with a modifier) stays whole.
struct FixAutoLines {
    static QString fixAutoLines(const QString& text);
};
