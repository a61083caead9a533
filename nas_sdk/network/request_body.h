#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QStringList>
#include <QtGlobal>

// Helpers for the JSON bodies and queries of the endpoint facades.
namespace RequestBody {

using Json = nlohmann::ordered_json;

// The map without its empty entries: those whose value is null or the empty text. Other
// values (0, false, empty lists and maps) stay; the order of the rest is kept.
Json withoutEmpties(Json map);

// A list of integer ids, as the device takes them (JSON numbers), in order.
Json idList(const QList<qint64>& ids);
// A list of texts (device paths, names), in order.
Json textList(const QStringList& texts);

} // namespace RequestBody
