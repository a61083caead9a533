/*
 * Talks to the streaming service with single GET or HEAD requests whose outcome is a value or a
 * NasPlayFailure. Each call first has the item path checked and prefixed, and returns unsafePath
 * without sending when that gives none. After the answer arrives, the calls differ in what they
 * count as failure: unreadable play information for one, a transport failure for the other two.
 * Parameters are taken by value, so they stay alive in the coroutine while it is suspended.
 */
#include "nas_sdk/api/media/nas_media.h"

#include "nas_sdk/api/media/play_service_path.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <utility>

using Json = NasHttp::Json;

namespace {

using PlayInfoResult = Result<SdkPlayInfo, NasPlayFailure>;
using StopResult = Result<SdkResponse<QByteArray>, NasPlayFailure>;

NasPlayFailure unsafePath(const QString& itemPath)
{
    return NasPlayFailure {NasPlayFailure::Kind::unsafePath,
        QStringLiteral("item path leaves the streaming service: ") + itemPath, NasError::unknown};
}

// Gives a GET with default options; checkStream() changes the method and the timeout afterwards.
NasRequest playRequest(QString path, Json query)
{
    NasRequest request;
    request.method = "GET";
    request.path = std::move(path);
    request.query = std::move(query);
    return request;
}

// The bytes of an answer as the shared client hands it on: a text body as its UTF-8 bytes, a
// JSON body as its compact text, no body as none.
QByteArray bytesOf(const Json& body)
{
    if (body.is_null()) {
        return {};
    }
    // A string body is taken raw, because dump() would add quotes: the text ok stays 2 bytes
    // instead of becoming 4.
    if (body.is_string()) {
        return QByteArray::fromStdString(body.get_ref<const std::string&>());
    }
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw.
    return QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The client code that the made-up answer of a transport failure carries.
NasError transportErrorOf(const Json& body)
{
    // A body that is no object, or whose "msg" is missing or not a string, falls through to
    // unknown.
    if (body.is_object()) {
        const auto msg = body.find("msg");
        if (msg != body.end() && msg->is_string()) {
            return nasErrorFrom(QString::fromStdString(msg->get_ref<const std::string&>()));
        }
    }
    return NasError::unknown;
}

} // namespace

QCoro::Task<Result<SdkPlayInfo, NasPlayFailure>> NasMedia::getPlayInfo(QString playInfoPath)
{
    const std::optional<QString> path = PlayServicePath::under(playInfoPath);
    if (!path) {
        co_return PlayInfoResult(unsafePath(playInfoPath));
    }
    QCoro::Task<NasAnswer> sending = NasHttp::send(playRequest(*path, Json {{"caps", "demin10X"}, {"ffmode", 3}}));
    const NasAnswer answer = co_await std::move(sending);
    // Only the reading of the body is inside the try, so badAnswer stands for a format error and
    // not for an exception from sending.
    try {
        co_return PlayInfoResult(SdkPlayInfo(answer.body));
    } catch (const SdkFormatError& error) {
        co_return PlayInfoResult(
            NasPlayFailure {NasPlayFailure::Kind::badAnswer, QString::fromUtf8(error.what()), NasError::unknown});
    }
}

QCoro::Task<Result<SdkResponse<QByteArray>, NasPlayFailure>> NasMedia::stop(QString stopPath)
{
    const std::optional<QString> path = PlayServicePath::under(stopPath);
    if (!path) {
        co_return StopResult(unsafePath(stopPath));
    }
    QCoro::Task<NasAnswer> sending = NasHttp::send(playRequest(*path, Json::object()));
    const NasAnswer answer = co_await std::move(sending);
    if (answer.transportFailed) {
        const NasError error = transportErrorOf(answer.body);
        co_return StopResult(NasPlayFailure {NasPlayFailure::Kind::transport,
            QStringLiteral("transcoding release failed on the way: ") + nasErrorName(error), error});
    }
    // An HTTP error is still a value here: a 404 gives status false with its body kept. A missing
    // status also compares unequal to 200 and gives false.
    co_return StopResult(SdkResponse<QByteArray> {answer.httpStatus == 200, QString(), bytesOf(answer.body)});
}

QCoro::Task<Result<int, NasPlayFailure>> NasMedia::checkStream(
    QString uname, QString absolutePath, std::chrono::milliseconds silenceBound)
{
    using CheckResult = Result<int, NasPlayFailure>;
    // "U1000" and "/Movies/a.mp4" give "U1000//Movies/a.mp4". The empty part between the two
    // slashes passes the check in under(), so the path becomes "/media/play/U1000//Movies/a.mp4".
    const QString itemPath = uname + QLatin1Char('/') + absolutePath;
    const std::optional<QString> path = PlayServicePath::under(itemPath);
    if (!path) {
        co_return CheckResult(unsafePath(itemPath));
    }
    NasRequest request = playRequest(*path, Json {{"caps", "demin10X"}, {"ffmode", 3}});
    request.method = "HEAD";
    request.option.receiveTimeout = silenceBound;
    QCoro::Task<NasAnswer> sending = NasHttp::send(std::move(request));
    const NasAnswer answer = co_await std::move(sending);
    // The status test also guards the dereference below. Any status that did arrive, 404 included,
    // is returned as a value for the caller to judge.
    if (answer.transportFailed || !answer.httpStatus.has_value()) {
        const NasError error = transportErrorOf(answer.body);
        co_return CheckResult(NasPlayFailure {NasPlayFailure::Kind::transport,
            QStringLiteral("stream check failed on the way: ") + nasErrorName(error), error});
    }
    co_return CheckResult(*answer.httpStatus);
}
