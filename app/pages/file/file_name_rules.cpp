/*
 * Judges a finished name with check() and strips characters from one still being typed with
 * filterTyped(); both share the same control-character test.
 */
#include "app/pages/file/file_name_rules.h"

#include "app/pages/file/file_entry_rules.h"
#include "nas_core/format/regex_util.h"

namespace FileNameRules {

namespace {

bool isControl(QChar character)
{
    const char16_t unit = character.unicode();
    // For example U+0085 counts as a control, while U+00A0 passes because the second range ends at
    // 0x9F.
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

bool isDroppedWhileTyping(QChar character)
{
    static const QString dropped = QStringLiteral("\\/:*?\"<>|#%");
    return dropped.contains(character) || isControl(character)
        || FileEntryRules::holdsHiddenControls(QStringView(&character, 1));
}

} // namespace

Verdict check(QStringView name)
{
    // Must come first: a name of one tab is both blank and a control character, and it reports
    // empty, not forbidden.
    if (name.trimmed().isEmpty()) {
        return Verdict::empty;
    }
    if (name == QLatin1String(".") || name == QLatin1String("..") || RegexUtil::isRegexSpecialTextDot(name)
        || FileEntryRules::holdsHiddenControls(name)) {
        return Verdict::forbidden;
    }
    for (const QChar character : name) {
        if (isControl(character)) {
            return Verdict::forbidden;
        }
    }
    return Verdict::ok;
}

QString filterTyped(QStringView typed)
{
    QString kept;
    kept.reserve(typed.size());
    for (const QChar character : typed) {
        if (!isDroppedWhileTyping(character)) {
            kept.append(character);
        }
    }
    return kept;
}

} // namespace FileNameRules
