#pragma once

#include "app/pages/mine/account_flow_types.h"

#include <QString>
#include <QtGlobal>

// The plain rules of the account tabs: the checks of what was typed, in their order, each giving
// the text of the first rule broken (empty when none is), and the shape of names shown.
namespace AccountRules {

// An avatar file may hold this many bytes, no more.
constexpr qint64 maxAvatarBytes = 2097152;
constexpr int nicknameMaxLength = 25;
constexpr int passwordMaxLength = 16;
constexpr int codeMaxLength = 6;
constexpr int userNameMaxLength = 20;

// Of the nickname with the blanks at its ends dropped: empty, one character, a control
// character (or a direction control), more than 25 characters.
QString nicknameRefusal(const QString& trimmed);
// The same current and new password (two empty ones too), the new-password rule, a confirmation
// that differs.
QString passwordRefusal(const PasswordChangeRequest& request);
// The new-password rule: empty, 5 characters or fewer, not 6 to 16 with a digit and a letter.
QString newPasswordRuleRefusal(const QString& password);
// The user-name rules of the sign-in's account form.
QString userNameRefusal(const QString& name);
// An empty code.
QString codeRefusal(const QString& code);
// The phone check of the region: an empty number, an invalid one.
QString phoneRefusal(const PhoneEntry& phone);
// An address the e-mail check refuses.
QString emailRefusal(const QString& email);

// True for a control character or a direction control (which turns the text around it).
bool isControl(QChar character);
// `name` with every direction control written out as "<U+202E>", so that a name cannot turn the
// text around it and the control shows.
QString visibleName(const QString& name);

} // namespace AccountRules
