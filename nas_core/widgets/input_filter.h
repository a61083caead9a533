#pragma once

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <vector>

// The kinds of keyboard an input box asks for; they also choose its default filter.
enum class KeyboardType { text, number, signedNumber, decimalNumber, phone, emailAddress, url };

// A filter of typed text: takes the text as it would become and gives what is let through.
using InputFilter = std::function<QString(const QString& text)>;

// Keeps only the characters that match `allowed` (one character at a time).
InputFilter allowCharacters(QRegularExpression allowed);

// The filters in force: the caller's own list when there is one (whatever the keyboard);
// otherwise a digit filter for the plain number and the phone keyboards, nothing for the others.
std::vector<InputFilter> effectiveFilters(KeyboardType keyboard, const std::vector<InputFilter>* callerFilters);

// `text` through every filter in order.
QString applyFilters(const std::vector<InputFilter>& filters, QString text);
