// How the local sign-in form is filled: from the newest remembered sign-in, a picked history
// entry or a scan result.
#include "app/pages/login_internal/login_internal_page.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login_internal/lan_sign_in_controller.h"
#include "app/pages/login_internal/login_internal_page_tabs.h"
#include "app/pages/login_internal/login_internal_rules.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/text_controller.h"

#include <QLineEdit>
#include <QStackedWidget>

using namespace LoginInternalRules;

// Emits filled() itself only when nothing is remembered; otherwise setData() emits it once the
// fields are set.
QCoro::Task<> LoginInternalPage::reloadData()
{
    const PageGuard alive {this};
    // The page may be destroyed during the wait. The local pointer keeps the controller alive
    // until the read ends, and the guard is tested before any member is used again.
    const std::shared_ptr<LanSignInController> lan = lan_;
    auto reading = lan->newestEntry();
    const std::optional<SdkLoginInfo> newest = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    if (!newest) {
        emit filled();
        co_return;
    }
    auto setting = setData(*newest);
    co_await std::move(setting);
}

// Takes the entry by value so that the coroutine owns its copy while it waits for the password.
// The account then decides the tab: a user name first (international only), then an email address,
// and anything else is treated as a phone number.
QCoro::Task<> LoginInternalPage::setData(SdkLoginInfo entry)
{
    const PageGuard alive {this};
    const std::shared_ptr<LanSignInController> lan = lan_;
    auto reading = lan->withPassword(std::move(entry));
    const SdkLoginInfo filledEntry = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    address_->setText(filledEntry.ip);
    nasSn_ = filledEntry.nasSn;
    password_->setText(filledEntry.password);
    // International pages have the user name tab in front, so phone and email are tabs 1 and 2
    // there, and 0 and 1 elsewhere.
    const int phoneTab = international() ? 1 : 0;
    if (international() && !filledEntry.account.isEmpty()) {
        userName_->setText(filledEntry.account);
        phone_->input()->clear();
        selectTab(0);
    } else if (LoginChecks::isEmail(filledEntry.username)) {
        email_->setText(filledEntry.username);
        phone_->input()->clear();
        selectTab(phoneTab + 1);
    } else {
        email_->clear();
        const auto parsed = parseInternational(filledEntry.username);
        // The remembered country first: the field cuts a number to its country's longest.
        const QString country = !filledEntry.countryISOCode.isEmpty() ? filledEntry.countryISOCode
            : parsed                                                ? parsed->isoCode
                                                                    : countryIsoCode_;
        // When the remembered text does not parse as "+<code><number>", the phone input is left
        // empty, yet the full text is still kept in fullPhone_.
        fillPhone(country, parsed ? parsed->national : QString(), filledEntry.username);
        selectTab(phoneTab);
    }
    emit filled();
}

// The region goes in before the number because the field limits the number by the region it has at
// that moment.
void LoginInternalPage::fillPhone(const QString& isoCode, const QString& national, const QString& full)
{
    countryIsoCode_ = isoCode;
    phone_->setRegionCode(isoCode);
    phone_->input()->setText(national);
    fullPhone_ = full;
}

// Keys absent from the result read as empty texts. With no user name that applies, no phone and no
// email, only the address and nasSn_ change and the current tab stays.
void LoginInternalPage::applyScanResult(const QVariantMap& result)
{
    address_->setText(result.value(QStringLiteral("addr")).toString());
    nasSn_ = result.value(QStringLiteral("nasSn")).toString();
    const QString userName = result.value(QStringLiteral("username")).toString();
    const QString phone = result.value(QStringLiteral("phone")).toString();
    const QString email = result.value(QStringLiteral("email")).toString();
    const int phoneTab = international() ? 1 : 0;
    if (international() && !userName.isEmpty()) {
        userName_->setText(userName);
        password_->clear();
        phone_->input()->clear();
        email_->clear();
        selectTab(0);
    } else if (!phone.isEmpty()) {
        // parseInternational() accepts only texts that begin with "+", so the phone is normalised
        // first: "0049170" becomes "+49170" and "13800" becomes "+8613800". If it still cannot be
        // split, the account inputs are left as they are.
        const QString real = formatPhone(phone);
        if (const auto parsed = parseInternational(real)) {
            email_->clear();
            password_->clear();
            userName_->clear();
            fillPhone(parsed->isoCode, parsed->national, real);
            selectTab(phoneTab);
        }
    } else if (!email.isEmpty()) {
        email_->setText(email);
        password_->clear();
        phone_->input()->clear();
        userName_->clear();
        selectTab(phoneTab + 1);
    }
    emit filled();
}
