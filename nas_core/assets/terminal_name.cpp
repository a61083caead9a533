/*
 * Reads a name out of the text before the first slash of a picture's metadata, and answers with
 * the translated word for unknown when the text does not have the expected shape.
 */
#include "nas_core/assets/image_utils.h"

#include "nas_core/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"

QString ImageUtils::getTerminalName(const QString& meta)
{
    const QString unknown = nas_core::t().unknown();
    if (meta.contains(QLatin1String("Screenshots"))) {
        return unknown;
    }
    const qsizetype slash = meta.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        return unknown;
    }
    const QString part = meta.left(slash);
    if (part.contains(QLatin1String("  "))) {
        return unknown;
    }
    const qsizetype blank = part.indexOf(QLatin1Char(' '));
    // With "Ab Cd/x.jpg" the slash is at 5 and the blank at 2, which gives "Cd"; without a blank
    // the whole part is the name.
    const QString name = blank < 0 ? part : part.mid(blank + 1);
    // Picture metadata stays out of the log; the positions tell how the text was read.
    Log::d(QStringLiteral("getTerminalName: slash at %1, blank at %2, part %3, name %4, meta %5")
               .arg(slash)
               .arg(blank)
               .arg(Redaction::mask(part), Redaction::mask(name), Redaction::mask(meta)));
    return name;
}
