/*
 * Both requests answer bad input with a toast and false before any wait; otherwise they await
 * LoginSdk::getCode() with either the number or the address filled in.
 */
#include "app/pages/mine/account_code_requests.h"

#include "app/pages/mine/account_rules.h"
#include "nas_core/state/page_guard.h"

AccountCodeRequests::AccountCodeRequests(LoginSdk::Services services, QObject* parent)
    : QObject(parent)
    , sdk_(std::move(services))
{
}

QCoro::Task<bool> AccountCodeRequests::requestPhoneCode(PhoneEntry phone)
{
    if (const QString refusal = AccountRules::phoneRefusal(phone); !refusal.isEmpty()) {
        sdk_.toast(refusal);
        co_return false;
    }
    const PageGuard alive {this};
    auto asking = sdk_.getCode(phone.fullNumber);
    const bool sent = co_await std::move(asking);
    // False also when this object was destroyed during the wait, even if the code was sent, so a
    // caller doesn't carry on as if it still existed.
    co_return alive && sent;
}

QCoro::Task<bool> AccountCodeRequests::requestEmailCode(QString email)
{
    if (const QString refusal = AccountRules::emailRefusal(email); !refusal.isEmpty()) {
        sdk_.toast(refusal);
        co_return false;
    }
    const PageGuard alive {this};
    auto asking = sdk_.getCode(QString(), email);
    const bool sent = co_await std::move(asking);
    co_return alive && sent;
}
