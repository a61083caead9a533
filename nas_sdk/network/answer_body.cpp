/*
 * Decodes the bytes of an answer into a JSON value, or passes them to a caller's reader. Both
 * coroutines do the work inline up to the threshold and hand larger bodies to QtConcurrent,
 * awaiting the future so that the calling thread stays free meanwhile. decodeAsync() leaves every
 * decision about the content to decode().
 */
#include "nas_sdk/network/answer_body.h"

#include "nas_sdk/util/json_depth.h"

#include <QCoro/QCoroFuture>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <string_view>

using Json = nlohmann::ordered_json;

namespace AnswerBody {

bool isJsonContentType(const QByteArray& contentType)
{
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType == "application/json" || mediaType.endsWith("+json") || mediaType == "text/json";
}

Json decode(const QByteArray& contentType, const QByteArray& bytes)
{
    if (isJsonContentType(contentType)) {
        Json parsed = JsonDepth::parse(bytes);
        // A body marked as JSON that fails to parse goes on to the rules below: it becomes text,
        // or null when it is empty.
        if (!parsed.is_discarded()) {
            return parsed;
        }
    }
    if (bytes.isEmpty()) {
        return nullptr;
    }
    return QString::fromUtf8(bytes).toStdString();
}

QCoro::Task<Json> decodeAsync(QByteArray contentType, QByteArray bytes)
{
    if (bytes.size() <= backgroundParseThreshold) {
        co_return decode(contentType, bytes);
    }
    // Captured by value, so the pool thread holds its own references to the bytes.
    const auto parse = [contentType, bytes] { return decode(contentType, bytes); };
    QFuture<Json> parsing = QtConcurrent::run(parse);
    Json parsed = co_await parsing;
    co_return parsed;
}

QCoro::Task<std::optional<BytesReading>> readAsync(BytesReader reader, QByteArray bytes)
{
    if (bytes.size() <= backgroundParseThreshold) {
        co_return reader(bytes);
    }
    QFuture<std::optional<BytesReading>> reading
        = QtConcurrent::run([reader = std::move(reader), bytes = std::move(bytes)] { return reader(bytes); });
    std::optional<BytesReading> read = co_await reading;
    co_return read;
}

} // namespace AnswerBody
