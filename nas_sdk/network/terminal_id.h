#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class SecureKeyStore;

// The terminal id sent as `term_uniq_id` at sign-in: one time-ordered UUID (version 6) per
// computer, kept in the secure key store under "termUniqId" and made there when missing.
namespace TerminalId {

inline const QString storeKey = QStringLiteral("termUniqId");

// The stored id, or a new one stored now. When the store cannot be read or written (no secret
// service), a fresh id that is not kept (logged).
QCoro::Task<QString> termUniqId(std::shared_ptr<SecureKeyStore> store);

} // namespace TerminalId
