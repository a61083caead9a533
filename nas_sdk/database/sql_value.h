#pragma once

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <variant>

// One value as SQLite stores it: NULL, a 64-bit integer, a real, a UTF-8 text or a blob. Every
// value of a statement is bound as a parameter in this form; nothing is spliced into SQL text.
class SqlValue {
public:
    enum class Type { null, integer, real, text, blob };

    SqlValue() = default;                                    // NULL
    SqlValue(std::nullptr_t) {}                              // NOLINT(google-explicit-constructor)
    SqlValue(std::nullopt_t) {}                              // NOLINT(google-explicit-constructor)
    // Exactly a bool: a pointer or a function (which would convert to true) does not bind.
    template <class B>
        requires std::same_as<B, bool>
    SqlValue(B value) : value_(qint64 {value ? 1 : 0}) {} // NOLINT(google-explicit-constructor)
    // Any integer that fits in a signed 64-bit integer (so no unsigned 64-bit type).
    template <std::integral T>
        requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(qint64)))
    SqlValue(T value) : value_(static_cast<qint64>(value)) {} // NOLINT(google-explicit-constructor)
    template <std::floating_point T>
    SqlValue(T value) : value_(static_cast<double>(value)) {} // NOLINT(google-explicit-constructor)
    SqlValue(QString text) : value_(std::move(text)) {}      // NOLINT(google-explicit-constructor)
    SqlValue(const char* text) : value_(QString::fromUtf8(text)) {} // NOLINT(google-explicit-constructor)
    SqlValue(QByteArray blob) : value_(std::move(blob)) {}   // NOLINT(google-explicit-constructor)
    // NULL when absent, otherwise the value.
    template <class T>
        requires std::constructible_from<SqlValue, const T&>
    SqlValue(const std::optional<T>& value) // NOLINT(google-explicit-constructor)
    {
        if (value.has_value()) {
            *this = SqlValue(*value);
        }
    }

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::null; }

    // The value when it has that type, else nothing.
    std::optional<qint64> integer() const;
    std::optional<double> real() const;
    const QString* text() const { return std::get_if<QString>(&value_); }
    const QByteArray* blob() const { return std::get_if<QByteArray>(&value_); }

    // A text for logs: NULL, 42, 2.5, 'text' (quotes doubled), x'00ff'.
    QString toString() const;

    bool operator==(const SqlValue&) const = default;

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> value_;
};
