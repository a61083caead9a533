#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include <optional>

// The server manager's periodic refresh of the signed-in user's record.
namespace ServerUserRefresh {

// With a user signed in: GET "/orvanas/user/getInfo" at `direct` (or the worker's default origin
// when none), and on an answer with status true store its record (UserDao::updateUserInfo, which
// changes only an existing row of the same account). Nobody signed in: nothing is sent. Never
// throws; failures other than the device's refusal are logged.
QCoro::Task<> run(std::optional<QUrl> direct);

} // namespace ServerUserRefresh
