#pragma once

#include "app/pages/setting/share/samba_sdk.h"
#include "nas_router/page_context.h"
#include "nas_router/route_entry.h"

#include <QList>
#include <QWidget>

#include <memory>

class FlagSwitch;
class QLabel;
class QPushButton;
class UserRepository;

namespace samba_route {

// The stand-alone SMB page of "/home/sambaPage": the switch, the password button, the user
// name, the two addresses and the cache command, each with a copy link.
class SambaPage final : public QWidget {
    Q_OBJECT

public:
    SambaPage(const PageContext& context, std::shared_ptr<SambaSdk> sdk, QWidget* parent = nullptr);

    static PageFactory factory(std::shared_ptr<UserRepository> users);

    SambaSdk* sdk() const { return sdk_.get(); }
    FlagSwitch* serviceSwitch() const { return switch_; }
    void askSwitch(bool on);
    void pressPassword();
    void copy(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void retranslate();
    void show(const SambaOutcome& outcome);
    void askPassword(const QString& subtitle, std::function<void(QString)> then);

    PageContext context_;
    std::shared_ptr<SambaSdk> sdk_;
    QLabel* title_;
    QPushButton* password_;
    FlagSwitch* switch_;
    QLabel* lines_;
    QLabel* port_;
    QLabel* user_;
    QLabel* windows_;
    QLabel* mac_;
    QLabel* note_;
    QLabel* command_;
    QList<QPushButton*> copyLinks_;
};

} // namespace samba_route
