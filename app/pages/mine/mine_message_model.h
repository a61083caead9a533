#pragma once

#include "nas_sdk/struct/sdk_account_records.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The device's notification messages of the signed-in user, in the order the device sent them,
// loaded whole by one request. A failed load keeps the rows it had. UI thread only.
class MineMessageModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { titleRole = Qt::UserRole + 1, bodyRole };

    using QAbstractListModel::QAbstractListModel;

    // Asks the device for every message and shows them; the text of the error code when the
    // device refused or could not be reached, else empty (also for no messages at all).
    QCoro::Task<QString> load();
    // Shows `messages` in place of the rows (one reset).
    void setMessages(QList<SdkMessageList> messages);
    bool isLoading() const { return loading_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void loadingChanged(bool loading);

private:
    QList<SdkMessageList> messages_;
    bool loading_ = false;
};
