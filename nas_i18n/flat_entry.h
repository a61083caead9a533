#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string_view>

namespace nas_i18n {

// The named arguments of a text with parameters reached through the flat lookup, in their text
// form.
using TextParams = QHash<QString, QString>;

// One key of a generated table in one locale. A text with parameters keeps its template with
// "{name}" for each parameter and "{{" / "}}" for literal braces; `parameters` lists the names,
// separated by blanks.
struct FlatRecord {
    std::u16string_view key;
    std::u16string_view text;
    std::u16string_view parameters;
    bool hasParameters = false;
};

// What the flat lookup gives for a key path: a plain text, a text with parameters (a function
// of its named arguments), or nothing.
class FlatEntry {
public:
    FlatEntry() = default;
    explicit FlatEntry(const FlatRecord* record)
        : record_(record)
    {
    }

    bool isNull() const { return record_ == nullptr; }
    bool hasParameters() const { return record_ != nullptr && record_->hasParameters; }

    // The plain text; nothing for a text with parameters or for no entry. Reading it allocates
    // nothing.
    std::optional<QString> text() const;
    // The text with `params` put in; nothing when it is no text with parameters or a parameter
    // is missing.
    std::optional<QString> operator()(const TextParams& params) const;
    QStringList parameterNames() const;

private:
    const FlatRecord* record_ = nullptr;
};

// The record of `key` among `records`, which are sorted by key; no entry when it has none.
FlatEntry findRecord(std::span<const FlatRecord> records, QStringView key);

} // namespace nas_i18n
