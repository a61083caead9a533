#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_router/page_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Aria2ListTab;
class DownloadSdk;
class DownloadSidePanel;
class MyButton;
class QStackedWidget;

// The offline downloads of links, magnets and torrents: a tool bar (add a link, add a torrent,
// delete the finished tasks, pause all, start all), the side panel of the three lists with the
// device's counters, and the list tabs.
class Aria2 final : public QWidget {
    Q_OBJECT

public:
    enum ToolButton { addLink, addTorrent, deleteCompleted, pauseAll, startAll };
    // Picks a local torrent file: its path, or none when the user cancelled.
    using TorrentPicker = std::function<QCoro::Task<std::optional<QString>>()>;

    Aria2(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent = nullptr);
    ~Aria2() override;

    // 0 downloading, 1 waiting, 2 completed.
    int selectedTab() const { return selectedTab_; }
    void selectTab(int index);
    Aria2ListTab* tab(int index) const;
    DownloadSidePanel* sidePanel() const { return panel_; }
    MyButton* toolButton(ToolButton button) const { return tools_.at(static_cast<std::size_t>(button)); }

    // The tool bar's actions.
    QCoro::Task<> addLinkTask();
    QCoro::Task<> addTorrentTask();
    QCoro::Task<> deleteCompletedTasks();
    // Empty: the desktop's file chooser.
    void setTorrentPicker(TorrentPicker picker) { picker_ = std::move(picker); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QCoro::Task<std::optional<QString>> pickTorrent();

    PageContext context_;
    std::shared_ptr<DownloadSdk> controller_;
    std::array<MyButton*, 5> tools_ {};
    DownloadSidePanel* panel_;
    QStackedWidget* tabs_;
    int selectedTab_ = 0;
    TorrentPicker picker_;
};
