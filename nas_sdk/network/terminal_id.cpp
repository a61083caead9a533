#include "nas_sdk/network/terminal_id.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/storage/secure_key_store.h"
#include "nas_sdk/util/uuid.h"

#include <QUuid>

namespace {

// A stored text is used only when it is a UUID in its usual 36-character form.
bool isUsable(const QString& text)
{
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

} // namespace

namespace TerminalId {

QCoro::Task<QString> termUniqId(std::shared_ptr<SecureKeyStore> store)
{
    if (!store) {
        co_return Uuid::v6();
    }
    // Tasks are made in statements of their own: g++ 12 destroys argument copies of a
    // coroutine called inside a co_await expression twice.
    QCoro::Task<StorageResult<std::optional<QString>>> reading = store->read(storeKey);
    const auto stored = co_await std::move(reading);
    if (!stored) {
        Log::e(QStringLiteral("terminal id: cannot read the secure key store, using a fresh id: ") + stored.error().toString());
        co_return Uuid::v6();
    }
    if (stored.value() && isUsable(*stored.value())) {
        co_return *stored.value();
    }
    const QString made = Uuid::v6();
    QCoro::Task<StorageResult<void>> writing = store->write(storeKey, made);
    const auto written = co_await std::move(writing);
    if (!written) {
        Log::e(QStringLiteral("terminal id: cannot keep the new id: ") + written.error().toString());
    }
    co_return made;
}

} // namespace TerminalId
