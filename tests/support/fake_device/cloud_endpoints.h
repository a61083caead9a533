#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class FakeDevice;
class SentCodes;

// How the fake cloud answers a verification-code request.
enum class CodeOutcome {
    sent,              // {status: true}
    outerServiceError, // MSG_OUTER_SERVICE_ERR with the answer's message
    notFound,          // MSG_NOTFOUND
    invalidParameter,  // MSG_INVALID_PARAMETER with the answer's message
    otherRefusal,      // MSG_INTERNAL_ERR with the answer's message
    noData,            // a refusal whose data is no object
};
struct CodeAnswer {
    CodeOutcome outcome = CodeOutcome::sent;
    std::string message; // the cloud's own words, for example a flow-control marker
};

// How the fake cloud answers an SMS code check.
enum class VerifyMode {
    byCode,             // the expected code is verified, any other refused
    acceptedUnverified, // {status: true, captchaVerified: false}
    refusedVerified,    // {status: false, msg: MSG_INTERNAL_ERR, captchaVerified: true}
};

// The maker's cloud played by a fake device (best served over TLS): verification codes by
// e-mail or phone and by SMS, the SMS code check, the devices of a phone number or an e-mail
// address, the cloud sign-in with its new-device check, and the sign-in QR codes with their
// images. The confirmation socket of the codes is a QrSocketServer whose address is handed in.
// Safe to script from the test's thread while the device serves.
class CloudEndpoints {
public:
    static constexpr const char* defaultSmsCode = "a1b2c3";
    static constexpr const char* defaultNewDeviceCode = "246810";

    explicit CloudEndpoints(FakeDevice& portal);
    CloudEndpoints(const CloudEndpoints&) = delete;
    CloudEndpoints& operator=(const CloudEndpoints&) = delete;

    void setCodeAnswer(CodeAnswer answer);    // "/orvanas/user/getCaptcha"
    // Where a sent "/orvanas/user/getCaptcha" code is noted, by the phone number or e-mail address
    // it went to (none: noted nowhere).
    void setSentCodes(std::shared_ptr<SentCodes> codes);
    void setSvrCodeAnswer(CodeAnswer answer); // "/tools/getCaptcha_svr"
    void setSmsCode(std::string code);
    void setVerifyMode(VerifyMode mode);
    // The only account the cloud sign-in accepts; none: any name and password.
    void setAccount(std::string name, std::string passwordMd5);
    // While on, a sign-in without the expected code is answered MSG_CAPTCHA_ERR.
    void setNewDeviceCheck(bool on, std::string code = defaultNewDeviceCode);
    // The devices of "/tools/getNasListByPhone" and "/tools/getNasListByEmail".
    void setDevices(nlohmann::ordered_json phoneDevices, nlohmann::ordered_json emailDevices);
    // "wss://127.0.0.1:<port>": where the codes' confirmation sockets are.
    void setQrSocketBase(std::string base);
    // Serves the QR codes on another fake device too (the codes are asked of the device address).
    void serveQrCodesOn(FakeDevice& device);
    // While on, a request for a QR code is refused (MSG_INTERNAL_ERR) and no code is issued.
    void setQrCodesRefused(bool refused);
    // Number of QR codes issued so far.
    int codesIssued() const;

    // The PNG of every QR code image.
    static QByteArray qrImagePng();

private:
    void addRoutes(FakeDevice& portal);

    FakeDevice& portal_; // serves the code images
    mutable std::mutex mutex_;
    CodeAnswer codeAnswer_;
    std::shared_ptr<SentCodes> sentCodes_;
    CodeAnswer svrCodeAnswer_;
    std::string smsCode_ = defaultSmsCode;
    VerifyMode verifyMode_ = VerifyMode::byCode;
    std::optional<std::pair<std::string, std::string>> account_;
    bool newDeviceCheck_ = false;
    std::string newDeviceCode_ = defaultNewDeviceCode;
    nlohmann::ordered_json phoneDevices_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json emailDevices_ = nlohmann::ordered_json::array();
    std::string qrSocketBase_;
    int codesIssued_ = 0;
    bool qrCodesRefused_ = false;
};
