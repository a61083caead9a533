#pragma once

#include "nas_router/route_entry.h"
#include "nas_sdk/storage/lan_login_history.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The remembered local-network sign-ins ("/loginInternalHistory"), newest first. A tap on a row
// closes the page with its record (no password inside); the delete icon forgets the entry and its
// password at once.
class LoginInternalHistory : public QWidget {
    Q_OBJECT

public:
    LoginInternalHistory(const RouteContext& context, std::shared_ptr<SecureKeyStore> keyStore, QWidget* parent = nullptr);
    ~LoginInternalHistory() override;

    // Pages taking the key store of the worker (none: an always-failing one, nothing kept in clear).
    static PageFactory factory();

    QCoro::Task<> loadData();
    QCoro::Task<> remove(QString key);
    const std::vector<RememberedLogin>& entries() const { return entries_; }

signals:
    void loaded();

private:
    void rebuild();

    void close(const QVariant& answer);

    Router* router_;
    LanLoginHistory history_;
    std::vector<RememberedLogin> entries_;
    QVBoxLayout* rows_;
    QScrollArea* scroll_ = nullptr;
    QLabel* empty_ = nullptr;
};
