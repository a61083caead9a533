#pragma once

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
inline Json textList(const QStringList& values)
{
    Json list = Json::array();
    for (const QString& value : values) {
        list.push_back(text(value));
    }
    return list;
}

} // namespace FsJson
