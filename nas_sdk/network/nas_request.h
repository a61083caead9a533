#pragma once

#include "nas_sdk/network/nas_option.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <any>
#include <optional>

// One request of an endpoint facade: a path relative to the device API ("/fs/mkdir") or a
// full address, its query, its body and its options.
struct NasRequest {
    using Json = nlohmann::ordered_json;

    QByteArray method = "GET";
    QString path;
    // Text, number or boolean values; null values are left out.
    Json query = Json::object();
    // A map or list is sent as JSON, a text as plain text; none: no body.
    std::optional<Json> body;
    NasOption option;
};

// What reaches the facade of a JSON request: the device's answer with any HTTP status, or the
// made-up answer of a transport failure, {status: false, data: {}, msg: client code}.
struct NasAnswer {
    using Json = nlohmann::ordered_json;

    // The HTTP status; none when no answer arrived.
    std::optional<int> httpStatus;
    // The body decoded from JSON when the device marked it so (and it parsed), otherwise the
    // body's text as a JSON text value; null for an empty body of a HEAD request.
    Json body;
    // With NasOption::bytesReader and an answer it read: what it made of `data` (BytesReading),
    // and `body` is the envelope it gave. Empty otherwise.
    std::any readData;
    // The address as sent, session included.
    QUrl url;
    // The answer's headers, in order; Set-Cookie values one per line.
    QList<QNetworkReply::RawHeaderPair> headers;
    // True when the answer was made up for a transport failure.
    bool transportFailed = false;
};
