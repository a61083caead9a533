/*
 * Answers questions about phone regions through a separate library opened on first need, and names
 * countries through ICU, which does not need that library. load() opens it and resolves its two
 * entry points; moduleOnce() keeps the outcome, so a failure is not retried. all() fetches the
 * region list once and find() searches it, while isValidNumber() calls into the library each time.
 */
#include "nas_core/phone/phone_regions.h"

#include "nas_core/phone/phone_numbers_module.h"
#include "nas_core/util/module_path.h"
#include "nas_sdk/log/log.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QLibrary>

#include <algorithm>
#include <memory>
#include <string>

#ifndef NAS_PHONE_NUMBERS_MODULE_DIR
#define NAS_PHONE_NUMBERS_MODULE_DIR ""
#endif

namespace {

// The two entry points are either both set or both null, so testing the one about to be called is
// enough.
struct Module {
    // Held by pointer because a QLibrary is a QObject and cannot be moved, while load() returns
    // the struct by value.
    std::unique_ptr<QLibrary> library;
    PhoneNumbersModule::RegionsFunction regions = nullptr;
    PhoneNumbersModule::ValidFunction valid = nullptr;
    QString error;
};

Module load()
{
    Module module;
    // Stays loaded for the life of the program.
    module.library = std::make_unique<QLibrary>(
        modulePath(QLatin1String(PhoneNumbersModule::fileName), QStringLiteral(NAS_PHONE_NUMBERS_MODULE_DIR)));
    if (!module.library->load()) {
        module.error = module.library->errorString();
    } else {
        // resolve() returns an untyped address, so nothing checks this cast at run time; the types
        // must match the exported functions.
        module.regions = reinterpret_cast<PhoneNumbersModule::RegionsFunction>(module.library->resolve(PhoneNumbersModule::regionsEntry));
        module.valid = reinterpret_cast<PhoneNumbersModule::ValidFunction>(module.library->resolve(PhoneNumbersModule::validEntry));
        // One missing entry point counts as a failed load, and both pointers are cleared.
        if (module.regions == nullptr || module.valid == nullptr) {
            module.error = module.library->errorString();
            module.regions = nullptr;
            module.valid = nullptr;
        }
    }
    if (!module.error.isEmpty()) {
        Log::e(QStringLiteral("PhoneRegions: the phone-number library did not load: ") + module.error);
    }
    return module;
}

const Module& moduleOnce()
{
    static const Module module = load();
    return module;
}
} // namespace

const std::vector<PhoneRegion>& PhoneRegions::all()
{
    static const std::vector<PhoneRegion> regions = [] {
        std::vector<PhoneRegion> list;
        // Without the library the list stays empty for the whole run, and find() returns nothing
        // for any code.
        if (const Module& module = moduleOnce(); module.regions != nullptr) {
            module.regions(&list);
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
    // Hands out a copy, so callers hold no reference into the shared list.
    return found == regions.end() ? std::nullopt : std::optional<PhoneRegion>(*found);
}

QString PhoneRegions::displayName(const QString& isoCode, const QString& languageCode)
{
    // A locale with a region but no language; the second one only says in which language to write
    // the country's name.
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
    const Module& module = moduleOnce();
    // False can also mean that the library did not load; loadError() tells the two cases apart.
    if (module.valid == nullptr) {
        return false;
    }
    const QString region = isoCode.toUpper();
    return module.valid(&number, &region);
}

QString PhoneRegions::loadError()
{
    // Triggers the load if nothing has yet; the text is empty after a success.
    return moduleOnce().error;
}
