#pragma once

#include "nas_core/language/nas_language.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The application's side of the language root: the text-table providers it wraps the screens in,
// and the restore of the saved tag through the main table's locale settings ("zh_CN" gives
// Simplified Chinese; an empty, unknown or missing tag gives English).
QList<NasLanguage::ProviderWrapper> appTextProviders();
QCoro::Task<> restoreAppLanguage(QString savedTag);
