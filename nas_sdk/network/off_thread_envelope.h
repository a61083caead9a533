#pragma once

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

// Calls whose answers can hold thousands of records (the offline-download list, the chat
// assistant's and the device's message lists): the request goes through the worker's shared client as every other
// call, and the answer's envelope and records are then read on a pool thread, so that building
// them never stalls the worker's event loop. The shared client itself already decodes big
// bodies on a pool thread.
namespace OffThreadEnvelope {

// The envelope read on the pool thread, or the reason it could not be read. Nothing is logged
// there: the log belongs to the worker.
template <class T>
struct PoolRead {
    std::optional<SdkResponse<T>> response;
    QString formatError;
};

// As NasHttp::request, with the answer read on a pool thread. The mapper is copied to that
// thread and must build records that do not depend on the worker (the record classes do not);
// it must also make a value of an empty map without throwing, which is the data of an answer
// that cannot be read.
template <class Mapper, class T = NasHttp::DataOf<Mapper>>
QCoro::Task<SdkResponse<T>> request(NasRequest nasRequest, Mapper mapper)
{
    QCoro::Task<NasAnswer> sending = NasHttp::send(std::move(nasRequest));
    NasAnswer answer = co_await std::move(sending);

    auto read = [body = std::move(answer.body), mapper]() mutable -> PoolRead<T> {
        try {
            return PoolRead<T> {SdkResponse<T>::fromJson(std::move(body), mapper), QString()};
        } catch (const SdkFormatError& error) {
            return PoolRead<T> {std::nullopt, QString::fromUtf8(error.what())};
        }
    };
    QFuture<PoolRead<T>> reading = QtConcurrent::run(std::move(read));
    PoolRead<T> result = co_await reading;
    if (result.response) {
        co_return std::move(*result.response);
    }
    Log::e(QStringLiteral("answer format error: ") + result.formatError);
    co_return SdkResponse<T> {false, NasHttp::dataFormatErrorCode, mapper(NasHttp::Json::object())};
}

} // namespace OffThreadEnvelope
