#include "nas_sdk/api/fs/listing_answer.h"

#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/record_list_bytes.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <cstdint>
#include <utility>

namespace ListingAnswer {

std::optional<BytesReading> readerOf(const QByteArray& bytes)
{
    std::optional<RecordListBytes::Answer> answer = RecordListBytes::read(bytes);
    if (!answer) {
        return std::nullopt;
    }
    BytesReading reading {std::move(answer->envelope), {}};
    if (const RawRecords::Pointer& rows = answer->records) {
        QList<SdkFileItem> items;
        items.reserve(static_cast<qsizetype>(rows->size()));
        for (std::size_t row = 0; row < rows->size(); ++row) {
            items.append(SdkFileItem(SdkObject::RawRow {rows, static_cast<std::uint32_t>(row)}));
        }
        reading.data = std::move(items);
    }
    return reading;
}

Response responseOf(nlohmann::ordered_json body, std::any readData)
{
    // The rows stand for the `data` the reader kept out of the envelope (which then reads as
    // null); a `data` that is there, or the empty map of an envelope that cannot be read, goes
    // through the usual mapper.
    QList<SdkFileItem>* rows = std::any_cast<QList<SdkFileItem>>(&readData);
    const auto mapper = [rows](const nlohmann::ordered_json& data) {
        return rows != nullptr && data.is_null() ? std::exchange(*rows, {}) : SdkMappers::recordList<SdkFileItem>(data);
    };
    return NasHttp::envelopeOf<QList<SdkFileItem>>(std::move(body), mapper);
}

Response responseOf(const QByteArray& bytes)
{
    std::optional<BytesReading> reading = readerOf(bytes);
    if (!reading) {
        return responseOf(AnswerBody::decode(QByteArrayLiteral("application/json"), bytes), {});
    }
    return responseOf(std::move(reading->envelope), std::move(reading->data));
}

} // namespace ListingAnswer
