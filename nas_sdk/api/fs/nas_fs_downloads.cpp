// The length probe and the downloads of the transfer services and the document opener.
#include "nas_sdk/api/fs/doc_target.h"
#include "nas_sdk/api/fs/fs_path.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/network/nas_http.h"

#include <utility>
#include <variant>

namespace {

constexpr int statusOk = 200;
constexpr int statusNotFound = 404;

// Compares names without regard to case, as HTTP header names are case-insensitive, and returns
// the first match. A header present with an empty value gives an empty array, which differs from
// the nullopt of a missing one.
std::optional<QByteArray> headerValue(const QList<QNetworkReply::RawHeaderPair>& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

// The length a HEAD answer gives: its Content-Length for 200, 0 for 404, none otherwise.
std::optional<qint64> remoteLengthOf(const NasAnswer& answer)
{
    // httpStatus is optional, so it must be checked here before the comparisons below dereference
    // it.
    if (answer.transportFailed || !answer.httpStatus) {
        return std::nullopt;
    }
    // A missing file and an empty one both come out as 0 here. Callers that must tell them apart
    // use probeOf.
    if (*answer.httpStatus == statusNotFound) {
        return 0;
    }
    if (*answer.httpStatus != statusOk) {
        return std::nullopt;
    }
    const std::optional<QByteArray> header = headerValue(answer.headers, QByteArrayLiteral("Content-Length"));
    if (!header) {
        return std::nullopt;
    }
    bool ok = false;
    // toLongLong clears ok for text that is no number or does not fit 64 bits. "1024" gives 1024,
    // while "abc" and "-1" both give none.
    const qint64 length = header->trimmed().toLongLong(&ok);
    return ok && length >= 0 ? std::optional<qint64>(length) : std::nullopt;
}

// How much of a body is kept to tell a refusal from the file.
constexpr qsizetype refusalHeadBytes = 64 * 1024;

// A 2xx answer that is the device's failure envelope (JSON with "status" false and a "msg")
// instead of the file's bytes; its envelope, or none.
std::optional<nlohmann::ordered_json> refusalIn(const QList<QNetworkReply::RawHeaderPair>& headers, const QByteArray& head)
{
    // The type is searched for "json" and not compared whole, so "application/json; charset=utf-8"
    // matches too.
    const std::optional<QByteArray> type = headerValue(headers, QByteArrayLiteral("Content-Type"));
    if (!type || !type->toLower().contains("json")) {
        return std::nullopt;
    }
    // The last argument turns exceptions off: broken JSON yields a discarded value, which is no
    // object and so ends in nullopt. An envelope cut off by the refusalHeadBytes limit does not
    // parse either and counts as file content.
    auto body = nlohmann::ordered_json::parse(head.constBegin(), head.constEnd(), nullptr, false);
    if (!body.is_object()) {
        return std::nullopt;
    }
    const auto status = body.find("status");
    // The order matters: is_boolean comes before get<bool>, which throws on another type.
    // {"status": false, "msg": "x"} is a refusal, while a JSON document with status true, or
    // without msg, is taken as the file asked for.
    if (status == body.end() || !status->is_boolean() || status->get<bool>() || !body.contains("msg")) {
        return std::nullopt;
    }
    return body;
}

// Takes the status apart itself, because remoteLengthOf folds 404 into a length. A 200 without a
// readable Content-Length is still present, with no length.
RemoteFileProbe probeOf(const NasAnswer& answer)
{
    if (answer.transportFailed || !answer.httpStatus) {
        return {};
    }
    if (*answer.httpStatus == statusNotFound) {
        return {RemoteFileProbe::Kind::missing, std::nullopt};
    }
    if (*answer.httpStatus != statusOk) {
        return {};
    }
    return {RemoteFileProbe::Kind::present, remoteLengthOf(answer)};
}

// For failures that happen before any request is made; the result carries the same end value as a
// receiver that gave up during the stream.
StreamResult localFailure(QString message)
{
    StreamResult result;
    result.end = StreamEnd::receiverFailed;
    result.message = std::move(message);
    return result;
}

} // namespace

QCoro::Task<std::optional<qint64>> NasFS::getRemoteFileLength(QString path, std::optional<QString> uname)
{
    NasRequest request;
    request.method = "HEAD";
    // join adds the user name first and below then appends the path: "U1000" and "/Photos/a.jpg"
    // give "/fs/file/U1000/Photos/a.jpg", and without a user name "/fs/file/Photos/a.jpg".
    request.path = FsPath::below(FsPath::join(QStringLiteral("/fs/file"), uname), path);
    QCoro::Task<NasAnswer> sending = NasHttp::send(std::move(request));
    const NasAnswer answer = co_await std::move(sending);
    co_return remoteLengthOf(answer);
}

QCoro::Task<RemoteFileProbe> NasFS::probeRemoteFile(QString path, std::optional<QString> uname)
{
    NasRequest request;
    request.method = "HEAD";
    request.path = FsPath::below(FsPath::join(QStringLiteral("/fs/file"), uname), path);
    QCoro::Task<NasAnswer> sending = NasHttp::send(std::move(request));
    const NasAnswer answer = co_await std::move(sending);
    co_return probeOf(answer);
}

QCoro::Task<StreamResult> NasFS::download(QString path, std::shared_ptr<NasCancelToken> cancelToken, Json query,
    std::optional<QString> uname, NasStreamGet::ChunkReceiver receiver)
{
    NasRequest request;
    request.path = FsPath::below(FsPath::join(QStringLiteral("/fs/download"), uname), path);
    request.query = std::move(query);
    request.option.cancelToken = std::move(cancelToken);
    return NasStreamGet::get(std::move(request), std::move(receiver));
}

QCoro::Task<Result<QString, StreamResult>> NasFS::downloadDocFile(std::shared_ptr<NasCancelToken> cancelToken,
    QString savePath, QString url)
{
    // The target is opened before the request is built, so a refused name ends the call without
    // any network traffic.
    std::variant<DocTarget, QString> opened = DocTarget::open(savePath);
    if (const QString* refused = std::get_if<QString>(&opened)) {
        const StreamResult failed = localFailure(*refused);
        Log::e(QStringLiteral("document download: ") + failed.toString());
        co_return failed;
    }
    DocTarget target = std::get<DocTarget>(std::move(opened));

    NasRequest request;
    request.path = std::move(url);
    request.option.cancelToken = std::move(cancelToken);
    QByteArray head;
    // Holds target and head by reference. Both live in this coroutine's frame, which awaits the
    // stream to its end below, so they must stay declared before it and must not be moved from
    // meanwhile.
    const auto receiver = [&target, &head](const StreamChunk& chunk) {
        if (head.size() < refusalHeadBytes) {
            // Takes just what still fits: with 60 KiB kept, a 10 KiB chunk adds its first 4 KiB.
            // The whole chunk still goes to the target.
            head.append(chunk.bytes.left(refusalHeadBytes - head.size()));
        }
        if (!target.write(chunk.bytes)) {
            return false;
        }
        // The offset counts the bytes before this chunk, so 1000 bytes at offset 4096 are logged
        // as 5096 received.
        const qint64 received = chunk.offset + chunk.bytes.size();
        Log::i(QStringLiteral("---Download----Rec: %1, Total: %2").arg(received).arg(chunk.total));
        return true;
    };
    QCoro::Task<StreamResult> streaming = NasStreamGet::get(std::move(request), receiver);
    StreamResult result = co_await std::move(streaming);
    if (result.ok()) {
        // The refusal test has to come before commit: the envelope's bytes were written to the
        // partial file like any others, and committing them would put them in place of an earlier
        // file at savePath.
        if (std::optional<Json> refusal = refusalIn(result.headers, head)) {
            // The device's envelope in place of the file's bytes.
            result.end = StreamEnd::httpError;
            result.errorBody = std::move(*refusal);
        } else if (const std::optional<QString> failed = target.commit()) {
            result.end = StreamEnd::receiverFailed;
            result.message = *failed;
        }
    } else if (result.end == StreamEnd::receiverFailed && result.message.isEmpty()) {
        // Fills in a text when the stream ended on the receiver without one, as when a write
        // returned false; a message already set is kept.
        result.message = QStringLiteral("cannot write ") + savePath;
    }
    if (!result.ok()) {
        Log::e(QStringLiteral("document download: ") + result.toString());
        // The type returned decides the outcome: a StreamResult is the failure side of the Result,
        // the QString below the success side.
        co_return result;
    }
    co_return savePath;
}
