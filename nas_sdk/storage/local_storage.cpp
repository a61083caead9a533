#include "nas_sdk/storage/local_storage.h"

#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/storage/settings_store.h"
#include "nas_sdk/util/json_depth.h"

#include <QCoro/QCoroFuture>
#include <QSettings>

#include <string>

using Json = nlohmann::ordered_json;

QCoro::Task<StorageResult<void>> LocalStorage::ensureInitialized()
{
    const auto state = LocalStorageState::current();
    co_return co_await state->ensureInitialized();
}

QCoro::Task<StorageResult<Json>> LocalStorage::getMap(QString key)
{
    const auto state = LocalStorageState::current();
    auto initialized = co_await state->ensureInitialized();
    if (!initialized) {
        co_return std::move(initialized).error();
    }
    const auto text = state->store()->readText(key);
    if (!text) {
        co_return Json::object();
    }
    Json decoded = JsonDepth::parse(text->toStdString());
    if (!decoded.is_object()) {
        co_return Json::object();
    }
    co_return decoded;
}

QCoro::Task<StorageResult<bool>> LocalStorage::putMap(QString key, Json map)
{
    const auto state = LocalStorageState::current();
    auto initialized = co_await state->ensureInitialized();
    if (!initialized) {
        co_return std::move(initialized).error();
    }
    if (!map.is_object()) {
        co_return false;
    }
    SettingsStore& store = *state->store();
    if (map.empty()) {
        // An absent key reads as the empty map already (as the file holds it now, with what
        // other handles wrote): nothing to write, and no wait for the disk.
        store.settings().sync();
        if (!store.readText(key)) {
            co_return store.settings().status() == QSettings::NoError;
        }
    }
    // Texts that are not valid UTF-8 are stored with replacement characters instead of failing.
    const std::string text = map.dump(-1, ' ', false, Json::error_handler_t::replace);
    co_return store.writeText(key, QString::fromStdString(text));
}
