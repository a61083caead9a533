#pragma once

#include "nas_sdk/struct/sdk_device_info.h"

#include <QString>

#include <optional>

// The decisions of the local-network sign-in pages that need no widget: phone texts, the order
// of the form checks, the texts of failed sign-ins and what a tap on a reset card does.
namespace LoginInternalRules {

// "00..." becomes "+..."; any other text is kept.
QString formatInternationalPhone(const QString& text);
// An international number: "+" kept, "00" read as "+", anything else taken as a "+86" number.
QString formatPhone(const QString& text);

// Which account kind a tab index stands for, by region.
enum class AccountKind { userName, phone, email };
AccountKind accountKindOf(bool international, int tab);

// The address and password checks, in the order the form applies them before the account:
// the text key of the first failure, none when both pass.
std::optional<QString> addressAndPasswordFailure(const QString& address, const QString& password);

// The "loginMode" value written for an account kind.
int loginModeOf(AccountKind kind);

// The text key shown for a refused sign-in `msg`; none when nothing is shown (captcha). `data`
// is the text form of the answer's data. `known` tells whether `msg` is a code of the error
// table; an unknown `msg` is shown as it is (the key is then the text itself).
struct FailureText {
    QString key;      // a text table key, or the text itself when `literal`
    bool literal = false;
};
std::optional<FailureText> failureText(const QString& msg, const QString& data, bool networkError, bool known);

// What a tap on a card of the account-reset list does.
struct ResetTap {
    enum class Kind { nothing, toast, resetDialog, adminNotice };
    Kind kind = Kind::nothing;
    QString toastKey; // for `toast`
    int toastSeconds = 0; // 0: the default length
};
ResetTap resetTapOf(const SdkDeviceInfo& device);

// The model whose administrator user name is reset on this page.
inline const QString userResetModel = QStringLiteral("Dravik 1 PRO");

} // namespace LoginInternalRules

namespace LoginInternalRules {

// A "+<calling code><national number>" text split by the kit's regions (the longest calling code
// that matches, the first region listed for it); none when it is no such text.
struct ParsedPhone {
    QString isoCode;
    QString national;
};
std::optional<ParsedPhone> parseInternational(const QString& number);
// The first region listed for a calling code; "CN" when none has it.
QString isoCodeOfCallingCode(int callingCode);

} // namespace LoginInternalRules
