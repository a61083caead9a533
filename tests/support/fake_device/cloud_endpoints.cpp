/*
 * Plays the cloud from scripted state: the setters store it under mutex_, and the route handlers
 * read it under the same lock. Handlers pull text fields out of the JSON body with textOf() and
 * build envelopes, with codeAnswer() turning a scripted outcome into one. The QR work is split:
 * serveQrCodesOn() hands out numbered addresses on whichever device it is given, while the images
 * come from the portal alone. Handlers keep pointers to this object and use the portal, so both
 * have to outlive the serving.
 */
#include "tests/support/fake_device/cloud_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/sent_codes.h"

#include <QBuffer>
#include <QImage>

namespace {

using Json = nlohmann::ordered_json;

// Refusals that carry the scripted message are built by hand, because DeviceEnvelope::failure()
// sends an empty data object. Their HTTP status stays 200, so the refusal shows only in the
// envelope.
DeviceAnswer codeAnswer(const CodeAnswer& answer)
{
    const Json data {{"message", answer.message}};
    switch (answer.outcome) {
    case CodeOutcome::sent:
        return DeviceEnvelope::success(Json::object());
    case CodeOutcome::outerServiceError: {
        DeviceAnswer refused;
        refused.body = DeviceEnvelope::text(DeviceEnvelope::make(false, "MSG_OUTER_SERVICE_ERR", data));
        return refused;
    }
    case CodeOutcome::notFound:
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    case CodeOutcome::invalidParameter: {
        DeviceAnswer refused;
        refused.body = DeviceEnvelope::text(DeviceEnvelope::make(false, DeviceCodes::parameterInvalid, data));
        return refused;
    }
    case CodeOutcome::otherRefusal: {
        DeviceAnswer refused;
        refused.body = DeviceEnvelope::text(DeviceEnvelope::make(false, DeviceCodes::internalError, data));
        return refused;
    }
    case CodeOutcome::noData: {
        DeviceAnswer refused;
        // Data is null instead of an object, so a client that looks for a message inside it finds
        // nothing to index.
        refused.body = DeviceEnvelope::text(DeviceEnvelope::make(false, DeviceCodes::internalError, nullptr));
        return refused;
    }
    }
    return DeviceEnvelope::failure(DeviceCodes::internalError);
}

// A missing body, a body that is no object, a missing key and a value that is no string all read
// as empty text, so callers cannot tell them apart. A captcha sent as the number 123456 therefore
// counts as absent.
std::string textOf(const std::optional<Json>& body, const char* key)
{
    if (!body || !body->is_object()) {
        return {};
    }
    const auto found = body->find(key);
    return found != body->end() && found->is_string() ? found->get<std::string>() : std::string();
}

DeviceAnswer withSessionCookie(DeviceAnswer answer, const FakeDeviceOptions& options)
{
    answer.withHeader("Set-Cookie", "sessionid=" + options.sessionId.toStdString() + "; Path=/; HttpOnly");
    return answer;
}

} // namespace

CloudEndpoints::CloudEndpoints(FakeDevice& portal)
    : portal_(portal)
{
    addRoutes(portal);
}

void CloudEndpoints::setCodeAnswer(CodeAnswer answer)
{
    const std::lock_guard lock(mutex_);
    codeAnswer_ = std::move(answer);
}

void CloudEndpoints::setSentCodes(std::shared_ptr<SentCodes> codes)
{
    const std::lock_guard lock(mutex_);
    sentCodes_ = std::move(codes);
}

void CloudEndpoints::setSvrCodeAnswer(CodeAnswer answer)
{
    const std::lock_guard lock(mutex_);
    svrCodeAnswer_ = std::move(answer);
}

void CloudEndpoints::setSmsCode(std::string code)
{
    const std::lock_guard lock(mutex_);
    smsCode_ = std::move(code);
}

