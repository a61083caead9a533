#include "nas_sdk/network/answer_body.h"

#include "nas_sdk/struct/envelope_bytes.h"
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
    const auto parse = [contentType, bytes] { return decode(contentType, bytes); };
    QFuture<Json> parsing = QtConcurrent::run(parse);
    Json parsed = co_await parsing;
    co_return parsed;
}

QCoro::Task<std::optional<Json>> envelopeWithoutDataAsync(QByteArray bytes)
{
    const auto read = [bytes] {
        return EnvelopeBytes::withoutData(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    };
    if (bytes.size() <= backgroundParseThreshold) {
        co_return read();
    }
    QFuture<std::optional<Json>> reading = QtConcurrent::run(read);
    std::optional<Json> envelope = co_await reading;
    co_return envelope;
}

} // namespace AnswerBody
