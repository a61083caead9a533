#pragma once

#include "nas_router/page_context.h"

#include <QWidget>

#include <memory>

class DiskInformationSdk;
class QStackedWidget;
class QTabBar;

// The disks of the device in three tabs (all, internal, external): a card per internal disk and
// per external device with its partitions. Serial numbers copy to the clipboard.
class DiskInformationPage final : public QWidget {
    Q_OBJECT

public:
    DiskInformationPage(const PageContext& context, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabs_; }
    QStackedWidget* tabPages() const { return pages_; }
    void selectTab(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildTab(bool internal, bool external, bool allTab);
    void relabel();
    void copySerial(const QString& serial);

    PageContext context_;
    std::shared_ptr<DiskInformationSdk> sdk_;
    bool externalTab_ = false;
    QTabBar* tabs_;
    QStackedWidget* pages_;
};
