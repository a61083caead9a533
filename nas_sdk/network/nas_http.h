#pragma once

#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/network/nas_option.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <QString>

#include <concepts>
#include <type_traits>
#include <utility>

// The calls of the endpoint facades on the calling worker's shared client. Each gives the
// answer as an SdkResponse built by the facade's mapper, whatever the HTTP status; a transport
// failure gives a failed envelope with a client code (cancelByUser, networkDisconnect,
// networkError, unknown) and a body the mapper cannot read a failed envelope with
// dataFormatErrorCode; none of them throws for either.
class NasHttp {
public:
    using Json = nlohmann::ordered_json;

    // The msg of an envelope whose answer could not be read into its records.
    static inline const QString dataFormatErrorCode = QStringLiteral("Local_Msg_Response_Data_Format_Error");

    template <class Mapper>
    using DataOf = std::remove_cvref_t<std::invoke_result_t<const Mapper&, const Json&>>;

    // The raw road: the answer's body (or the made-up failed envelope) with its status.
    static QCoro::Task<NasAnswer> send(NasRequest request)
    {
        return NasHttpClient::fetch(NasHttpClient::current(), std::move(request));
    }

    template <class Mapper, class T = DataOf<Mapper>>
    static QCoro::Task<SdkResponse<T>> request(NasRequest nasRequest, Mapper mapper)
    {
        // The task is made in a statement of its own: g++ 12 destroys argument copies of a
        // coroutine called inside a co_await expression twice.
        QCoro::Task<NasAnswer> sending = send(std::move(nasRequest));
        NasAnswer answer = co_await std::move(sending);
        co_return envelopeOf<T>(std::move(answer.body), mapper);
    }

    template <class Mapper, class T = DataOf<Mapper>>
    static QCoro::Task<SdkResponse<T>> get(QString path, Json query, Mapper mapper, NasOption option = {})
    {
        return request<Mapper, T>(make("GET", std::move(path), std::move(query), std::nullopt, std::move(option)),
            std::move(mapper));
    }
    template <class Mapper, class T = DataOf<Mapper>>
    static QCoro::Task<SdkResponse<T>> post(QString path, Json query, std::optional<Json> body, Mapper mapper,
        NasOption option = {})
    {
        return request<Mapper, T>(make("POST", std::move(path), std::move(query), std::move(body), std::move(option)),
            std::move(mapper));
    }
    template <class Mapper, class T = DataOf<Mapper>>
    static QCoro::Task<SdkResponse<T>> put(QString path, Json query, std::optional<Json> body, Mapper mapper,
        NasOption option = {})
    {
        return request<Mapper, T>(make("PUT", std::move(path), std::move(query), std::move(body), std::move(option)),
            std::move(mapper));
    }
    template <class Mapper, class T = DataOf<Mapper>>
    static QCoro::Task<SdkResponse<T>> patch(QString path, Json query, std::optional<Json> body, Mapper mapper,
        NasOption option = {})
    {
        return request<Mapper, T>(make("PATCH", std::move(path), std::move(query), std::move(body), std::move(option)),
            std::move(mapper));
    }
    template <class Mapper, class T = DataOf<Mapper>>
    static QCoro::Task<SdkResponse<T>> del(QString path, Json query, std::optional<Json> body, Mapper mapper,
        NasOption option = {})
    {
        return request<Mapper, T>(make("DELETE", std::move(path), std::move(query), std::move(body), std::move(option)),
            std::move(mapper));
    }

    // The envelope of a body. A body the mapper (or the envelope itself) cannot read gives
    // status false, msg dataFormatErrorCode and the data the mapper makes of an empty map (or
    // a default T when it cannot make one either).
    template <class T, class Mapper>
    static SdkResponse<T> envelopeOf(Json body, const Mapper& mapper)
    {
        try {
            return SdkResponse<T>::fromJson(std::move(body), mapper);
        } catch (const SdkFormatError& error) {
            logFormatError(error);
        }
        try {
            return SdkResponse<T> {false, dataFormatErrorCode, mapper(Json::object())};
        } catch (const SdkFormatError&) {
            if constexpr (std::default_initializable<T>) {
                return SdkResponse<T> {false, dataFormatErrorCode, T {}};
            } else {
                throw;
            }
        }
    }

private:
    static NasRequest make(QByteArray method, QString path, Json query, std::optional<Json> body, NasOption option)
    {
        NasRequest request;
        request.method = std::move(method);
        request.path = std::move(path);
        request.query = std::move(query);
        request.body = std::move(body);
        request.option = std::move(option);
        return request;
    }

    static void logFormatError(const SdkFormatError& error);
};
