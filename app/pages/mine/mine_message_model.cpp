/*
 * Fetches the messages with one awaited request and swaps them in as a whole, so views see a
 * single reset. load signals the start and the end of the wait and returns a failure as text,
 * while setMessages is the one place that changes the rows.
 */
#include "app/pages/mine/mine_message_model.h"

#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/misc/nas_misc.h"

QCoro::Task<QString> MineMessageModel::load()
{
    const PageGuard alive {this};
    loading_ = true;
    Q_EMIT loadingChanged(true);
    auto asking = NasMisc::getMessageList();
    SdkResponse<QList<SdkMessageList>> answer = co_await std::move(asking);
    // The model may be destroyed during the wait. In that case no field may be touched and no
    // signal sent, and the caller gets an empty text.
    if (!alive) {
        co_return QString();
    }
    loading_ = false;
    Q_EMIT loadingChanged(false);
    if (!answer.status) {
        co_return ErrorExtension::getErrorCode(answer.msg);
    }
    setMessages(std::move(answer.data));
    co_return QString();
}

void MineMessageModel::setMessages(QList<SdkMessageList> messages)
{
    beginResetModel();
    messages_ = std::move(messages);
    endResetModel();
}

int MineMessageModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a message and has no children.
    return parent.isValid() ? 0 : static_cast<int>(messages_.size());
}

QVariant MineMessageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= messages_.size()) {
        return {};
    }
    const SdkMessageList& message = messages_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case titleRole:
        return message.title();
    case bodyRole:
        return message.body();
    default:
        return {};
    }
}

QHash<int, QByteArray> MineMessageModel::roleNames() const
{
    return {{titleRole, QByteArrayLiteral("title")}, {bodyRole, QByteArrayLiteral("body")}};
}
