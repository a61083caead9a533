/*
 * Remembers the newest code per account and checks codes against it, with one mutex guarding the
 * map, the next code and the observer.
 */
#include "tests/support/fake_device/sent_codes.h"

void SentCodes::record(const std::string& account, const std::string& code)
{
    std::function<void(const std::string&, const std::string&)> observer;
    {
        const std::lock_guard lock(mutex_);
        sent_[account] = code;
        observer = observer_;
    }
    // Called after the lock is released, so the observer may use this object without deadlocking;
    // `accepts` already knows the code by then.
    if (observer) {
        observer(account, code);
    }
}

bool SentCodes::accepts(const std::string& account, const std::string& code) const
{
    const std::lock_guard lock(mutex_);
    const auto found = sent_.find(account);
    // An empty code is refused even if an empty one was recorded. A match does not use the code
    // up, so it can be accepted again.
    return found != sent_.end() && !code.empty() && found->second == code;
}

void SentCodes::setCode(std::string code)
{
    const std::lock_guard lock(mutex_);
    code_ = std::move(code);
}

std::string SentCodes::code() const
{
    const std::lock_guard lock(mutex_);
    return code_;
}

void SentCodes::setObserver(std::function<void(const std::string& account, const std::string& code)> observer)
{
    const std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}
