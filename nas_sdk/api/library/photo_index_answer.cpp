#include "nas_sdk/api/library/photo_index_answer.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace PhotoIndexAnswer {

namespace {

struct Expansion {
    QList<SdkPhotoRemote> operator()(const Json& data) const { return SdkPhotoRemote::getPhotoListFromSlimAll(data); }
};

} // namespace

Reading read(Json body)
{
    try {
        return Reading {Response::fromJson(std::move(body), Expansion {}), std::nullopt};
    } catch (const SdkFormatError& error) {
        return Reading {Response {false, NasHttp::dataFormatErrorCode, {}}, QString::fromUtf8(error.what())};
    }
}

QCoro::Task<Response> readInBackground(Json body)
{
    // The body is moved into the pool thread's call, so that it is also freed there.
    QFuture<Reading> reading
        = QtConcurrent::run([answer = std::move(body)]() mutable { return read(std::move(answer)); });
    Reading done = co_await reading;
    if (done.formatError) {
        Log::e(QStringLiteral("answer format error: ") + *done.formatError);
    }
    Response response = std::move(done.response);
    co_return response;
}

} // namespace PhotoIndexAnswer
