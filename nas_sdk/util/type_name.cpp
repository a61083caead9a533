/*
 * Turns a compiler's type name into a short readable one, falling back to the raw name when
 * demangling fails.
 */
#include "nas_sdk/util/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

QString typeName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    QString name = status == 0 && demangled ? QString::fromUtf8(demangled.get()) : QString::fromUtf8(type.name());
    // Cutting "a::Box<b::Item>" at its last "::" would leave "Item>".
    if (!name.contains(QLatin1Char('<'))) {
        const auto separator = name.lastIndexOf(QLatin1String("::"));
        if (separator >= 0) {
            name = name.mid(separator + 2);
        }
    }
    return name;
}
