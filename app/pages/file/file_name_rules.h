#pragma once

#include <QString>
#include <QStringView>

// The names a user types for a new folder or a rename.
namespace FileNameRules {

constexpr int maxLength = 70;

enum class Verdict {
    ok,
    empty,      // nothing, or only blanks
    forbidden,  // a character no name may hold, a control character, or "." / ".."
};

// Besides the twelve characters of RegexUtil::isRegexSpecialTextDot, refuses control characters
// (C0, DEL, C1 and the bidirectional controls), the names "." and "..", and names of blanks only.
// The name is sent as typed otherwise (not trimmed).
Verdict check(QStringView name);

// What the new-folder field drops as the user types: the forbidden characters but the
// full-width question mark, and control characters.
QString filterTyped(QStringView typed);

} // namespace FileNameRules
