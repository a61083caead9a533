#pragma once

#include <QString>

class LoginSdk;

// The input checks and values of the sign-in forms. The checks show their own message through
// the controller and answer whether the input may go on.
namespace LoginChecks {

// The kit's phone check, its message shown through the sign-in controller: a valid number of the
// two-letter region; empty and invalid numbers each show their text.
bool phoneCheck(const LoginSdk& sdk, const QString& phone, const QString& regionCode);
// The same check without showing anything: the text of the refusal, empty when the number passes.
QString phoneRefusal(const QString& phone, const QString& regionCode);
// A well-formed e-mail address (no blanks trimmed).
bool isEmail(const QString& text);
// The language sent to the cloud: the country of the interface's locale, else its language,
// upper case ("EN", "CN").
QString languageCode();
// The interface's language code ("en", "zh").
QString interfaceLanguage();
// A phone number or e-mail address as a log line may show it: its last two characters only.
QString maskContact(const QString& contact);

} // namespace LoginChecks
