/*
 * Replaces direction-changing characters in a name with their visible code points.
 */
#include "nas_sdk/util/visible_name.h"

#include <algorithm>

namespace VisibleName {

bool isBidiControl(char16_t character)
{
    // These code points each fit one UTF-16 unit and lie outside the surrogate range, so testing
    // unit by unit cannot hit half of a pair.
    return character == u'\u061C' || character == u'\u200E' || character == u'\u200F'
           || (character >= u'\u202A' && character <= u'\u202E') || (character >= u'\u2066' && character <= u'\u2069');
}

QString of(QStringView name)
{
    if (std::none_of(name.begin(), name.end(), [](QChar character) { return isBidiControl(character.unicode()); })) {
        return name.toString();
    }
    QString visible;
    visible.reserve(name.size());
    for (const QChar character : name) {
        if (isBidiControl(character.unicode())) {
            // Padding to four digits turns 0x61C into "<U+061C>".
            visible += QStringLiteral("<U+%1>").arg(static_cast<uint>(character.unicode()), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            visible += character;
        }
    }
    return visible;
}

} // namespace VisibleName
