/*
 * Gives generic page code access to record fields by getter name and turns JSON lists into
 * records. Each getterValue pairs names with member function pointers in a constant table of its
 * own, then hands the record, that table and the wanted name to SdkNamedGetters::read. The list
 * functions differ in strictness: accounts and messages go through SdkListReaders::everyElement,
 * while the device list checks its elements itself and throws.
 */
#include "nas_sdk/struct/sdk_account_records.h"

#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_list_readers.h"
#include "nas_sdk/struct/sdk_named_getters.h"

#include <string>

using SdkNamedGetters::Getter;

QVariant SdkUserMemberInfo::getterValue(QStringView name) const
{
    using R = SdkUserMemberInfo;
    // The names are those of the C++ getters, not the JSON keys: "userName" reaches the value
    // under "user_name". A getter without a row here cannot be read by name even though the class
    // has it, so a new getter needs a row as well.
    static constexpr Getter<R> getters[] = {
        {QLatin1StringView("name"), &R::name},
        {QLatin1StringView("phone_name"), &R::phone_name},
        {QLatin1StringView("phone"), &R::phone},
        {QLatin1StringView("email"), &R::email},
        {QLatin1StringView("userName"), &R::userName},
        {QLatin1StringView("isAdmin"), &R::isAdmin},
        {QLatin1StringView("status"), &R::status},
        {QLatin1StringView("forbidTime"), &R::forbidTime},
        {QLatin1StringView("usedMbytes"), &R::usedMbytes},
        {QLatin1StringView("memoName"), &R::memoName},
        {QLatin1StringView("profilePhoto"), &R::profilePhoto},
        {QLatin1StringView("createTime"), &R::createTime},
    };
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QList<SdkUserMemberInfo> SdkUserMemberInfo::getUserMemberInfoList(const Json& value)
{
    return SdkListReaders::everyElement<SdkUserMemberInfo>(value);
}

QVariant SdkUserAdd::getterValue(QStringView name) const
{
    using R = SdkUserAdd;
    static constexpr Getter<R> getters[] = {
        {QLatin1StringView("msg"), &R::msg},
        {QLatin1StringView("display_phone_name"), &R::display_phone_name},
    };
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QVariant SdkNasListSvr::getterValue(QStringView name) const
{
    using R = SdkNasListSvr;
    // hasOnline reads only "has_online". Asked for by name before setHasOnline was called, it
    // gives what the device list sent, or false when that is missing, even with online at 1.
    static constexpr Getter<R> getters[] = {
        {QLatin1StringView("sn"), &R::sn},
        {QLatin1StringView("nasModel"), &R::nasModel},
        {QLatin1StringView("phoneName"), &R::phoneName},
        {QLatin1StringView("phone"), &R::phone},
        {QLatin1StringView("email"), &R::email},
        {QLatin1StringView("adminPhone"), &R::adminPhone},
        {QLatin1StringView("online"), &R::online},
        {QLatin1StringView("hasOnline"), &R::hasOnline},
        {QLatin1StringView("createTime"), &R::createTime},
    };
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QList<SdkNasListSvr> SdkNasListSvr::getNasListSvr(const Json& value)
{
    QList<SdkNasListSvr> devices;
    // A null value is no array either, so it ends here as an empty list rather than an exception.
    if (!value.is_array()) {
        return devices;
    }
    devices.reserve(static_cast<qsizetype>(value.size()));
    for (const auto& element : value) {
        // One bad element fails the whole list: for an object followed by null, the first record
        // is already in devices, but the throw discards it and the caller gets no partial list.
        // The message then names the type "null".
        if (!element.is_object()) {
            throw SdkFormatError(std::string("device list element is no object: ") + element.type_name());
        }
        devices.append(SdkNasListSvr(element));
    }
    return devices;
}

QVariant SdkCaptchaData::getterValue(QStringView name) const
{
    using R = SdkCaptchaData;
    static constexpr Getter<R> getters[] = {{QLatin1StringView("message"), &R::message}};
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QVariant SdkVerifyCaptcha::getterValue(QStringView name) const
{
    using R = SdkVerifyCaptcha;
    static constexpr Getter<R> getters[] = {{QLatin1StringView("captchaVerified"), &R::captchaVerified}};
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QVariant SdkLoginBarcodeInfo::getterValue(QStringView name) const
{
    using R = SdkLoginBarcodeInfo;
    static constexpr Getter<R> getters[] = {
        {QLatin1StringView("png_path"), &R::png_path},
        {QLatin1StringView("ws_path"), &R::ws_path},
    };
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QVariant SdkDomainData::getterValue(QStringView name) const
{
    using R = SdkDomainData;
    static constexpr Getter<R> getters[] = {{QLatin1StringView("domain"), &R::domain}};
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QVariant SdkMsgDetail::getterValue(QStringView name) const
{
    using R = SdkMsgDetail;
    // The getters' types mix in one table: taskId and msg are texts, duplicationNum an integer. It
    // reads as -1 when missing, so a non-zero value alone does not mean there are conflicts.
    static constexpr Getter<R> getters[] = {
        {QLatin1StringView("taskId"), &R::taskId},
        {QLatin1StringView("msg"), &R::msg},
        {QLatin1StringView("duplicationNum"), &R::duplicationNum},
    };
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QVariant SdkMessageList::getterValue(QStringView name) const
{
    using R = SdkMessageList;
    static constexpr Getter<R> getters[] = {
        {QLatin1StringView("title"), &R::title},
        {QLatin1StringView("body"), &R::body},
    };
    return SdkNamedGetters::read<R>(*this, getters, name);
}

QList<SdkMessageList> SdkMessageList::getMessageListList(const Json& value)
{
    return SdkListReaders::everyElement<SdkMessageList>(value);
}
