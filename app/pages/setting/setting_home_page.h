#pragma once

#include "app/pages/setting/setting_entries.h"
#include "nas_router/route_entry.h"

#include <QWidget>

#include <functional>
#include <memory>

class DiskInformationSdk;
class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;
namespace setting {
class SideMenu;
}
class UserRepository;

// The settings window: a title bar, the menu with the support link on the left and one page at
// a time on the right. A page is made when its entry is chosen and dropped when another one is,
// so each visit starts afresh. Opening the window reloads the USB listing and the disk list and
// recounts the disks.
class SettingHomePage final : public QWidget {
    Q_OBJECT

public:
    // Makes the page of an entry; the window owns what it returns.
    using PageMaker = std::function<QWidget*(SettingEntry, const PageContext&)>;

    struct Services {
        std::shared_ptr<UserRepository> users;
        // Pages not given here are made by pagesFor's defaults (the user management page is
        // given by whoever has it; a placeholder stands in until then).
        PageMaker makePage;
        // Opens an address in the system's browser.
        std::function<bool(const QUrl&)> openUrl;
    };

    SettingHomePage(const PageContext& context, Services services, QWidget* parent = nullptr);
    ~SettingHomePage() override;

    static PageFactory factory(std::shared_ptr<UserRepository> users);
    // The default pages: the account page, the language page, placeholders for the rest.
    static QWidget* defaultPage(SettingEntry entry, const PageContext& context);

    QList<SettingEntry> entries() const { return entries_; }
    int selectedIndex() const { return selected_; }
    // The page shown now.
    QWidget* currentPage() const { return page_; }
    setting::SideMenu* menu() const { return menu_; }
    QPushButton* supportLink() const { return support_; }
    QToolButton* closeButton() const { return close_; }

    // Shows entry `index` (an index out of range does nothing).
    void choose(int index);
    // The support chat page of the current language.
    static QUrl supportPage();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildMenu();
    void retranslate();

    PageContext context_;
    Services services_;
    std::shared_ptr<DiskInformationSdk> disks_;
    QList<SettingEntry> entries_;
    int selected_ = 0;
    QLabel* title_;
    QToolButton* close_;
    setting::SideMenu* menu_;
    QPushButton* support_;
    QWidget* pageSlot_;
    QWidget* page_ = nullptr;
};
