#pragma once

#include <QStringView>

// Tests of names the user types.
struct RegexUtil {
    // True when the name holds a character no file or folder name may hold: \ / : * ? ？ " < > | # %.
    // Blanks, dots and digits are allowed. The rename and new-folder dialogs refuse such names.
    static bool isRegexSpecialTextDot(QStringView name);
};
