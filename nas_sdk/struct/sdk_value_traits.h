#pragma once

#include "nas_sdk/struct/sdk_object.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstddef>
#include <typeinfo>

// How the generic value types (SdkResponse) name, print, compare and hash the data they carry.
// Covered: QString ("String"), qint64 ("int"), bool, double, nlohmann::ordered_json ("Json"),
// every SdkObject record (by the content of its map), SdkTotalList<T> and QList<T> of any of
// these. Specialise SdkValueTraits for another data type.
namespace SdkValues {

using Json = nlohmann::ordered_json;

// Mixes one more hash into a running hash.
constexpr std::size_t combine(std::size_t seed, std::size_t hash) noexcept
{
    return seed ^ (hash + 0x9e3779b9U + (seed << 6U) + (seed >> 2U));
}

// Deep comparison of JSON values: maps entry by entry whatever their order, lists element by
// element in order, numbers by value (1 equals 1.0).
bool deepEqual(const Json& left, const Json& right);
// A hash that agrees with deepEqual.
std::size_t deepHash(const Json& value, std::size_t seed = 0);
// The class name of a type as the compiler spells it ("SdkMsgDetail").
QString demangledName(const std::type_info& type);

} // namespace SdkValues

template <class T>
struct SdkValueTraits;

template <>
struct SdkValueTraits<QString> {
    static QString name() { return QStringLiteral("String"); }
    static QString text(const QString& value) { return value; }
    static bool equal(const QString& left, const QString& right) { return left == right; }
    static std::size_t hash(const QString& value, std::size_t seed) { return qHash(value, seed); }
};

template <>
struct SdkValueTraits<qint64> {
    static QString name() { return QStringLiteral("int"); }
    static QString text(qint64 value) { return QString::number(value); }
    static bool equal(qint64 left, qint64 right) { return left == right; }
    static std::size_t hash(qint64 value, std::size_t seed) { return qHash(value, seed); }
};

template <>
struct SdkValueTraits<bool> {
    static QString name() { return QStringLiteral("bool"); }
    static QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static bool equal(bool left, bool right) { return left == right; }
    static std::size_t hash(bool value, std::size_t seed) { return qHash(value, seed); }
};

template <>
struct SdkValueTraits<double> {
    static QString name() { return QStringLiteral("double"); }
    static QString text(double value);
    static bool equal(double left, double right) { return left == right; }
    static std::size_t hash(double value, std::size_t seed) { return SdkValues::deepHash(SdkValues::Json(value), seed); }
};

template <>
struct SdkValueTraits<nlohmann::ordered_json> {
    static QString name() { return QStringLiteral("Json"); }
    static QString text(const nlohmann::ordered_json& value);
    static bool equal(const nlohmann::ordered_json& left, const nlohmann::ordered_json& right)
    {
        return SdkValues::deepEqual(left, right);
    }
    static std::size_t hash(const nlohmann::ordered_json& value, std::size_t seed)
    {
        return SdkValues::deepHash(value, seed);
    }
};

template <>
struct SdkValueTraits<QByteArray> {
    static QString name() { return QStringLiteral("Bytes"); }
    static QString text(const QByteArray& value) { return QString::fromUtf8(value); }
    static bool equal(const QByteArray& left, const QByteArray& right) { return left == right; }
    static std::size_t hash(const QByteArray& value, std::size_t seed) { return qHash(value, seed); }
};

// The traits of an immutable value record (a type with toString(), == and qHash): named by its
// class. A record's header specialises SdkValueTraits with it:
//     template <> struct SdkValueTraits<SdkUserInfo> : SdkValueRecordTraits<SdkUserInfo> {};
template <class T>
struct SdkValueRecordTraits {
    static QString name() { return SdkValues::demangledName(typeid(T)); }
    static QString text(const T& value) { return value.toString(); }
    static bool equal(const T& left, const T& right) { return left == right; }
    static std::size_t hash(const T& value, std::size_t seed) { return qHash(value, seed); }
};

// Records: named by their class, printed as their JSON, equal when their maps are deeply equal.
template <class T>
    requires std::derived_from<T, SdkObject>
struct SdkValueTraits<T> {
    static QString name() { return SdkValues::demangledName(typeid(T)); }
    static QString text(const T& value) { return value.toString(); }
    static bool equal(const T& left, const T& right) { return SdkValues::deepEqual(left.json(), right.json()); }
    static std::size_t hash(const T& value, std::size_t seed) { return SdkValues::deepHash(value.json(), seed); }
};

template <class T>
struct SdkValueTraits<SdkTotalList<T>> {
    static QString name() { return QStringLiteral("SdkTotalList<") + SdkValueTraits<T>::name() + QLatin1Char('>'); }
    static QString text(const SdkTotalList<T>& value) { return value.toString(); }
    static bool equal(const SdkTotalList<T>& left, const SdkTotalList<T>& right)
    {
        return SdkValues::deepEqual(left.json(), right.json());
    }
    static std::size_t hash(const SdkTotalList<T>& value, std::size_t seed)
    {
        return SdkValues::deepHash(value.json(), seed);
    }
};

template <class T>
struct SdkValueTraits<QList<T>> {
    static QString name() { return QStringLiteral("List<") + SdkValueTraits<T>::name() + QLatin1Char('>'); }
    static QString text(const QList<T>& values)
    {
        QStringList parts;
        parts.reserve(values.size());
        for (const auto& value : values) {
            parts.append(SdkValueTraits<T>::text(value));
        }
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    static bool equal(const QList<T>& left, const QList<T>& right)
    {
        if (left.size() != right.size()) {
            return false;
        }
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!SdkValueTraits<T>::equal(left[i], right[i])) {
                return false;
            }
        }
        return true;
    }
    static std::size_t hash(const QList<T>& values, std::size_t seed)
    {
        std::size_t result = SdkValues::combine(seed, static_cast<std::size_t>(values.size()));
        for (const auto& value : values) {
            result = SdkValues::combine(result, SdkValueTraits<T>::hash(value, 0));
        }
        return result;
    }
};
