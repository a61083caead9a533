/*
 * Finds a text record by its key and fills in the placeholders of its template. findRecord() wraps
 * the hit, or nothing, in a FlatEntry, which then answers through text() for plain records and
 * through the call operator for those with parameters; the wrong one of the two gives nullopt.
 */
#include "nas_i18n/flat_entry.h"

#include <algorithm>

namespace nas_i18n {
namespace {

// Copies no characters: the string points into the given memory, which must outlive it and its
// shared copies.
QString rawText(std::u16string_view text)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
        static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<QString> FlatEntry::text() const
{
    if (record_ == nullptr || record_->hasParameters) {
        return std::nullopt;
    }
    return rawText(record_->text);
}

std::optional<QString> FlatEntry::operator()(const TextParams& params) const
{
    if (record_ == nullptr || !record_->hasParameters) {
        return std::nullopt;
    }
    const std::u16string_view pattern = record_->text;
    QString result;
    result.reserve(static_cast<qsizetype>(pattern.size()));
    std::size_t at = 0;
    while (at < pattern.size()) {
        const char16_t c = pattern[at];
        // A doubled brace stands for a literal one. This test must come before the placeholder
        // test, or "{{a}}" would be read as a parameter named "{a".
        if ((c == u'{' || c == u'}') && at + 1 < pattern.size() && pattern[at + 1] == c) {
            result.append(QChar(c));
            at += 2;
            continue;
        }
        if (c == u'{') {
            const std::size_t end = pattern.find(u'}', at);
            if (end == std::u16string_view::npos) {
                return std::nullopt; // the generator writes no such template
            }
            // In "Hi {name}!" the brace is at 3 and `end` at 8, so the name is the 4 characters
            // from 4, and reading goes on at 9.
            const QString name = rawText(pattern.substr(at + 1, end - at - 1));
            const auto found = params.constFind(name);
            if (found == params.constEnd()) {
                return std::nullopt;
            }
            // The value is appended unscanned, so braces inside it stay as they are.
            result.append(*found);
            at = end + 1;
            continue;
        }
        result.append(QChar(c));
        ++at;
    }
    return result;
}

QStringList FlatEntry::parameterNames() const
{
    if (record_ == nullptr || !record_->hasParameters) {
        return {};
    }
    return rawText(record_->parameters).split(u' ', Qt::SkipEmptyParts);
}

FlatEntry findRecord(std::span<const FlatRecord> records, QStringView key)
{
    const std::u16string_view wanted(key.utf16(), static_cast<std::size_t>(key.size()));
    // The binary search needs the records sorted by key in ascending code-unit order. It yields
    // the first key not below the wanted one, which may be a different key, hence the equality
    // test.
    const auto found = std::lower_bound(records.begin(), records.end(), wanted,
        [](const FlatRecord& record, std::u16string_view k) { return record.key < k; });
    if (found == records.end() || found->key != wanted) {
        return FlatEntry {};
    }
    return FlatEntry(&*found);
}

} // namespace nas_i18n
