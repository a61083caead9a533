#pragma once

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <utility>

// Requests whose answer can hold a long list: the shared client already parses a big body off
// the worker's thread, and the records are built there too, so that neither stalls the UI.
namespace PooledEnvelope {

using Json = nlohmann::ordered_json;

// The answer's data as it is, moved rather than copied.
struct TakeData {
    Json operator()(Json&& data) const { return std::move(data); }
    Json operator()(const Json& data) const { return data; }
};

// Sends the request and reads the answer's envelope on the calling worker (where format errors
// are logged, as for every other call), then hands its data to `reader` on a pool thread.
// `reader` must be a pure function of the data: it runs outside every worker.
template <class T, class Reader>
QCoro::Task<SdkResponse<T>> request(NasRequest nasRequest, Reader reader)
{
    QCoro::Task<NasAnswer> sending = NasHttp::send(std::move(nasRequest));
    NasAnswer answer = co_await std::move(sending);
    SdkResponse<Json> envelope = NasHttp::envelopeOf<Json>(std::move(answer.body), TakeData {});

    const auto readData = [reader, data = std::move(envelope.data)] { return reader(data); };
    QFuture<T> reading = QtConcurrent::run(readData);
    T records = co_await reading;
    co_return SdkResponse<T> {envelope.status, envelope.msg, std::move(records)};
}

} // namespace PooledEnvelope
