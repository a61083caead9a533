#pragma once

#include "nas_sdk/network/request_body.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>

// The JSON values of the file endpoints' bodies and queries.
namespace FsJson {

using Json = nlohmann::ordered_json;

inline Json text(const QString& value)
{
    return value.toStdString();
}

// A text, or null for none.
inline Json textOrNull(const std::optional<QString>& value)
{
    return value ? text(*value) : Json();
}

// A list of device paths as texts, in order.
using RequestBody::textList;

} // namespace FsJson