void CloudEndpoints::setVerifyMode(VerifyMode mode)
{
    const std::lock_guard lock(mutex_);
    verifyMode_ = mode;
}

void CloudEndpoints::setAccount(std::string name, std::string passwordMd5)
{
    const std::lock_guard lock(mutex_);
    account_.emplace(std::move(name), std::move(passwordMd5));
}

void CloudEndpoints::setNewDeviceCheck(bool on, std::string code)
{
    const std::lock_guard lock(mutex_);
    newDeviceCheck_ = on;
    newDeviceCode_ = std::move(code);
}

void CloudEndpoints::setDevices(Json phoneDevices, Json emailDevices)
{
    const std::lock_guard lock(mutex_);
    phoneDevices_ = std::move(phoneDevices);
    emailDevices_ = std::move(emailDevices);
}

void CloudEndpoints::setQrCodesRefused(bool refused)
{
    const std::lock_guard lock(mutex_);
    qrCodesRefused_ = refused;
}

void CloudEndpoints::setQrSocketBase(std::string base)
{
    const std::lock_guard lock(mutex_);
    qrSocketBase_ = std::move(base);
}

int CloudEndpoints::codesIssued() const
{
    const std::lock_guard lock(mutex_);
    return codesIssued_;
}

QByteArray CloudEndpoints::qrImagePng()
{
    // A recognisable square pattern; nothing scans it.
    QImage image(29, 29, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The three 7 by 7 corner squares: top left, top right from column 22 (29 - 7) and
            // bottom left from row 22.
            const bool finder = (x < 7 && y < 7) || (x >= 22 && y < 7) || (x < 7 && y >= 22);
            // The remainder by 22 maps 22 to 28 onto 0 to 6, so one test draws all three squares:
            // a frame at 0 and 6 and a 3 by 3 core at 2 to 4. Pixel (24, 3) becomes (2, 3), which
            // is core and dark; (23, 3) becomes (1, 3), the light gap.
            const bool ring = finder && (x % 22 == 0 || x % 22 == 6 || y % 22 == 0 || y % 22 == 6 || ((x % 22) >= 2 && (x % 22) <= 4 && (y % 22) >= 2 && (y % 22) <= 4));
            // A fixed formula gives the same picture each time. At (10, 10) the sum is 300,
            // remainder 0, so dark; at (10, 11) it is 323, remainder 3, so light.
            const bool noise = !finder && ((x * 7 + y * 13 + x * y) % 5 < 2);
            if (ring || noise) {
                image.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Each cell becomes a 10 by 10 block; the default fast transformation blends no grey edges
    // between them.
    image.scaled(290, 290).save(&buffer, "PNG");
    return bytes;
}

void CloudEndpoints::addRoutes(FakeDevice& portal)
{
    const RouteOptions open {RouteAccess::open};
    portal.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/getCaptcha")),
        [this](const DeviceRequest& request) {
            const std::lock_guard lock(mutex_);
            // A code is noted only when the answer will be a success, and under the lock, so the
            // script cannot change between the note and the answer.
            if (sentCodes_ && codeAnswer_.outcome == CodeOutcome::sent) {
                const std::optional<Json> body = request.request.jsonBody();
                const std::string phone = textOf(body, "phone_no");
                // The phone number wins if both are given; if neither is text, the code is noted
                // under an empty recipient.
                sentCodes_->record(phone.empty() ? textOf(body, "email") : phone, sentCodes_->code());
            }
            return codeAnswer(codeAnswer_);
        },
        open);
    portal.addRoute(HttpMethod::post, PathPattern::exact("/tools/getCaptcha_svr"),
        [this](const DeviceRequest&) {
            const std::lock_guard lock(mutex_);
            return codeAnswer(svrCodeAnswer_);
        },
        open);
    portal.addRoute(HttpMethod::post, PathPattern::exact("/tools/phoneCaptchaValid_svr"),
        [this](const DeviceRequest& request) {
            const std::lock_guard lock(mutex_);
            // The two scripted modes answer without looking at the code and let status and
            // captchaVerified disagree; only byCode goes on to the comparison.
            switch (verifyMode_) {
            case VerifyMode::acceptedUnverified:
                return DeviceEnvelope::success(Json {{"captchaVerified", false}});
            case VerifyMode::refusedVerified: {
                DeviceAnswer refused;
                refused.body = DeviceEnvelope::text(
                    DeviceEnvelope::make(false, DeviceCodes::internalError, Json {{"captchaVerified", true}}));
                return refused;
            }
            case VerifyMode::byCode:
                break;
            }
            if (textOf(request.request.jsonBody(), "captcha") == smsCode_) {
                return DeviceEnvelope::success(Json {{"captchaVerified", true}});
            }
            DeviceAnswer refused;
            refused.body
                = DeviceEnvelope::text(DeviceEnvelope::make(false, "MSG_CAPTCHA_ERR", Json {{"captchaVerified", false}}));
            return refused;
        },
        open);
    portal.addRoute(HttpMethod::post, PathPattern::exact("/tools/getNasListByPhone"),
        [this](const DeviceRequest&) {
            const std::lock_guard lock(mutex_);
            return DeviceEnvelope::success(phoneDevices_);
        },
        open);
    portal.addRoute(HttpMethod::post, PathPattern::exact("/tools/getNasListByEmail"),
        [this](const DeviceRequest&) {
            const std::lock_guard lock(mutex_);
            return DeviceEnvelope::success(emailDevices_);
        },
        open);
    portal.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/login")),
        [this, &portal](const DeviceRequest& request) {
            const std::optional<Json> body = request.request.jsonBody();
            if (!body || !body->is_object()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            const std::lock_guard lock(mutex_);
            // A non-empty mobile_session skips both the account and the new-device check.
            // Otherwise the account comes first, so a wrong password is answered as such even
            // while the code is missing too.
            if (textOf(body, "mobile_session").empty()) {
                if (account_ && (textOf(body, "name") != account_->first || textOf(body, "pwd_md5") != account_->second)) {
                    return DeviceEnvelope::failure(DeviceCodes::userPwdInvalid);
                }
                if (newDeviceCheck_ && textOf(body, "captcha") != newDeviceCode_) {
                    return DeviceEnvelope::failure("MSG_CAPTCHA_ERR");
                }
            }
            return withSessionCookie(DeviceEnvelope::success(portal.userRecord()), portal.options());
        },
        open);
    serveQrCodesOn(portal);
    // Static, so the picture is drawn and encoded once per process and the handler can use it
    // without a capture. The same bytes answer whatever number the address holds.
    static const std::string png = qrImagePng().toStdString();
    portal.addRoute(HttpMethod::get, PathPattern::under("/qr"),
        [](const DeviceRequest&) {
            DeviceAnswer answer;
            answer.contentType = "image/png";
            answer.body = png;
            return answer;
        },
        open);
}

void CloudEndpoints::serveQrCodesOn(FakeDevice& device)
{
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/user/getLoginBarcodeInfo")),
        [this](const DeviceRequest&) {
            const std::lock_guard lock(mutex_);
            if (qrCodesRefused_) {
                return DeviceEnvelope::failure(DeviceCodes::internalError);
            }
            // Counted only after the refusal check, so a refused request uses up no number. The
            // counter is shared by all devices served: the third code issued gets /qr/3.png and
            // /qr/3.
            const std::string code = std::to_string(++codesIssued_);
            // The image address names portal_ even when another device answers, because the /qr
            // route is added to the portal only.
            return DeviceEnvelope::success(Json {
                {"png_path", portal_.baseUrl().toStdString() + "/qr/" + code + ".png"},
                {"ws_path", qrSocketBase_ + "/qr/" + code},
            });
        },
        RouteOptions {RouteAccess::open});
}
