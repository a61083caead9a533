#pragma once

#include "nas_router/page_context.h"
#include "nas_router/route_entry.h"

#include <QWidget>

#include <memory>

class DlnaPage;
class QLabel;
class QStackedWidget;
class QTabBar;
class UserRepository;

namespace samba_tab {
class SambaPage;
}

// The sharing services page: its heading and two tabs, "SMB" and "DLNA" (the same in every
// language), changed only by the tab bar.
class ShareTabPage final : public QWidget {
    Q_OBJECT

public:
    ShareTabPage(const PageContext& context, std::shared_ptr<UserRepository> users, QWidget* parent = nullptr);

    static PageFactory factory(std::shared_ptr<UserRepository> users);

    QTabBar* tabBar() const { return tabs_; }
    samba_tab::SambaPage* sambaPage() const { return samba_; }
    DlnaPage* dlnaPage() const { return dlna_; }
    void selectTab(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void toast(const QString& text);
    void styleTabs();

    PageContext context_;
    QLabel* title_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    samba_tab::SambaPage* samba_;
    DlnaPage* dlna_;
};
