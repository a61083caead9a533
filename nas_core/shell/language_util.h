#pragma once

#include <QString>

#include <array>

// The language code sent to the cloud service, and the names of audio and subtitle languages.
struct LanguageUtil {
    // The three-letter codes that have a name, in the order they are tried.
    static const std::array<const char*, 44>& knownCodes();

    // The interface language's country code in upper case, else its language code: "EN", "CN".
    static QString getLanguageCode();
    // The name of a known three-letter code (lower case only) in the interface language
    // ("eng" gives "English" or 英语); any other code comes back unchanged.
    static QString convertLanguageCodeToChinese(const QString& code);
};
