// Reading the package tables by key path in either locale, and comparing an entry with the main
// table's entry of the same path.
#pragma once

#include "nas_i18n/flat_entry.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace package_tables {

using Lookup = nas_i18n::FlatEntry (*)(QStringView keyPath);

// One package's flat lookup in English and in Chinese.
struct TableLookups {
    const char* package;
    Lookup english;
    Lookup chinese;
};

// The text of a plain entry, or the text of an entry with parameters when each parameter is
// given its own name in angle brackets; nothing when the path has no entry.
inline std::optional<QString> sampleText(const nas_i18n::FlatEntry& entry)
{
    if (entry.isNull()) {
        return std::nullopt;
    }
    if (!entry.hasParameters()) {
        return entry.text();
    }
    nas_i18n::TextParams params;
    for (const QString& name : entry.parameterNames()) {
        params.insert(name, QLatin1Char('<') + name + QLatin1Char('>'));
    }
    return entry(params);
}

inline QString keyPath(const char* path) { return QString::fromUtf8(path); }

} // namespace package_tables
