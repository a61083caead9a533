// How the local sign-in form is filled: from the newest remembered sign-in, a picked history
// entry or a scan result.
#include "app/pages/login_internal/login_internal_page.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login_internal/login_internal_page_tabs.h"
#include "app/pages/login_internal/login_internal_rules.h"
#include "nas_core/widgets/text_controller.h"

#include <QLineEdit>
#include <QStackedWidget>

using namespace LoginInternalRules;

QCoro::Task<> LoginInternalPage::reloadData()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto listing = history_.list();
    auto listed = co_await std::move(listing);
    if (!alive) {
        co_return;
    }
    if (!listed.ok() || listed.value().empty()) {
        emit filled();
        co_return;
    }
    auto setting = setData(listed.value().front().info);
    co_await std::move(setting);
}

QCoro::Task<> LoginInternalPage::setData(SdkLoginInfo entry)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (entry.password.isEmpty()) {
        const std::shared_ptr<SecureKeyStore> store = keyStore_;
        auto reading = store->read(LanLoginHistory::passwordItem(entry.digest()));
        const auto secret = co_await std::move(reading);
        if (!alive) {
            co_return;
        }
        entry.password = secret.ok() ? secret.value().value_or(QString()) : QString();
    }
    address_->setText(entry.ip);
    nasSn_ = entry.nasSn;
    password_->setText(entry.password);
    const int phoneTab = international() ? 1 : 0;
    if (international() && !entry.account.isEmpty()) {
        userName_->setText(entry.account);
        phone_->input()->clear();
        selectTab(0);
    } else if (LoginChecks::isEmail(entry.username)) {
        email_->setText(entry.username);
        phone_->input()->clear();
        selectTab(phoneTab + 1);
    } else {
        email_->clear();
        fullPhone_ = entry.username;
        if (const auto parsed = parseInternational(entry.username)) {
            phone_->input()->setText(parsed->national);
        }
        if (!entry.countryISOCode.isEmpty()) {
            countryIsoCode_ = entry.countryISOCode;
            phone_->setRegionCode(countryIsoCode_);
        }
        selectTab(phoneTab);
    }
    emit filled();
}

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
        const QString real = formatPhone(phone);
        const auto parsed = parseInternational(real);
        if (parsed) {
            email_->clear();
            password_->clear();
            userName_->clear();
            fullPhone_ = real;
            countryIsoCode_ = parsed->isoCode;
            phone_->setRegionCode(countryIsoCode_);
            phone_->input()->setText(parsed->national);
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
