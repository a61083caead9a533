/*
 * Builds the action bodies for the merge service and reads the answers as SdkM3u8Data. Listing
 * returns the whole answer, while changing and clearing tasks share succeeded(), which reduces it
 * to a bool. Errors thrown by M3u8Client::post pass through unchanged.
 */
#include "nas_sdk/api/aria2/nas_m3u8.h"

#include "nas_sdk/api/aria2/m3u8_client.h"
#include "nas_sdk/api/aria2/nas_m3u8_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <optional>
#include <utility>

using Json = M3u8Client::Json;

namespace {

// An answer without success gives false, but a failed post throws, so callers have to deal with
// both.
QCoro::Task<bool> succeeded(Json body)
{
    QCoro::Task<Json> posting = M3u8Client::post(std::move(body));
    const SdkM3u8Data answer(co_await std::move(posting));
    Log::i(QStringLiteral("setM3u8Status m3u8data.status :") + answer.status());
    co_return answer.isSuccess();
}

} // namespace

QCoro::Task<SdkM3u8Data> NasM3u8::getSdkM3u8List()
{
    QCoro::Task<Json> posting = M3u8Client::post(Json {{"action", "all"}});
    SdkM3u8Data answer(co_await std::move(posting));
    try {
        // Read once here, so that a malformed list fails this call rather than a later reader.
        static_cast<void>(answer.results());
    } catch (const SdkFormatError& error) {
        // Rethrown as NasM3u8Error so that callers need to catch one type only.
        throw NasM3u8Error(NasM3u8Error::Kind::undecodable, std::nullopt, QString::fromUtf8(error.what()));
    }
    co_return answer;
}

QCoro::Task<bool> NasM3u8::setM3u8Status(const QString& action, const QString& source, const QString& dest)
{
    return succeeded(Json {{"action", action.toStdString()}, {"source", source.toStdString()}, {"dest", dest.toStdString()}});
}

QCoro::Task<bool> NasM3u8::remove(const QString& status)
{
    return succeeded(Json {{"action", "clear"}, {"status", status.toStdString()}});
}
