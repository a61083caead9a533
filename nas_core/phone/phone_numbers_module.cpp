#include "nas_core/phone/phone_numbers_module.h"

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>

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

extern "C" Q_DECL_EXPORT void nasPhoneNumbersRegions(std::vector<PhoneRegion>* regions)
{
    std::set<std::string> codes;
    util().GetSupportedRegions(&codes);
    regions->clear();
    regions->reserve(codes.size());
    for (const std::string& code : codes) {
        regions->push_back(regionOf(code));
    }
}

extern "C" Q_DECL_EXPORT bool nasPhoneNumbersIsValid(const QString* number, const QString* isoCode)
{
    const PhoneNumberUtil& phone = util();
    i18n::phonenumbers::PhoneNumber parsed;
    if (phone.Parse(number->toStdString(), isoCode->toStdString(), &parsed) != PhoneNumberUtil::NO_PARSING_ERROR) {
        return false;
    }
    return phone.IsValidNumber(parsed);
}

// The entry points' types are those the loader expects.
static_assert(std::is_same_v<decltype(&nasPhoneNumbersRegions), PhoneNumbersModule::RegionsFunction>);
static_assert(std::is_same_v<decltype(&nasPhoneNumbersIsValid), PhoneNumbersModule::ValidFunction>);
