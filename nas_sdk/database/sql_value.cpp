/*
 * Reads a value back out of its variant: the typed getters give nothing when the stored type
 * differs and never convert, so an integer 1 has no real(). toString() switches on the type first,
 * which is why it can dereference them directly.
 */
#include "nas_sdk/database/sql_value.h"

#include "nas_sdk/struct/json_text.h"

std::optional<qint64> SqlValue::integer() const
{
    if (const auto* value = std::get_if<qint64>(&value_)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<double> SqlValue::real() const
{
    if (const auto* value = std::get_if<double>(&value_)) {
        return *value;
    }
    return std::nullopt;
}

QString SqlValue::toString() const
{
    switch (type()) {
    case Type::null:
        return QStringLiteral("NULL");
    case Type::integer:
        return QString::number(*integer());
    case Type::real:
        return QString::fromStdString(JsonText::realText(*real()));
    case Type::text: {
        QString quoted = *text();
        // Doubling keeps the text one literal: it's becomes 'it''s'.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    case Type::blob:
        return QStringLiteral("x'") + QString::fromLatin1(blob()->toHex()) + QLatin1Char('\'');
    }
    return {};
}
