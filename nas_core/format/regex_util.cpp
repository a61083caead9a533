#include "nas_core/format/regex_util.h"

bool RegexUtil::isRegexSpecialTextDot(QStringView name)
{
    // A plain character set; no pattern is built from the name.
    static constexpr char16_t forbidden[] = u"\\/:*?\uFF1F\"<>|#%";
    for (const QChar c : name) {
        for (const char16_t f : forbidden) {
            if (f != u'\0' && c.unicode() == f) {
                return true;
            }
        }
    }
    return false;
}
