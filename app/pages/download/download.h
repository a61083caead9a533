#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_router/page_context.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class Aria2;
class DownloadSdk;
class M3u8;
class MyButton;
class QStackedWidget;
class StrategyModel;
class UserRepository;

// The offline-download page, side entry 6 of the home window: the common header with the two
// mode buttons (sniffed online videos, shown while the device's switch is on, and BT offline
// downloads) over the M3u8 page and the Aria2 page. It makes and registers the DownloadSdk and
// hands it to both; it is at least 1300 x 680 and scrolls when the window is smaller.
class Download final : public QWidget {
    Q_OBJECT

public:
    Download(const PageContext& context, std::shared_ptr<UserRepository> users, std::shared_ptr<StrategyModel> strategy,
        QWidget* parent = nullptr);
    ~Download() override;

    const std::shared_ptr<DownloadSdk>& controller() const { return controller_; }
    // Which mode button is selected.
    bool m3u8Selected() const { return m3u8Selected_; }
    // The M3u8 page, or null when the page was built with the switch off.
    M3u8* m3u8Page() const { return m3u8_; }
    Aria2* aria2Page() const { return aria2_; }
    MyButton* m3u8Button() const { return m3u8Button_; }
    MyButton* btButton() const { return btButton_; }
    int currentTab() const;

    void pressM3u8();
    void pressBt();

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyleButtons();
    void followSwitch();

    PageContext context_;
    std::shared_ptr<StrategyModel> strategy_;
    std::shared_ptr<DownloadSdk> controller_;
    bool ownsController_ = false;
    bool m3u8Selected_ = true;
    QStackedWidget* tabs_;
    M3u8* m3u8_ = nullptr;
    Aria2* aria2_ = nullptr;
    MyButton* m3u8Button_ = nullptr;
    MyButton* btButton_ = nullptr;
    QWidget* gap_ = nullptr;
    QPropertyNotifier switchNotifier_;
};
