#pragma once

#include <QString>

#include <optional>
#include <vector>

// One region a phone number may belong to: its two-letter code, its dialling code and the range
// of national number lengths it allows.
struct PhoneRegion {
    QString isoCode;      // "CN"
    int callingCode = 0;  // 86
    int minLength = 0;
    int maxLength = 0;

    // "+86"
    QString dialCode() const { return QStringLiteral("+") + QString::number(callingCode); }
    bool operator==(const PhoneRegion&) const = default;
};

// The regions and number rules of the phone-number library. The library is loaded and its
// metadata read on the first call, never at start-up. Safe to call from any thread.
class PhoneRegions {
public:
    // Every region the library knows, in the order of their codes.
    static const std::vector<PhoneRegion>& all();
    // The region of a two-letter code (any case); nothing for an unknown code.
    static std::optional<PhoneRegion> find(const QString& isoCode);

    // The region's name in the language of `languageCode` ("zh" gives 中国 for "CN"); the code
    // itself when no name is known.
    static QString displayName(const QString& isoCode, const QString& languageCode);

    // True when `number` parses as a phone number of `isoCode` and the library holds it valid.
    static bool isValidNumber(const QString& number, const QString& isoCode);

    // Why the phone-number library is not there (then no region is known and no number is
    // valid); empty once it has loaded.
    static QString loadError();
};
