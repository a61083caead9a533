/*
 * Gives each way a session can end a fixed name, and joins that name with the optional detail into
 * the text what() returns.
 */
#include "nas_sdk/download/service/nas_socket_exception.h"

#include <utility>

QString toString(NasSocketException::Kind kind)
{
    switch (kind) {
    case NasSocketException::Kind::error:
        return QStringLiteral("NasSocketError");
    case NasSocketException::Kind::done:
        return QStringLiteral("NasSocketDone");
    case NasSocketException::Kind::responseEnd:
        return QStringLiteral("NasSocketResponseEnd");
    case NasSocketException::Kind::responseError:
        return QStringLiteral("NasSocketResponseError");
    case NasSocketException::Kind::responseTimeout:
        return QStringLiteral("NasSocketResponseTimeout");
    case NasSocketException::Kind::serverChanged:
        return QStringLiteral("NasSocketServerChanged");
    case NasSocketException::Kind::closed:
        return QStringLiteral("NasSocketClosed");
    }
    // Reached only by a value outside the enum; it gets the general error name.
    return QStringLiteral("NasSocketError");
}

// text_ is declared last, so kind and detail are ready when it is built; `text` has been moved
// from by then. A responseError with detail "full" reads "NasSocketResponseError full", and an
// empty detail adds no space.
NasSocketException::NasSocketException(Kind why, QString text, std::vector<qint64> confirmed)
    : kind(why)
    , detail(std::move(text))
    , ids(std::move(confirmed))
    , text_((::toString(kind) + (this->detail.isEmpty() ? QString() : QStringLiteral(" ") + this->detail)).toStdString())
{
}
