/*
 * Holds at most one waiting cloud sign-in and decides whether a link answers it. expect() records
 * the drive, state, uuid and start time; deliver() has judge() check a link against that record
 * without changing it, and on acceptance clears the record and emits the secret. A refused link
 * leaves the sign-in waiting, so a later one can still succeed. Link forms and the loopback switch
 * come from the settings at each call.
 */
#include "nas_cloud_drive/cloud_sign_in_hub.h"

#include "nas_core/util/sp_util.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QHostAddress>
#include <QMetaEnum>
#include <QSettings>
#include <QUrlQuery>

namespace {

// A key of the settings file as written by hand ("cloud/baiduCallback" is [cloud] baiduCallback).
QString settingText(const QString& key)
{
    const QSettings* store = SpUtil::settings();
    return store != nullptr ? store->value(key).toString().trimmed() : QString();
}

// The first value of `key` in a "a=1&b=2" text; none when absent.
std::optional<QString> itemOf(const QString& text, const QString& key)
{
    const QUrlQuery items(text);
    // An item that is present but empty yields an empty string, not nullopt, so value_or() in
    // judge() does not fall back to the link's other part for it.
    if (!items.hasQueryItem(key)) {
        return std::nullopt;
    }
    return items.queryItemValue(key, QUrl::FullyDecoded);
}

bool matchesForm(const QUrl& link, const QString& formText)
{
    const QUrl form(formText);
    if (!form.isValid() || form.scheme().isEmpty() || link.scheme().compare(form.scheme(), Qt::CaseInsensitive) != 0) {
        return false;
    }
    if (!form.host().isEmpty() && link.host().compare(form.host(), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QString formPath = form.path();
    return formPath.isEmpty() || formPath == QLatin1String("/") || link.path() == formPath;
}

} // namespace

CloudSignInHub::CloudSignInHub(Clock* clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
{
}

CloudSignInHub& CloudSignInHub::instance()
{
    static CloudSignInHub hub;
    return hub;
}

QString CloudSignInHub::formOf(EnumCloudPlatform drive)
{
    const QString key = drive == EnumCloudPlatform::baiduCloud ? QStringLiteral("cloud/baiduCallback")
                                                               : QStringLiteral("cloud/mobile139Callback");
    const QString set = settingText(key);
    return set.isEmpty() ? QString::fromLatin1(defaultForm) : set;
}

bool CloudSignInHub::mayOpen(const QUrl& loginUrl, bool allowLoopback)
{
    if (!loginUrl.isValid() || loginUrl.host().isEmpty()) {
        return false;
    }
    if (loginUrl.scheme() == QLatin1String("https")) {
        return true;
    }
    const QHostAddress host(loginUrl.host());
    return allowLoopback && loginUrl.scheme() == QLatin1String("http") && !host.isNull() && host.isLoopback();
}

bool CloudSignInHub::loopbackSignInAllowed()
{
    return settingText(QStringLiteral("cloud/allowLoopbackSignIn")) == QLatin1String("true");
}

void CloudSignInHub::expect(EnumCloudPlatform drive, const QUrl& loginUrl, QString uuid)
{
    Clock& clock = clock_ != nullptr ? *clock_ : WorkerContext::current().clock();
    Pending pending;
    pending.drive = drive;
    // Stays empty when the address has no state; judge() then skips that comparison.
    pending.state = QUrlQuery(loginUrl).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    pending.uuid = std::move(uuid);
    pending.startedMs = clock.nowMs();
    pending_ = std::move(pending);
}

void CloudSignInHub::cancel()
{
    pending_.reset();
}

CloudSignInHub::Verdict CloudSignInHub::deliver(const QUrl& link)
{
    QString secret;
    const Verdict verdict = judge(link, secret);
    const char* name = QMetaEnum::fromType<Verdict>().valueToKey(static_cast<int>(verdict));
    Log::i(QStringLiteral("cloud sign-in link: %1").arg(QString::fromLatin1(name)));
    if (verdict != Verdict::accepted) {
        return verdict;
    }
    // The drive is copied and the record cleared before the signal, so a directly connected slot
    // finds nothing pending and may call expect() without its new record being wiped afterwards.
    const EnumCloudPlatform drive = pending_->drive;
    pending_.reset();
    Q_EMIT signInReturned(drive, secret);
    return verdict;
}

CloudSignInHub::Verdict CloudSignInHub::judge(const QUrl& link, QString& secret) const
{
    if (!pending_) {
        return Verdict::nonePending;
    }
    Clock& clock = clock_ != nullptr ? *clock_ : WorkerContext::current().clock();
    // Ten minutes are 600000 ms: an age of 599999 still passes, 600000 is expired. The old record
    // stays, and isPending() stays true, until expect() or cancel().
    if (clock.nowMs() - pending_->startedMs >= std::chrono::milliseconds(maxAge).count()) {
        return Verdict::expired;
    }
    if (!link.isValid() || link.toEncoded().size() > maxLinkLength || !matchesForm(link, formOf(pending_->drive))) {
        return Verdict::wrongForm;
    }
    // Kept encoded so that an escaped "&" or "=" inside a value does not split it; itemOf()
    // decodes after the split.
    const QString fragment = link.fragment(QUrl::FullyEncoded);
    const QString query = link.query(QUrl::FullyEncoded);
    if (!pending_->state.isEmpty()) {
        // The fragment's state wins over the query's. A link with neither compares as empty and is
        // refused.
        const auto state = itemOf(fragment, QStringLiteral("state")).value_or(itemOf(query, QStringLiteral("state")).value_or(QString()));
        if (state != pending_->state) {
            return Verdict::otherState;
        }
    }
    if (pending_->drive == EnumCloudPlatform::baiduCloud) {
        const QString token = itemOf(fragment, QStringLiteral("access_token")).value_or(QString());
        if (token.isEmpty()) {
            return Verdict::noToken;
        }
        secret = token;
        return Verdict::accepted;
    }
    const auto carried = itemOf(query, QStringLiteral("uuid")).value_or(itemOf(fragment, QStringLiteral("uuid")).value_or(QString()));
    // The secret is the stored uuid, never the link's, so an empty stored one refuses every link
    // here.
    if (pending_->uuid.isEmpty() || (!carried.isEmpty() && carried != pending_->uuid)) {
        return Verdict::otherUuid;
    }
    secret = pending_->uuid;
    return Verdict::accepted;
}
