/*
 * Builds the filters that clean an input box's text: each takes the whole text and returns what it
 * lets through, and a list of them runs as a chain.
 */
#include "nas_core/widgets/input_filter.h"

#include <utility>

InputFilter allowCharacters(QRegularExpression allowed)
{
    return [allowed = std::move(allowed)](const QString& text) {
        QString kept;
        kept.reserve(text.size());
        for (const QChar c : text) {
            if (allowed.match(QString(c)).hasMatch()) {
                kept.append(c);
            }
        }
        return kept;
    };
}

std::vector<InputFilter> effectiveFilters(KeyboardType keyboard, const std::vector<InputFilter>* callerFilters)
{
    // A list that is given but empty still wins, so a caller can switch the digit filter off that
    // way.
    if (callerFilters != nullptr) {
        return *callerFilters;
    }
    if (keyboard == KeyboardType::number || keyboard == KeyboardType::phone) {
        return {allowCharacters(QRegularExpression(QStringLiteral("^[0-9]$")))};
    }
    return {};
}

QString applyFilters(const std::vector<InputFilter>& filters, QString text)
{
    for (const InputFilter& filter : filters) {
        text = filter(text);
    }
    return text;
}
