/*
 * Judges one answer datagram: parses the payload, takes the record under `msg`, converts it, then
 * checks its serial and last its address. The first check that fails settles the verdict. An
 * answer without a usable record is returned default-built, which already means ignored, so the
 * caller can tell foreign traffic from a broken or refused device.
 */
#include "nas_sdk/api/discovery/discovery_answer.h"

#include "nas_sdk/api/discovery/local_network_address.h"
#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/util/json_depth.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

DiscoveryAnswer malformed(QString error)
{
    DiscoveryAnswer answer;
    answer.verdict = DiscoveryAnswer::Verdict::malformed;
    answer.error = std::move(error);
    return answer;
}

} // namespace

DiscoveryAnswer DiscoveryAnswer::read(const QByteArray& payload)
{
    // The parser rejects malformed UTF-8 as well as malformed JSON, and nesting past the limit.
    const Json json = JsonDepth::parse(payload);
    // A discarded value carries no reason, so the plain parser runs once more. If it throws, its
    // message is the reason; if it succeeds, the text is valid JSON and the depth limit is what
    // rejected it.
    if (json.is_discarded()) {
        try {
            // Only for the reason: a datagram is small.
            [[maybe_unused]] const Json reparsed = Json::parse(payload.cbegin(), payload.cend());
        } catch (const Json::exception& error) {
            return malformed(QString::fromUtf8(error.what()));
        }
        return malformed(QStringLiteral("the answer nests deeper than %1 levels").arg(JsonDepth::maxDepth));
    }
    if (!json.is_object()) {
        return malformed(QStringLiteral("the answer is no JSON object but ") + QString::fromUtf8(json.type_name()));
    }
    const Json* record = JsonText::find(json, "msg");
    if (record == nullptr || !record->is_object()) {
        return {};
    }
    DiscoveryAnswer answer;
    try {
        answer.device = SdkDeviceInfo::fromJson(*record);
    } catch (const SdkFormatError& error) {
        return malformed(QString::fromUtf8(error.what()));
    }
    // This comes before isUsableSerial, which also fails an empty serial and would turn a silent
    // drop into a refusal.
    if (answer.device.nasSN.isEmpty()) {
        return {};
    }
    if (!isUsableSerial(answer.device.nasSN)) {
        answer.verdict = Verdict::refused;
        answer.error = QStringLiteral("but its serial is longer than %1 characters or not printable").arg(maxSerialLength);
    } else if (!LocalNetworkAddress::isDeviceAddress(answer.device.addr)) {
        answer.verdict = Verdict::refused;
        answer.error = QStringLiteral("which is no canonical IPv4 address on a local network");
    } else {
        answer.verdict = Verdict::device;
    }
    return answer;
}

bool DiscoveryAnswer::isUsableSerial(QStringView serial)
{
    // size() counts UTF-16 units, so a character outside the basic plane counts twice: 33 emoji
    // make 66 units and are too long.
    if (serial.isEmpty() || serial.size() > maxSerialLength) {
        return false;
    }
    for (qsizetype index = 0; index < serial.size(); ++index) {
        char32_t point = serial[index].unicode();
        // A valid surrogate pair is judged as one code point, and the extra step skips its second
        // half. An unpaired surrogate is tested as it stands and fails isPrint.
        if (QChar::isHighSurrogate(point) && index + 1 < serial.size() && serial[index + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(serial[index], serial[index + 1]);
            ++index;
        }
        if (!QChar::isPrint(point)) {
            return false;
        }
    }
    return true;
}
