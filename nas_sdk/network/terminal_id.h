#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class SecureKeyStore;

// The `term_uniq_id` sent with a sign-in: one time-ordered UUID (version 6) per computer, stored
// in the secure key store as "termUniqId" and created there if absent.
namespace TerminalId {

inline const QString storeKey = QStringLiteral("termUniqId");

// The stored id, or a new one stored now. When the store cannot be read or written (no secret
// service), a fresh id that is not kept (logged).
QCoro::Task<QString> termUniqId(std::shared_ptr<SecureKeyStore> store);

} // namespace TerminalId
