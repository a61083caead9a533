#pragma once

#include "nas_core/phone/phone_regions.h"

#include <vector>

// The phone-number library's side of PhoneRegions, built as a module of its own
// (libNasPhoneNumbers.so) and loaded on the first call: the library and the protocol-buffer and
// Abseil libraries under it are not loaded with the program. Both sides are built by this
// project with the same compiler and Qt, so C++ values cross the boundary.
namespace PhoneNumbersModule {

inline constexpr const char* fileName = "NasPhoneNumbers";
inline constexpr const char* regionsEntry = "nasPhoneNumbersRegions";
inline constexpr const char* validEntry = "nasPhoneNumbersIsValid";

// Every region the library knows, in the order of their codes, into `regions`.
using RegionsFunction = void (*)(std::vector<PhoneRegion>* regions);
// Whether `number` parses as a phone number of the region `isoCode` (upper case) and is valid.
using ValidFunction = bool (*)(const QString* number, const QString* isoCode);

} // namespace PhoneNumbersModule
