#include "nas_sdk/network/bounded_log_text.h"

#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/util/json_depth.h"

#include <string>
#include <string_view>

namespace BoundedLogText {

namespace {

using Json = nlohmann::ordered_json;

// UTF-16 code units of well-formed UTF-8 text.
qsizetype utf16Length(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char byte : utf8) {
        const auto value = static_cast<unsigned char>(byte);
        if ((value & 0xC0U) != 0x80U) {
            units += value >= 0xF0U ? 2 : 1;
        }
    }
    return units;
}

// The compact JSON text, written while it fits the budget, counted always.
class Writer {
public:
    explicit Writer(std::size_t byteBudget)
        : byteBudget_(byteBudget)
    {
    }

    void append(std::string_view text)
    {
        units_ += utf16Length(text);
        if (text_.size() < byteBudget_) {
            text_.append(text);
        }
    }
    // A text as compact JSON writes it (quoted, escaped, invalid UTF-8 replaced); once the
    // budget is spent, a text that needs no escape is only measured.
    void appendString(const std::string& value)
    {
        if (!full() || !isPlain(value)) {
            append(Json(value).dump(-1, ' ', false, Json::error_handler_t::replace));
            return;
        }
        units_ += utf16Length(value) + 2;
    }

    // Units of text that is left out of the line but counted in its length.
    void count(qsizetype units) { units_ += units; }

    bool full() const { return text_.size() >= byteBudget_; }
    std::size_t byteBudget() const { return byteBudget_; }
    const std::string& text() const { return text_; }
    qsizetype units() const { return units_; }

private:
    // Well-formed UTF-8 without quotes, backslashes or control characters: written as it is.
    static bool isPlain(std::string_view text)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            const auto lead = static_cast<unsigned char>(text[i]);
            if (lead < 0x80U) {
                if (lead < 0x20U || lead == '"' || lead == '\\') {
                    return false;
                }
                ++i;
                continue;
            }
            std::size_t length = 0;
            unsigned int codePoint = 0;
            if ((lead & 0xE0U) == 0xC0U) {
                length = 2;
                codePoint = lead & 0x1FU;
            } else if ((lead & 0xF0U) == 0xE0U) {
                length = 3;
                codePoint = lead & 0x0FU;
            } else if ((lead & 0xF8U) == 0xF0U) {
                length = 4;
                codePoint = lead & 0x07U;
            } else {
                return false;
            }
            if (i + length > text.size()) {
                return false;
            }
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0U) != 0x80U) {
                    return false;
                }
                codePoint = (codePoint << 6U) | (next & 0x3FU);
            }
            static constexpr unsigned int smallest[] {0, 0, 0x80, 0x800, 0x10000};
            if (codePoint < smallest[length] || codePoint > 0x10FFFFU || (codePoint >= 0xD800U && codePoint <= 0xDFFFU)) {
                return false;
            }
            i += length;
        }
        return true;
    }

    std::size_t byteBudget_;
    std::string text_;
    qsizetype units_ = 0;
};

void write(const Json& value, Writer& out, int depth);

// The first `bytes` bytes of UTF-8 text or a little less, never half a character.
std::string_view headOf(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes) {
        return text;
    }
    std::size_t cut = bytes;
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U; ++back) {
        --cut;
    }
    return text.substr(0, cut);
}

QString redactedText(std::string_view text)
{
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // As Redaction::redact: a text holds a secret only where it has "=" or a quote.
    if (text.find_first_of("=\"") == std::string_view::npos) {
        return decoded;
    }
    return Redaction::redactText(decoded);
}

void writeText(const std::string& text, Writer& out)
{
    // A text longer than the whole line is cut before anything else is done with it: the rest
    // is only counted. A secret cut in two is masked to the end of the head.
    const std::string_view head = headOf(text, out.byteBudget());
    const std::string_view rest = std::string_view(text).substr(head.size());
    if (head.find_first_of("=\"") == std::string_view::npos) {
        out.appendString(std::string(head));
    } else {
        out.appendString(Redaction::redactText(QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()))).toStdString());
    }
    out.count(utf16Length(rest));
}

// `depth` counts the lists and maps around the value: past the parse limit, which only a tree
// built in code can reach, a structure is written as a fixed text instead of walked.
void write(const Json& value, Writer& out, int depth)
{
    if (depth >= JsonDepth::maxDepth && value.is_structured()) {
        out.append("\"[too deep]\"");
        return;
    }
    switch (value.type()) {
    case Json::value_t::object: {
        out.append("{");
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) {
                out.append(",");
            }
            first = false;
            out.appendString(key);
            out.append(":");
            if (Redaction::hidesMember(key, member)) {
                write(Redaction::maskedValue(member), out, depth + 1);
            } else {
                write(member, out, depth + 1);
            }
        }
        out.append("}");
        return;
    }
    case Json::value_t::array: {
        out.append("[");
        bool first = true;
        for (const Json& element : value) {
            if (!first) {
                out.append(",");
            }
            first = false;
            write(element, out, depth + 1);
        }
        out.append("]");
        return;
    }
    case Json::value_t::string:
        writeText(value.get_ref<const std::string&>(), out);
        return;
    case Json::value_t::boolean:
        out.append(value.get<bool>() ? "true" : "false");
        return;
    case Json::value_t::null:
        out.append("null");
        return;
    case Json::value_t::number_integer:
        out.append(std::to_string(value.get<std::int64_t>()));
        return;
    case Json::value_t::number_unsigned:
        out.append(std::to_string(value.get<std::uint64_t>()));
        return;
    default:
        out.append(value.dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
}

} // namespace

QString ofText(std::string_view text, qsizetype maxLength)
{
    const std::string_view head = headOf(text, static_cast<std::size_t>(maxLength + 1) * 3);
    const QString redacted = redactedText(head);
    return LogForm::truncated(redacted, redacted.size() + utf16Length(text.substr(head.size())), maxLength);
}

QString of(const nlohmann::ordered_json& value, qsizetype maxLength)
{
    // Three bytes at most per UTF-16 unit (four per surrogate pair): writing this many bytes
    // keeps more than the cut whenever the text is longer than it.
    Writer out(static_cast<std::size_t>(maxLength + 1) * 3);
    write(value, out, 0);
    const QString head = QString::fromUtf8(out.text().data(), static_cast<qsizetype>(out.text().size()));
    return LogForm::truncated(head, out.units(), maxLength);
}

} // namespace BoundedLogText
