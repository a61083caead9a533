#pragma once

#include "nas_sdk/error/auth_errors.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <memory>
#include <optional>
#include <string>

// The result of an app-centre request: the answer's envelope read with the request's readers,
// or the error the request layer made of a failure.
template <class T>
struct NasResponse {
    using Json = nlohmann::ordered_json;

    // The code of an answer that is no envelope.
    static inline const QString dataFormatErrorCode = QStringLiteral("Local_Msg_Response_Data_Format_Error");

    // The HTTP body as received (the envelope, or whatever else came); none for a failure that
    // brought no body.
    std::optional<Json> rawData;
    // The envelope's `logid`, when it has one.
    std::optional<QString> logId;
    bool status = false;
    // Never null.
    std::shared_ptr<const AuthErrors> error;
    T data;

    // Reads a body. For a map with a boolean `status` and a text `msg`: that status, onError(msg)
    // (also for an empty msg), onData of `data` (null when absent) and `logid`, text or null or else
    // SdkFormatError. For any other body: status false, onError(dataFormatErrorCode) and onData of
    // the body itself.
    template <class OnData, class OnError>
    static NasResponse fromJson(const Json& json, const OnData& onData, const OnError& onError)
    {
        if (json.is_object()) {
            const auto status = json.find("status");
            const auto msg = json.find("msg");
            if (status != json.end() && status->is_boolean() && msg != json.end() && msg->is_string()) {
                std::optional<QString> logId;
                const auto logid = json.find("logid");
                if (logid != json.end() && !logid->is_null()) {
                    if (!logid->is_string()) {
                        throw SdkFormatError(std::string("logid is no text: ") + logid->type_name());
                    }
                    logId = QString::fromStdString(logid->template get_ref<const std::string&>());
                }
                const auto data = json.find("data");
                static const Json noData;
                return NasResponse {json, std::move(logId), status->template get<bool>(),
                    onError(QString::fromStdString(msg->template get_ref<const std::string&>())),
                    onData(data != json.end() ? *data : noData)};
            }
        }
        return NasResponse {json, std::nullopt, false, onError(dataFormatErrorCode), onData(json)};
    }

    // The result of a failure without a readable body: status false, onError(code) and what
    // onData makes of no data.
    template <class OnData, class OnError>
    static NasResponse errorAnswer(const QString& code, const OnData& onData, const OnError& onError)
    {
        return NasResponse {std::nullopt, std::nullopt, false, onError(code), onData(Json())};
    }
};
