#include "nas_core/phone/phone_regions.h"

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace {
using i18n::phonenumbers::PhoneNumberUtil;

// National numbers longer than this exist nowhere.
constexpr int longestNationalNumber = 17;

// The library made ready once: its messages go nowhere, so a number it fails on is never
// printed.
const PhoneNumberUtil& util()
{
    static const PhoneNumberUtil* const instance = [] {
        PhoneNumberUtil* shared = PhoneNumberUtil::GetInstance();
        shared->SetLogger(std::make_unique<i18n::phonenumbers::NullLogger>().release()); // the library owns it
        return shared;
    }();
    return *instance;
}

bool possible(PhoneNumberUtil::ValidationResult result)
{
    return result == PhoneNumberUtil::IS_POSSIBLE;
}

// The shortest and longest national numbers the region's rules allow, probed by length (the
// library keeps its length tables to itself).
PhoneRegion regionOf(const std::string& code)
{
    const PhoneNumberUtil& phone = util();
    PhoneRegion region;
    region.isoCode = QString::fromStdString(code);
    region.callingCode = phone.GetCountryCodeForRegion(code);
    std::uint64_t digits = 0;
    for (int length = 1; length <= longestNationalNumber; ++length) {
        digits = digits * 10 + 1;
        i18n::phonenumbers::PhoneNumber number;
        number.set_country_code(region.callingCode);
        number.set_national_number(digits);
        if (possible(phone.IsPossibleNumberWithReason(number))) {
            if (region.minLength == 0) {
                region.minLength = length;
            }
            region.maxLength = length;
        }
    }
    if (region.maxLength == 0) {
        region.minLength = 1;
        region.maxLength = longestNationalNumber;
    }
    return region;
}
} // namespace

const std::vector<PhoneRegion>& PhoneRegions::all()
{
    static const std::vector<PhoneRegion> regions = [] {
        std::set<std::string> codes;
        util().GetSupportedRegions(&codes);
        std::vector<PhoneRegion> list;
        list.reserve(codes.size());
        for (const std::string& code : codes) {
            list.push_back(regionOf(code));
        }
        return list;
    }();
    return regions;
}

std::optional<PhoneRegion> PhoneRegions::find(const QString& isoCode)
{
    const QString wanted = isoCode.toUpper();
    const auto& regions = all();
    const auto found = std::find_if(regions.begin(), regions.end(),
        [&wanted](const PhoneRegion& region) { return region.isoCode == wanted; });
    return found == regions.end() ? std::nullopt : std::optional<PhoneRegion>(*found);
}

QString PhoneRegions::displayName(const QString& isoCode, const QString& languageCode)
{
    const icu::Locale region("", isoCode.toUpper().toLatin1().constData());
    const icu::Locale language(languageCode.toLatin1().constData());
    icu::UnicodeString name;
    region.getDisplayCountry(language, name);
    std::string utf8;
    name.toUTF8String(utf8);
    const QString text = QString::fromStdString(utf8);
    return text.isEmpty() ? isoCode.toUpper() : text;
}

bool PhoneRegions::isValidNumber(const QString& number, const QString& isoCode)
{
    const PhoneNumberUtil& phone = util();
    i18n::phonenumbers::PhoneNumber parsed;
    if (phone.Parse(number.toStdString(), isoCode.toUpper().toStdString(), &parsed) != PhoneNumberUtil::NO_PARSING_ERROR) {
        return false;
    }
    return phone.IsValidNumber(parsed);
}
