#pragma once

#include "nas_file_manager/i18n/strings.g.h"

#include <QString>

// The account's creation time as the account screens show it. The device may send it as a number
// of seconds or of milliseconds since the epoch: that is shown as a local date in the language's
// form ("Nov 15, 2023", "2023年11月15日"); any other text is shown as the device sent it.
namespace AccountCreatedText {

QString of(const QString& stored, bool chinese);
QString of(const QString& stored, const nas_file_manager::Translations& texts);

} // namespace AccountCreatedText
