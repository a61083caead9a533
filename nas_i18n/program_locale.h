#pragma once

#include "nas_i18n/locale_codes.h"

#include <QMetaType>
#include <QString>

namespace nas_i18n {

// The program-wide current locale: the locale value of the package that set it. Two values are
// equal only when they come from the same package and name the same locale, so the same
// language set through another package is another value. The start value belongs to no package
// and has the undefined language "und".
struct ProgramLocale {
    QString package;
    int index = -1;
    LocaleCodes codes { QStringLiteral("und"), {}, {} };

    bool isUndefined() const { return package.isEmpty(); }
    bool operator==(const ProgramLocale& other) const
    {
        return package == other.package && index == other.index;
    }
};

} // namespace nas_i18n

Q_DECLARE_METATYPE(nas_i18n::ProgramLocale)
