#pragma once

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/dialog/dialog_parts.h"

#include <QWidget>

class QLabel;
class CircularSpinner;
class LoadAssetImage;

// What the folder area shows while the drive is not bound: the drive and the device side by
// side, and the button that starts the sign-in.
class NotBoundAccountWidget final : public QWidget {
    Q_OBJECT

public:
    explicit NotBoundAccountWidget(EnumCloudPlatform drive, QWidget* parent = nullptr);
    MyButton* loginButton() const { return login_; }

Q_SIGNALS:
    void loginRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    bool baidu_;
    MyButton* login_ = nullptr;
    QLabel* after_ = nullptr;
};

// The sign-in dialog of either drive (tag "baiduDialog"): its button asks the device for the drive's sign-in
// page; while that runs the button ignores taps.
class DialogBaiduLoginWidget final : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("baiduDialog");
    explicit DialogBaiduLoginWidget(EnumCloudPlatform drive, QWidget* parent = nullptr);

    MyButton* loginButton() const { return login_; }
    void setBusy(bool busy);

Q_SIGNALS:
    void loginPressed();
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    bool baidu_;
    QLabel* header_ = nullptr;
    QLabel* bind_ = nullptr;
    QLabel* enjoy_ = nullptr;
    QLabel* notBound_ = nullptr;
    MyButton* login_ = nullptr;
    bool busy_ = false;
};

// The bound account above the folders: name, the Unbind link and the task button with its
// running mark.
class CloudUserWidget final : public QWidget {
    Q_OBJECT

public:
    explicit CloudUserWidget(QWidget* parent = nullptr);
    void setAccountName(const QString& name);
    // The name as shown (elided); its tooltip holds all of it.
    QLabel* accountName() const { return name_; }
    void setActiveTasks(qint64 count);
    MyButton* unbindLink() const { return unbind_; }
    MyButton* taskButton() const { return tasks_; }
    // Shown while tasks of the drive run.
    CircularSpinner* runningMark() const { return running_; }

Q_SIGNALS:
    void unbindRequested();
    void tasksRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QLabel* name_ = nullptr;
    MyButton* unbind_ = nullptr;
    MyButton* tasks_ = nullptr;
    LoadAssetImage* idle_ = nullptr;
    CircularSpinner* running_ = nullptr;
    QLabel* dot_ = nullptr;
};
