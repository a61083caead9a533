/*
 * Logs unreadable answers out of line, so the template header need not include log.h.
 */
#include "nas_sdk/network/nas_http.h"

#include "nas_sdk/log/log.h"

void NasHttp::logFormatError(const SdkFormatError& error)
{
    Log::e(QStringLiteral("answer format error: ") + QString::fromUtf8(error.what()));
}
