#pragma once

#include "nas_sdk/network/nas_option.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <optional>

// How the shared client turns the bytes of an answer into the body the facade reads.
namespace AnswerBody {

// Bodies above this size are parsed on a pool thread, so that a big listing never stalls the
// worker's event loop.
inline constexpr qsizetype backgroundParseThreshold = 256 * 1024;

// True when the content type marks JSON ("application/json", "...+json", any letter case).
bool isJsonContentType(const QByteArray& contentType);

// The body: decoded from JSON when the content type says so and it parses, otherwise the
// bytes as text (a JSON text value; bytes that are not UTF-8 become U+FFFD). An empty body
// that is not JSON is null.
nlohmann::ordered_json decode(const QByteArray& contentType, const QByteArray& bytes);

// decode(), on a pool thread for bodies above backgroundParseThreshold.
QCoro::Task<nlohmann::ordered_json> decodeAsync(QByteArray contentType, QByteArray bytes);

// The reading of `bytes` by `reader`, on a pool thread for bodies above backgroundParseThreshold.
QCoro::Task<std::optional<BytesReading>> readAsync(BytesReader reader, QByteArray bytes);

} // namespace AnswerBody
