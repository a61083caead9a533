#pragma once

#include <QLatin1String>
#include <QLibrary>
#include <QString>

// Looks one function of a loaded library up by name. The first name missing becomes `error`
// ("<library> has no <name>"); true when found.
template <class Function>
bool resolveLibraryFunction(QLibrary& library, const char* name, Function& into, QString& error, QLatin1String libraryName)
{
    into = reinterpret_cast<Function>(library.resolve(name));
    if (into == nullptr && error.isEmpty()) {
        error = QStringLiteral("%1 has no %2").arg(libraryName, QLatin1String(name));
    }
    return into != nullptr;
}
