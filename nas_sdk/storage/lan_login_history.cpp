/*
 * Keeps sign-ins in two places, entries in a JSON map and passwords in a key store, and joins them
 * again when listing. Every change to the map reads all of it, edits the copy and writes it back,
 * so a failed read ends the change before anything is written. Listing doubles as the migration:
 * it copies old passwords into the key store first and strips them from the map afterwards. The
 * entry's key also names its key store item, which ties the halves together.
 */
#include "nas_sdk/storage/lan_login_history.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/storage/local_storage.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kLegacyPasswordKey = "password";

bool holdsLegacyPassword(const Json& entry)
{
    return entry.is_object() && entry.contains(kLegacyPasswordKey);
}

// One damaged entry costs only itself: nullopt makes the listing pass over it, while the stored
// entry stays untouched.
std::optional<SdkLoginInfo> readEntry(const Json& entry)
{
    try {
        return SdkLoginInfo::fromJson(entry);
    } catch (const SdkFormatError& error) {
        Log::e(QStringLiteral("skipping a remembered sign-in that cannot be read: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

StorageError notWritten()
{
    return StorageError(QStringLiteral("the remembered sign-ins could not be written"));
}

// Writes the entries whose legacy password went into the key store back without it. The map is
// read again first and only entries still stored as they were listed are replaced, so that a
// sign-in remembered meanwhile is not overwritten by the older copy.
QCoro::Task<void> rewriteMigrated(std::vector<std::pair<std::string, Json>> listedEntries)
{
    auto stored = co_await LocalStorage::getMap(LocalStorage::internalLoginInfoKey);
    if (!stored) {
        Log::e(QStringLiteral("remembered sign-ins not rewritten: ") + stored.error().message);
        co_return;
    }
    Json map = std::move(stored).value();
    bool changed = false;
    for (auto& [key, listed] : listedEntries) {
        const auto current = map.find(key);
        // Passes over an entry forgotten or replaced since the listing. If it was listed with a
        // password and a new sign-in has stored it without one, the two differ and the newer
        // stays.
        if (current == map.end() || *current != listed) {
            continue;
        }
        current->erase(kLegacyPasswordKey);
        changed = true;
    }
    // With each entry skipped, writing would only put back the same map.
    if (!changed) {
        co_return;
    }
    const auto written = co_await LocalStorage::putMap(LocalStorage::internalLoginInfoKey, std::move(map));
    if (!written || !written.value()) {
        // The passwords are in the key store as well now; the next listing tries again.
        Log::e(QStringLiteral("remembered sign-ins not rewritten without their passwords"));
    }
}

} // namespace

LanLoginHistory::LanLoginHistory(std::shared_ptr<SecureKeyStore> keyStore)
    : keyStore_(std::move(keyStore))
{
}

QCoro::Task<StorageResult<void>> LanLoginHistory::remember(SdkLoginInfo info)
{
    // The coroutine's own share keeps the key store alive across its suspensions.
    const auto keyStore = keyStore_;
    const QString key = info.digest();
    auto stored = co_await LocalStorage::getMap(LocalStorage::internalLoginInfoKey);
    if (!stored) {
        co_return std::move(stored).error();
    }
    Json map = std::move(stored).value();
    map[key.toStdString()] = info.toJson();
    const auto written = co_await LocalStorage::putMap(LocalStorage::internalLoginInfoKey, std::move(map));
    if (!written) {
        co_return written.error();
    }
    // An error means the settings store did not open, false that the write did not succeed; both
    // end the call here, before the key store is touched.
    if (!written.value()) {
        co_return notWritten();
    }
    auto kept = co_await keyStore->write(passwordItem(key), info.password);
    if (!kept) {
        Log::e(QStringLiteral("sign-in remembered without its password, the key store refused it: ") + kept.error().message);
        co_return std::move(kept).error();
    }
    co_return StorageResult<void>();
}

QCoro::Task<StorageResult<std::vector<RememberedLogin>>> LanLoginHistory::list()
{
    const auto keyStore = keyStore_;
    auto stored = co_await LocalStorage::getMap(LocalStorage::internalLoginInfoKey);
    if (!stored) {
        co_return std::move(stored).error();
    }
    const Json map = std::move(stored).value();
    std::vector<RememberedLogin> entries;
    std::vector<std::pair<std::string, Json>> migrated;
    // getMap gives an object even when nothing is stored, so a first run lists nothing and
    // succeeds.
    for (const auto& [key, entry] : map.items()) {
        auto info = readEntry(entry);
        if (!info) {
            continue;
        }
        const QString entryKey = QString::fromStdString(key);
        if (holdsLegacyPassword(entry)) {
            // The password read from the entry stays the listed one either way.
            const auto moved = co_await keyStore->write(LanLoginHistory::passwordItem(entryKey), info->password);
            // Only an entry whose password has reached the key store is due for stripping; its
            // copy as listed is what the rewrite compares against.
            if (moved) {
                migrated.emplace_back(key, entry);
            } else {
                Log::e(QStringLiteral("kept a remembered sign-in with its stored password, the key store refused it: ")
                       + moved.error().message);
            }
        } else {
            const auto secret = co_await keyStore->read(LanLoginHistory::passwordItem(entryKey));
            // Neither a failing key store nor a missing item drops the entry; its password stays
            // as fromJson left it.
            if (!secret) {
                Log::e(QStringLiteral("password of a remembered sign-in unavailable: ") + secret.error().message);
            } else if (secret.value()) {
                info->password = *secret.value();
            }
        }
        entries.push_back({entryKey, std::move(*info)});
    }
    // Runs after the loop, so many old entries cost one map write. Its failures are logged there
    // and leave the list as it is.
    if (!migrated.empty()) {
        co_await rewriteMigrated(std::move(migrated));
    }
    // Stable, so equal times keep their stored order: timestamps 5, 9, 5 give the second entry,
    // then the first, then the third.
    std::stable_sort(entries.begin(), entries.end(), [](const RememberedLogin& left, const RememberedLogin& right) {
        return left.info.timestamp > right.info.timestamp;
    });
    co_return entries;
}

QCoro::Task<StorageResult<void>> LanLoginHistory::forget(QString key)
{
    const auto keyStore = keyStore_;
    auto stored = co_await LocalStorage::getMap(LocalStorage::internalLoginInfoKey);
    if (!stored) {
        co_return std::move(stored).error();
    }
    Json map = std::move(stored).value();
    // An unknown key erases nothing and is no error.
    map.erase(key.toStdString());
    // The result is held back until the map is written, since a key store failure must not keep
    // the entry. If both fail, the settings store's error is returned.
    auto removed = co_await keyStore->remove(passwordItem(key));
    const auto written = co_await LocalStorage::putMap(LocalStorage::internalLoginInfoKey, std::move(map));
    if (!written) {
        co_return written.error();
    }
    if (!written.value()) {
        co_return notWritten();
    }
    if (!removed) {
        Log::e(QStringLiteral("remembered sign-in forgotten, but its password stays in the key store: ")
               + removed.error().message);
        co_return std::move(removed).error();
    }
    co_return StorageResult<void>();
}
