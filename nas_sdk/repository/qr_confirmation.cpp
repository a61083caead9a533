/*
 * Turns a socket message into a QrConfirmation and, separately, into a text fit for the log. Both
 * start from parsed(), which gives nothing for text that is no JSON. A malformed message comes
 * back as an error text, while an action that is not recognised counts as a valid message with
 * Action::other.
 */
#include "nas_sdk/repository/qr_confirmation.h"

#include "nas_sdk/log/redaction.h"
#include "nas_sdk/util/json_depth.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

std::optional<Json> parsed(const QString& message)
{
    Json json = JsonDepth::parse(message.toStdString());
    if (json.is_discarded()) {
        return std::nullopt;
    }
    return json;
}

// A member that must be text or missing/null; an error text otherwise.
Result<std::optional<QString>, QString> optionalText(const Json& data, const char* key)
{
    const auto found = data.find(key);
    if (found == data.end() || found->is_null()) {
        return std::optional<QString>();
    }
    if (!found->is_string()) {
        // For example, a `login_sid` of 5 gives "login_sid is no text but number".
        return QStringLiteral("%1 is no text but %2").arg(QLatin1String(key), QLatin1String(found->type_name()));
    }
    return std::optional<QString>(QString::fromStdString(found->get<std::string>()));
}

} // namespace

Result<QrConfirmation, QString> QrConfirmation::fromMessage(const QString& message)
{
    const std::optional<Json> json = parsed(message);
    if (!json || !json->is_object()) {
        return QStringLiteral("the message is no JSON object");
    }
    const auto data = json->find("data");
    if (data == json->end() || !data->is_object()) {
        return QStringLiteral("the message's data is no object");
    }
    QrConfirmation confirmation;
    const auto action = data->find("action");
    if (action == data->end() || !action->is_string()) {
        // A missing or non-text action is no error: the default, Action::other, is returned.
        return confirmation;
    }
    const std::string& name = action->get_ref<const std::string&>();
    if (name == "reject") {
        confirmation.action = Action::reject;
        // Returns before `nas` is looked at, so a refusal needs no further members.
        return confirmation;
    }
    if (name != "accept") {
        return confirmation;
    }
    confirmation.action = Action::accept;
    const auto nas = data->find("nas");
    if (nas == data->end() || !nas->is_string()) {
        return QStringLiteral("nas is no text");
    }
    confirmation.nas = QString::fromStdString(nas->get<std::string>());
    auto loginSid = optionalText(*data, "login_sid");
    // Tests for an error, not for absence: a missing or null member is a success holding an empty
    // optional, which is stored as it is.
    if (!loginSid) {
        return std::move(loginSid).error();
    }
    confirmation.loginSid = loginSid.value();
    auto accountType = optionalText(*data, "account_type");
    if (!accountType) {
        return std::move(accountType).error();
    }
    confirmation.accountType = accountType.value();
    return confirmation;
}

QString QrConfirmation::logFormOf(const QString& message)
{
    std::optional<Json> json = parsed(message);
    if (!json) {
        // Text that does not parse may still hold secrets, so it is masked as plain text.
        return Redaction::redactText(message);
    }
    if (json->is_object()) {
        const auto data = json->find("data");
        if (data != json->end() && data->is_object()) {
            data->erase("login_sid");
        }
    }
    // The ordered JSON type keeps the members in the order they arrived in.
    return QString::fromStdString(Redaction::redact(*json).dump());
}
