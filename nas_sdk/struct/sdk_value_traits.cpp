/*
 * Compares and hashes JSON trees by recursion, and gives the traits their type names and their
 * texts for reals and JSON. deepEqual and deepHash belong together: where one ignores a
 * difference, such as entry order or 1 against 1.0, the other must ignore it too, so change them
 * as a pair.
 */
#include "nas_sdk/struct/sdk_value_traits.h"

#include "nas_sdk/struct/json_text.h"

#include <QByteArrayView>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <limits>
#include <memory>

namespace SdkValues {

namespace {

// Integral numbers hash as 64-bit integers whatever their JSON type, so 1 and 1.0 agree.
std::size_t numberHash(const Json& value, std::size_t seed)
{
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return qHash(static_cast<qint64>(unsignedValue), seed);
        }
        // A cast to qint64 would wrap here: 2^63 would become -2^63. The real 2^63 fails the range
        // test below and is hashed as a double as well, so the two agree.
        return qHash(static_cast<double>(unsignedValue), seed);
    }
    if (value.is_number_integer()) {
        return qHash(value.get<qint64>(), seed);
    }
    const double real = value.get<double>();
    // Within ±2^63 an integral real converts exactly.
    if (std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < 9223372036854775808.0) {
        return qHash(static_cast<qint64>(real), seed);
    }
    return qHash(real, seed);
}

} // namespace

bool deepEqual(const Json& left, const Json& right)
{
    // Must come before the type test, since 1 and 1.0 have different JSON types.
    if (left.is_number() && right.is_number()) {
        return left == right;
    }
    if (left.type() != right.type()) {
        return false;
    }
    if (left.is_array()) {
        if (left.size() != right.size()) {
            return false;
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!deepEqual(left[i], right[i])) {
                return false;
            }
        }
        return true;
    }
    if (left.is_object()) {
        if (left.size() != right.size()) {
            return false;
        }
        // Keys are unique, so equal sizes and every left key found on the right prove the same key
        // set. Plain == on ordered maps would also compare the order of entries.
        for (const auto& [key, value] : left.get_ref<const Json::object_t&>()) {
            const auto other = right.find(key);
            if (other == right.end() || !deepEqual(value, *other)) {
                return false;
            }
        }
        return true;
    }
    return left == right;
}

std::size_t deepHash(const Json& value, std::size_t seed)
{
    // One tag serves all three number types; otherwise 1 and 1.0 would part before their values
    // are hashed.
    const auto typeTag = static_cast<std::size_t>(value.is_number() ? Json::value_t::number_integer : value.type());
    std::size_t result = combine(seed, typeTag);
    switch (value.type()) {
    case Json::value_t::boolean:
        return combine(result, qHash(value.get<bool>(), 0));
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return combine(result, numberHash(value, 0));
    case Json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        return combine(result, qHash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), 0));
    }
    case Json::value_t::array:
        for (const auto& element : value) {
            result = combine(result, deepHash(element, 0));
        }
        return result;
    case Json::value_t::object: {
        // Entry order does not count: the entries' hashes are summed.
        std::size_t entries = 0;
        for (const auto& [key, element] : value.get_ref<const Json::object_t&>()) {
            // Key and value are mixed before summing, which ties each value to its key: {a:1, b:2}
            // and {a:2, b:1} sum different terms.
            entries += combine(qHash(QByteArrayView(key.data(), static_cast<qsizetype>(key.size())), 0),
                               deepHash(element, 0));
        }
        return combine(result, entries);
    }
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        // Only the tag counts here, so binaries of different content share a hash; deepEqual tells
        // them apart.
        return result;
    }
    return result;
}

QString demangledName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

} // namespace SdkValues

QString SdkValueTraits<double>::text(double value)
{
    return QString::fromStdString(JsonText::realText(value));
}

QString SdkValueTraits<nlohmann::ordered_json>::text(const nlohmann::ordered_json& value)
{
    return JsonText::textOf(value);
}
