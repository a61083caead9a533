#pragma once

#include <QString>

#include <optional>

// What a pasted sync key may be before it goes to the device: the text as pasted without the
// blanks around it, at most 4 KiB of UTF-8, without control characters.
namespace SyncKeyRules {

inline constexpr qsizetype maxKeyBytes = 4096;

enum class Refusal { empty, tooLong, controlCharacters };

struct Checked {
    QString key;                    // the key to send when there is no refusal
    std::optional<Refusal> refusal;
};
Checked check(const QString& pasted);

} // namespace SyncKeyRules
