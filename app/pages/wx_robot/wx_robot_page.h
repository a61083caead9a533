#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/list_file_manager.h"
#include "app/pages/wx_robot/wx_robot_item_widget.h"
#include "app/pages/wx_robot/wx_robot_sdk.h"
#include "app/pages/wx_robot/wx_robot_view_model.h"
#include "nas_router/route_entry.h"

#include <QProperty>
#include <QWidget>

#include <functional>
#include <memory>

class AudioKitSdk;
class QCheckBox;
class WxRobotCardHeights;
class QLabel;
class QScrollArea;
class QToolButton;
class WxRobotFunctionWidget;
class WxRobotMasonry;

struct WxRobotPageServices {
    WxRobotViewModel::Services model;
    WxRobotMapSettings map;
    bool withAudio = true; // false: no player (tests of the page without libmpv)
    std::function<void(QList<SdkFileItem> list, int index)> openPreview; // empty: the full-window preview
};

// The chat assistant's page ("/home/wxRobot"): its saved messages as cards in four columns,
// the selection with its action bar, and the cards' own actions. A card is made only when its
// message scrolls near the view. A reload keeps the cards of messages still there; new ones go
// into the shortest column.
class WxRobotPage final : public QWidget {
    Q_OBJECT

public:
    using Services = WxRobotPageServices;

    WxRobotPage(const RouteContext& context, QWidget* parent = nullptr, Services services = {});
    ~WxRobotPage() override;
    static PageFactory factory();

    WxRobotViewModel& model() const { return *model_; }
    WxRobotMasonry* grid() const { return grid_; }
    QCheckBox* selectAllBox() const { return selectAll_; }
    WxRobotFunctionWidget* actionBar() const { return actions_; }
    // The cards made now (those near the view), in the messages' order.
    QList<WxRobotItemWidget*> cards() const;

    void openMessage(qint64 id);
    void openMenu(qint64 id, QPoint global);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void followList();
    void followSelection();
    QWidget* makeCard(int index);
    void showText(const SdkWxMsgListItem& message);
    void openFile(const SdkWxMsgListItem& message);
    void goBack();

    RouteContext context_;
    ListFileManager files_;
    std::shared_ptr<WxRobotViewModel> model_;
    std::shared_ptr<WxRobotSdk> sdk_;
    std::shared_ptr<AudioKitSdk> audio_;
    WxRobotItemWidget::Context cardContext_;
    QToolButton* back_ = nullptr;
    WxRobotFunctionWidget* actions_ = nullptr;
    QLabel* location_ = nullptr;
    QLabel* selectLabel_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    WxRobotMasonry* grid_ = nullptr;
    std::unique_ptr<WxRobotCardHeights> heights_;
    // The messages the grid's slots show, in slot order.
    QList<SdkWxMsgListItem> shown_;
    QLabel* empty_ = nullptr;
    std::function<void(QList<SdkFileItem> list, int index)> openPreview_;
    QPropertyNotifier changes_;
};
