/*
 * Builds the exception's text from its kind, optional status and message. whatOf() is a free
 * function because the runtime_error base needs the finished text before the members are set.
 */
#include "nas_sdk/api/aria2/nas_m3u8_error.h"

namespace {

// Absent parts leave no trace: httpStatus with 404 and an empty message ends in "httpStatus (HTTP
// 404)".
std::string whatOf(NasM3u8Error::Kind kind, std::optional<int> httpStatus, const QString& message)
{
    QString what = QStringLiteral("m3u8 merge service: ") + toString(kind);
    if (httpStatus) {
        what += QStringLiteral(" (HTTP ") + QString::number(*httpStatus) + QLatin1Char(')');
    }
    if (!message.isEmpty()) {
        what += QStringLiteral(": ") + message;
    }
    return what.toStdString();
}

} // namespace

NasM3u8Error::NasM3u8Error(Kind kind, std::optional<int> httpStatus, const QString& message)
    : std::runtime_error(whatOf(kind, httpStatus, message))
    , kind_(kind)
    , httpStatus_(httpStatus)
{
}

QString toString(NasM3u8Error::Kind kind)
{
    switch (kind) {
    case NasM3u8Error::Kind::transport:
        return QStringLiteral("transport");
    case NasM3u8Error::Kind::httpStatus:
        return QStringLiteral("httpStatus");
    case NasM3u8Error::Kind::undecodable:
        return QStringLiteral("undecodable");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("unknown");
}
