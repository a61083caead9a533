#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_router/page_context.h"

#include <QWidget>

#include <memory>

class DownloadSdk;
class DownloadSidePanel;
class M3u8ListTab;
class MyButton;
class QLabel;
class QStackedWidget;

// The online videos the browser extension sniffed and the device merges: a bar with the
// one-click clear, the side panel of the two lists with their sizes, and the list tabs. The
// lists refresh in one chain while the page shows, and stop when it hides.
class M3u8 final : public QWidget {
    Q_OBJECT

public:
    M3u8(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent = nullptr);
    ~M3u8() override;

    // 0 in progress, 1 finished.
    int selectedTab() const { return selectedTab_; }
    void selectTab(int index);
    M3u8ListTab* tab(int index) const;
    DownloadSidePanel* sidePanel() const { return panel_; }
    MyButton* clearButton() const { return clear_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void retranslate();

    PageContext context_;
    std::shared_ptr<DownloadSdk> controller_;
    MyButton* clear_;
    QLabel* hint_;
    DownloadSidePanel* panel_;
    QStackedWidget* tabs_;
    int selectedTab_ = 0;
};
