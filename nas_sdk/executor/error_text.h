#pragma once

#include <QString>

#include <exception>

// The text of a caught error: what() of a std::exception, or "unknown error".
QString errorText(const std::exception_ptr& error);

// Logs an error that nobody handled, naming the calling worker; the worker keeps running.
void logUncaughtError(const std::exception_ptr& error);
