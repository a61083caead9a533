/*
 * Checks an item path part by part, then puts it under the streaming service's prefix.
 */
#include "nas_sdk/api/media/play_service_path.h"

#include <QList>

namespace PlayServicePath {

std::optional<QString> under(QStringView itemPath)
{
    // Whole parts are compared: "U1/../x" gives none, "U1/a..b" passes.
    for (const QStringView part : itemPath.split(QLatin1Char('/'))) {
        if (part == u"." || part == u"..") {
            return std::nullopt;
        }
    }
    return prefix + itemPath.toString();
}

} // namespace PlayServicePath
