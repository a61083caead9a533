#pragma once

#include "nas_sdk/network/session_source.h"

// The session source over the user table: the signed-in user is its current row, and signing
// out clears that mark on every row. Each worker's source reads through that worker's
// connection to the database worker.
class StoredSessionSource final : public SessionSource {
public:
    QCoro::Task<Result<CurrentUser, QString>> currentUser() override;
    QCoro::Task<Result<void, QString>> signOut() override;
};
