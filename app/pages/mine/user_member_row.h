#pragma once

#include "nas_sdk/struct/sdk_account_records.h"

#include <QDateTime>
#include <QFrame>

class AvatarImage;
class MemberStatusWidget;
class MyButton;
class QHBoxLayout;
class QLabel;
class QPushButton;

// One member of the administrator's list: avatar, name with the edit icon and the identifier
// chips, creation line, role, the removal hint of a disabled member, the used space, the
// reset-password button (after a user-name sign-in, for user-name accounts), the remove button
// and the status control. A disabled member's row is grey. It asks its page for every action.
class UserMemberRow : public QFrame {
    Q_OBJECT

public:
    struct Shape {
        int loginMode = 0;
        QDateTime now;        // for the removal hint
        QString avatarOrigin; // the device's origin, for the avatar
        QString sid;
    };

    UserMemberRow(SdkUserMemberInfo member, Shape shape, QWidget* parent = nullptr);

    const SdkUserMemberInfo& member() const { return member_; }
    // A new record of the same member (or the same record changed): everything is drawn again,
    // the status control takes the record's code.
    void show(SdkUserMemberInfo member, Shape shape);

    QLabel* nameLabel() const { return name_; }
    QWidget* editIcon() const { return edit_; }
    QList<QLabel*> chips() const;
    QLabel* creationLabel() const { return created_; }
    QLabel* roleLabel() const { return role_; }
    QLabel* hintLabel() const { return hint_; }
    QLabel* usedLabel() const { return used_; }
    // Null when the row offers none.
    QPushButton* resetButton() const { return reset_; }
    QPushButton* removeButton() const { return remove_; }
    MemberStatusWidget* statusControl() const { return status_; }
    AvatarImage* avatar() const { return avatar_; }

Q_SIGNALS:
    void remarkRequested();
    void resetRequested();
    void removeRequested();
    void statusRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    SdkUserMemberInfo member_;
    Shape shape_;
    AvatarImage* avatar_;
    QLabel* name_;
    QWidget* edit_;
    QHBoxLayout* chipRow_;
    QList<QLabel*> chips_;
    QLabel* created_;
    QLabel* role_;
    QLabel* hint_;
    QLabel* used_;
    QPushButton* reset_ = nullptr;
    QHBoxLayout* buttons_;
    QPushButton* remove_;
    MemberStatusWidget* status_;
    bool pressedHere_ = false;
};
