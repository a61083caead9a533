#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <span>

// One row of a message-code table: the device's code, compared exactly, and the key path of its
// text in a text table ("mine.passwordInvalid").
struct ErrorRow {
    const char16_t* code;
    const char16_t* key;
};

// A message-code table: rows in order and the key of every code no row names.
struct ErrorTable {
    std::span<const ErrorRow> rows;
    const char16_t* defaultKey;

    // The key of the first row whose code equals `code` (letter case and blanks count), else the
    // default key.
    QStringView keyOf(QStringView code) const;
};

// The text of the key in the current language, read through `lookup` (a package's flat lookup);
// the default key's text when the key has none.
QString errorText(const ErrorTable& table, QStringView code,
    const std::function<std::optional<QString>(QStringView)>& lookup);
