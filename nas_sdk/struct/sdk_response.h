#pragma once

#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_value_traits.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QString>

#include <concepts>
#include <cstddef>
#include <string>
#include <utility>

// The envelope {status, msg, data} of every device answer, as the endpoint facades return it.
// A value type: equal when status, msg and data are deeply equal (SdkValueTraits<T>).
template <class T>
struct SdkResponse {
    using Json = nlohmann::ordered_json;

    bool status = false; // true when the device performed the call
    QString msg;         // the device's error code, "" on success
    T data;

    // The error code as a NasError; unknown for an empty or unlisted msg.
    NasError err() const { return nasErrorFrom(msg); }

    // Reads an answer. A JSON object must carry a boolean `status` and a text `msg` (otherwise
    // SdkFormatError); `data` goes through `mapper`, which receives null when there is no
    // `data`. Any other JSON value (null, a list, a text, a number) gives status false, msg ""
    // and the mapper applied to the whole value.
    template <class Mapper>
        requires std::invocable<const Mapper&, const Json&>
    static SdkResponse fromJson(const Json& json, const Mapper& mapper)
    {
        if (!json.is_object()) {
            return SdkResponse {false, QString(), mapper(json)};
        }
        const auto [status, msg] = envelopeOf(json);
        static const Json noData;
        const Json* data = JsonText::find(json, "data");
        return SdkResponse {status, msg, mapper(data != nullptr ? *data : noData)};
    }
    // The same, handing `data` to a mapper that takes it as an rvalue, so that a big answer is
    // moved into its records instead of copied.
    template <class Mapper>
        requires std::invocable<const Mapper&, Json&&>
    static SdkResponse fromJson(Json&& json, const Mapper& mapper)
    {
        if (!json.is_object()) {
            return SdkResponse {false, QString(), mapper(std::move(json))};
        }
        const auto [status, msg] = envelopeOf(json);
        const auto data = json.find("data");
        return SdkResponse {status, msg, mapper(data != json.end() ? std::move(*data) : Json())};
    }

    // For calls whose data nobody reads: fromJson with the data's text form as the mapper, so
    // an answer without `data` gives the text "null".
    static SdkResponse dummy(const Json& json)
        requires std::same_as<T, QString>
    {
        return fromJson(json, [](const Json& value) { return JsonText::textOf(value); });
    }

    QString toString() const
    {
        return QStringLiteral("SdkResponse<") + SdkValueTraits<T>::name() + QStringLiteral(">(status: ")
               + (status ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", msg: ") + msg
               + QStringLiteral(", data: ") + SdkValueTraits<T>::text(data) + QLatin1Char(')');
    }

    friend bool operator==(const SdkResponse& left, const SdkResponse& right)
    {
        return left.status == right.status && left.msg == right.msg && SdkValueTraits<T>::equal(left.data, right.data);
    }

private:
    // The envelope's status and msg; SdkFormatError when either is not of its type.
    static std::pair<bool, QString> envelopeOf(const Json& json)
    {
        const Json* status = JsonText::find(json, "status");
        if (status == nullptr || !status->is_boolean()) {
            throw SdkFormatError(std::string("envelope status is no boolean: ")
                                 + (status != nullptr ? status->type_name() : "missing"));
        }
        const Json* msg = JsonText::find(json, "msg");
        if (msg == nullptr || !msg->is_string()) {
            throw SdkFormatError(std::string("envelope msg is no text: ") + (msg != nullptr ? msg->type_name() : "missing"));
        }
        return {status->get<bool>(), QString::fromStdString(msg->get_ref<const std::string&>())};
    }
};

// The envelope of a call whose data nobody reads (SdkDummyResponse::dummy).
using SdkDummyResponse = SdkResponse<QString>;

template <class T>
std::size_t qHash(const SdkResponse<T>& response, std::size_t seed = 0)
{
    std::size_t hash = SdkValues::combine(seed, qHash(QStringLiteral("SdkResponse<") + SdkValueTraits<T>::name(), 0));
    hash = SdkValues::combine(hash, qHash(response.status, 0));
    hash = SdkValues::combine(hash, qHash(response.msg, 0));
    return SdkValues::combine(hash, SdkValueTraits<T>::hash(response.data, 0));
}
