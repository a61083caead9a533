#pragma once

#include "nas_router/page_context.h"

#include <QColor>
#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <memory>

class AvatarImage;
class DialogHost;
class MoreIconWidget;
class QLabel;
class StorageBar;
class UserRepository;

// The foot of the side menu: how full the device's disk is (a percentage and a ring while the
// menu is narrow; the used and total sizes and a bar while it is wide), then the user's avatar and
// name, and the icon of the account menu. It follows the stored user record.
class SideTrailing : public QWidget {
    Q_OBJECT

public:
    // `dialogs`: the overlay the account menu opens on.
    SideTrailing(std::shared_ptr<UserRepository> users, DialogHost* dialogs, bool collapsed, bool ready,
        QWidget* parent = nullptr);
    // `context`: the overlay and the navigator of the account menu.
    SideTrailing(std::shared_ptr<UserRepository> users, const PageContext& context, bool collapsed, bool ready,
        QWidget* parent = nullptr);

    // The narrow figures and ring while collapsed or animating, else the wide ones and the user.
    void followMenu(bool collapsed, bool ready);

    // The bar's colour: red when less than 200 GB stay beside this user's use, orange when the
    // user fills more than half the disk, else blue.
    QColor getProgressColor() const;
    // The used share with two decimals and "%".
    QString percentText() const;
    // The tooltip of the help icon.
    QString helpText() const;

    const QLabel* percentLabel() const { return percent_; }
    const QLabel* usedLabel() const { return used_; }
    const QLabel* totalLabel() const { return total_; }
    const QLabel* nameLabel() const { return name_; }
    const StorageBar* bar() const { return bar_; }
    const AvatarImage* avatar() const { return avatar_; }
    const MoreIconWidget* moreIcon() const { return more_; }
    QWidget* helpIcon() const { return help_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kNameWidth = 110;
    void showName(const QString& name);
    void refresh();

    std::shared_ptr<UserRepository> users_;
    bool collapsed_;
    bool ready_;
    QLabel* percent_;
    QWidget* figures_;
    QLabel* used_;
    QWidget* help_;
    QLabel* total_;
    StorageBar* bar_;
    AvatarImage* avatar_;
    QLabel* name_;
    MoreIconWidget* more_;
    QPropertyNotifier userNotifier_;
    QPropertyNotifier nameNotifier_;
};
