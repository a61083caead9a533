/*
 * Fetches the photo index in two forms that share one request builder. The expanded form installs
 * a bytes reader on the request and takes the finished records from the answer, falling back to
 * expanding the JSON body in the background when the reader left no result. The raw form sets no
 * reader and returns the body as it came.
 */
#include "nas_sdk/api/library/nas_dcim.h"

#include "nas_sdk/api/library/photo_index_answer.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http.h"

#include <any>
#include <utility>

namespace {

// The optional parameters are left out when not given, while expand is sent with every request.
NasRequest albumSlimAllRequest(const std::optional<QString>& ftype, const std::optional<QString>& model,
    std::optional<int> size)
{
    NasRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/dcim/getAlbumSlimAll");
    if (model) {
        request.query["model"] = model->toStdString();
    }
    if (size) {
        request.query["size"] = *size;
    }
    if (ftype) {
        request.query["ftype"] = ftype->toStdString();
    }
    request.query["expand"] = 1;
    return request;
}

} // namespace

QCoro::Task<SdkResponse<QList<SdkPhotoRemote>>> NasDcim::getAlbumSlimAll(std::optional<QString> ftype,
    std::optional<QString> model, std::optional<int> size)
{
    // The index is read from the answer's bytes, with its envelope, in one pass on the shared
    // client's pool thread: no JSON tree of its lists is built.
    NasRequest request = albumSlimAllRequest(ftype, model, size);
    request.option.bytesReader = &PhotoIndexAnswer::readerOf;
    QCoro::Task<NasAnswer> sending = NasHttp::send(std::move(request));
    NasAnswer answer = co_await std::move(sending);
    // The pointer form of any_cast gives null, and does not throw, when readData is empty or holds
    // another type; that leads to the fallback below.
    if (auto* read = std::any_cast<PhotoIndexAnswer::Reading>(&answer.readData)) {
        // A format error is logged but does not change the path taken: the response the reader
        // built is returned either way.
        if (read->formatError) {
            Log::e(QStringLiteral("answer format error: ") + *read->formatError);
        }
        PhotoIndexAnswer::Response response = std::move(read->response);
        co_return response;
    }
    QCoro::Task<PhotoIndexAnswer::Response> reading = PhotoIndexAnswer::readInBackground(std::move(answer.body));
    PhotoIndexAnswer::Response response = co_await std::move(reading);
    co_return response;
}

QCoro::Task<nlohmann::ordered_json> NasDcim::getAlbumSlimAllRaw(std::optional<QString> ftype,
    std::optional<QString> model, std::optional<int> size)
{
    // Without a bytesReader the index stays in the body, which is what this caller wants.
    QCoro::Task<NasAnswer> sending = NasHttp::send(albumSlimAllRequest(ftype, model, size));
    NasAnswer answer = co_await std::move(sending);
    nlohmann::ordered_json body = std::move(answer.body);
    co_return body;
}
