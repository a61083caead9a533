#pragma once

#include <QString>

#include <concepts>

namespace nas_i18n {

// One named argument of a text with parameters, in its plain text form. It has no default
// value, so a generated argument struct built with designated initialisers does not compile
// when an argument is left out.
class TextArg {
public:
    TextArg(QString text) // NOLINT: implicit on purpose, texts are passed as they are
        : text_(std::move(text))
    {
    }
    TextArg(const char* text) // NOLINT
        : text_(QString::fromUtf8(text))
    {
    }
    TextArg(QStringView text) // NOLINT
        : text_(text.toString())
    {
    }
    TextArg(bool value) // NOLINT
        : text_(value ? QStringLiteral("true") : QStringLiteral("false"))
    {
    }
    template <std::integral Number>
        requires(!std::same_as<Number, bool>)
    TextArg(Number value) // NOLINT
        : text_(QString::number(value))
    {
    }
    TextArg(double value) // NOLINT
        : text_(QString::number(value))
    {
    }

    const QString& text() const { return text_; }

private:
    QString text_;
};

// An argument that the table declares a whole number, shown as its decimal digits.
class WholeNumberArg {
public:
    template <std::integral Number>
        requires(!std::same_as<Number, bool>)
    WholeNumberArg(Number value) // NOLINT
        : text_(QString::number(value))
    {
    }

    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace nas_i18n
