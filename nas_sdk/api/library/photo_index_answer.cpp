/*
 * Turns the photo index answer into records, either from a parsed body or straight from the bytes.
 * The byte road decodes the index into columns and falls back to the JSON tree when there are
 * none; bytes it cannot take go through the general body decoder. On both roads a format error
 * becomes a failed response plus its text, which the background variant logs once it is back from
 * the pool thread.
 */
#include "nas_sdk/api/library/photo_index_answer.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/struct/photo_index_bytes.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/util/json_depth.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <string_view>
#include <utility>

namespace PhotoIndexAnswer {

namespace {

struct Expansion {
    QList<SdkPhotoRemote> operator()(const Json& data) const { return SdkPhotoRemote::getPhotoListFromSlimAll(data); }
};

} // namespace

// Catches SdkFormatError alone; any other exception leaves the function.
Reading read(Json body)
{
    try {
        return Reading {Response::fromJson(std::move(body), Expansion {}), std::nullopt};
    } catch (const SdkFormatError& error) {
        return Reading {Response {false, NasHttp::dataFormatErrorCode, {}}, QString::fromUtf8(error.what())};
    }
}

std::optional<BytesReading> readerOf(const QByteArray& bytes)
{
    try {
        std::optional<PhotoIndexBytes::Answer> answer
            = PhotoIndexBytes::read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!answer) {
            return std::nullopt;
        }
        // Null columns are allowed: the mapper below then reads the list from the envelope's own
        // data.
        const PhotoIndexColumns::Pointer columns = std::move(answer->columns);
        const auto fromColumns = [&columns](const Json& data) {
            return columns ? SdkPhotoRemote::fromColumns(columns) : SdkPhotoRemote::getPhotoListFromSlimAll(data);
        };
        Reading reading {Response::fromJson(answer->envelope, fromColumns), std::nullopt};
        // Has to follow fromJson(), since the fallback mapper still reads "data" from this
        // envelope.
        answer->envelope.erase("data");
        return BytesReading {std::move(answer->envelope), std::move(reading)};
    } catch (const SdkFormatError& error) {
        // Only a JSON object gets here; the envelope is taken from the whole parse on this
        // failing road alone.
        Json envelope = JsonDepth::parse(bytes);
        // Erasing by key throws on a JSON value that is not an object.
        if (envelope.is_object()) {
            envelope.erase("data");
        }
        return BytesReading {std::move(envelope),
            Reading {Response {false, NasHttp::dataFormatErrorCode, {}}, QString::fromUtf8(error.what())}};
    }
}

Reading readBytes(const QByteArray& contentType, const QByteArray& bytes)
{
    if (AnswerBody::isJsonContentType(contentType)) {
        std::optional<BytesReading> read = readerOf(bytes);
        if (read) {
            // Both returns of readerOf() store a Reading; another type there would make this cast
            // throw std::bad_any_cast.
            return std::any_cast<Reading>(std::move(read->data));
        }
    }
    return PhotoIndexAnswer::read(AnswerBody::decode(contentType, bytes));
}

// The lambda is mutable because a const capture would turn the second std::move into a copy of the
// whole body.
QCoro::Task<Response> readInBackground(Json body)
{
    // The body is moved into the pool thread's call, so that it is also freed there.
    QFuture<Reading> reading
        = QtConcurrent::run([answer = std::move(body)]() mutable { return read(std::move(answer)); });
    Reading done = co_await reading;
    if (done.formatError) {
        Log::e(QStringLiteral("answer format error: ") + *done.formatError);
    }
    Response response = std::move(done.response);
    co_return response;
}

} // namespace PhotoIndexAnswer
