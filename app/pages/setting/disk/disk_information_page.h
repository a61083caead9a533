#pragma once

#include "nas_router/page_context.h"

#include <QWidget>

#include <memory>

class DeviceDiskSleepWidget;
class DiskInformationSdk;
class MinSize;
class QStackedWidget;
class QTabBar;
class UserRepository;

// The disks of the device in three tabs (all, internal, external): a card per internal disk and
// per external device with its partitions. Serial numbers copy to the clipboard. The
// administrator also finds the disk sleep menu here. At least 680 by 1080, scrolling below.
class DiskInformationPage final : public QWidget {
    Q_OBJECT

public:
    // `users` tells the administrator (who gets the disk sleep menu) apart.
    DiskInformationPage(const PageContext& context, std::shared_ptr<UserRepository> users = nullptr, QWidget* parent = nullptr);

    // Below this width the tabs scroll, aligned to the start; from it on they fill the width.
    static constexpr int scrollingTabsBelow = 1000;

    QTabBar* tabBar() const { return tabs_; }
    MinSize* minSize() const { return minSize_; }
    // The disk sleep menu; null for anyone but the administrator.
    DeviceDiskSleepWidget* diskSleep() const { return diskSleep_; }
    // The external tab's content, shown only while a USB partition is listed.
    QWidget* externalContent() const { return externalContent_; }
    QStackedWidget* tabPages() const { return pages_; }
    void selectTab(int index);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTab(bool internal, bool external, bool allTab);
    void relabel();
    void copySerial(const QString& serial);
    void toast(const QString& text);
    QWidget* diskSleepRow(QWidget* parent);
    void fitTabs();
    void showExternalContent();

    PageContext context_;
    std::shared_ptr<UserRepository> users_;
    std::shared_ptr<DiskInformationSdk> sdk_;
    DeviceDiskSleepWidget* diskSleep_ = nullptr;
    QWidget* externalContent_ = nullptr;
    MinSize* minSize_ = nullptr;
    QList<QPair<class QLabel*, DeviceDiskSleepWidget*>> sleepMenus_;
    bool externalTab_ = false;
    QTabBar* tabs_;
    QStackedWidget* pages_;
};
