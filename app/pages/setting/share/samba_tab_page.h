#pragma once

#include "app/pages/setting/share/samba_sdk.h"
#include "nas_router/page_context.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <QCoro/QCoroTask>

#include <QWidget>

#include <memory>

class FlagSwitch;
class QLabel;
class QPushButton;
class QStackedWidget;
class SambaSdk;

class TimeMachineSection;
class UserRepository;

namespace samba_tab {

// The SMB tab of the sharing services page: the service (the administrator's switch) or the
// user's account (a member's switch), the user name and port, the password button, the Time
// Machine section, how to connect from a Mac or Windows, and the cache note. A member sees only
// a closed notice while the service is off.
class SambaPage final : public QWidget {
    Q_OBJECT

public:
    SambaPage(const PageContext& context, std::shared_ptr<SambaSdk> sdk, QWidget* parent = nullptr);

    static std::shared_ptr<SambaSdk> defaultController(std::shared_ptr<UserRepository> users);

    SambaSdk* sdk() const { return sdk_.get(); }
    bool isLoading() const { return loading_; }
    FlagSwitch* serviceSwitch() const { return switch_; }
    QPushButton* passwordButton() const { return password_; }
    QWidget* closedNotice() const { return closed_; }
    TimeMachineSection* timeMachine() const { return timeMachine_; }

    // The switch and the password button, as a click runs them.
    void askSwitch(bool on);
    void pressPassword();
    // Copies a text (nothing for an address not known yet) and says so.
    void copy(const QString& text);

Q_SIGNALS:
    void toastRequested(const QString& text);
    // Show Folder: leave the settings window and open this folder of the file manager.
    void openFolderRequested(const QString& path);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void follow();
    void retranslate();
    void askPasswords(const QString& title, const QString& subtitle, std::function<void(QString)> then);
    void runWithLoading(const QString& text, QCoro::Task<SambaOutcome> work);

    PageContext context_;
    std::shared_ptr<SambaSdk> sdk_;
    bool loading_ = true;
    QStackedWidget* stack_;
    QWidget* closed_;
    QLabel* closedText_;
    QLabel* heading_;
    QLabel* enabling_;
    FlagSwitch* switch_;
    QLabel* userLine_;
    QPushButton* copyUser_;
    QPushButton* password_;
    TimeMachineSection* timeMachine_;
    QLabel* methodHeading_;
    QLabel* macSteps_;
    QLabel* macUrl_;
    QLabel* windowsSteps_;
    QLabel* windowsUrl_;
    QLabel* noteHeading_;
    QLabel* note_;
    QPushButton* copyCommand_;
};

} // namespace samba_tab
