#include "nas_sdk/storage/local_storage.h"

#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/util/json_depth.h"

#include <QCoro/QCoroFuture>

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
    // Texts that are not valid UTF-8 are stored with replacement characters instead of failing.
    const std::string text = map.dump(-1, ' ', false, Json::error_handler_t::replace);
    co_return state->store()->writeText(key, QString::fromStdString(text));
}
