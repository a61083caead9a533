#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

// The verification codes the fake cloud sent, by the phone number or e-mail address they went
// to, so that a fake device can accept exactly those (the binding and the change of a phone
// number or an e-mail address). Shared between the cloud and the device; safe from any thread.
class SentCodes {
public:
    // What every code request is answered with, unless set otherwise.
    static constexpr const char* defaultCode = "135790";

    // Notes a code sent to `account`; the newest code of an account replaces the earlier one.
    void record(const std::string& account, const std::string& code);
    // True when `code` is the newest code sent to `account`.
    bool accepts(const std::string& account, const std::string& code) const;
    // The code the next requests send.
    void setCode(std::string code);
    std::string code() const;
    // Told of every code sent (the program prints it for a trial by hand); called on the server's
    // thread.
    void setObserver(std::function<void(const std::string& account, const std::string& code)> observer);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> sent_;
    std::string code_ = defaultCode;
    std::function<void(const std::string&, const std::string&)> observer_;
};
