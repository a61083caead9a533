#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/preview/image_zoom.h"
#include "app/pages/preview/preview_view_services.h"
#include "app/pages/preview/livp_sdk.h"
#include "app/pages/video_player/player_sdk.h"

#include "nas_core/dialog/dialog_options.h"
#include "nas_core/state/controller_registry.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class DialogHost;
class PreviewBottomActionBarWidget;
class PreviewEntryView;
class QLabel;
class QPushButton;

// The full-window preview of any list of pictures and videos: one entry at a time under its name,
// previous and next buttons (no wrap-around), a close button and, for pictures, the action bar.
// It shares the caller's list and the current index with the players through its PlayerSdk, runs
// the bar's actions on the current entry, and reports the pictures viewed to the device's
// history when it goes. Only the current entry's view exists.
class PreviewPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString dialogTag = QStringLiteral("preview");

    struct Services {
        // What the entry views use; the page fills in its PlayerSdk and LivpSdk.
        PreviewViewServices view;
        PlayerSdk::Services player;
        LivpSdk::PlayerFactory clipPlayer; // empty: the libmpv clip player
        // POST "/misc/addToHistory"; empty: NasMisc::addPicToHistory.
        std::function<QCoro::Task<SdkDummyResponse>(QList<SdkRecentHistoryPicture> pictures)> addPicToHistory;
        std::function<QString()> signedInUser; // empty: UserRepository's
        Clock* clock = nullptr;                // the zoom steps'; null: the worker's
        DialogHost* dialogs = nullptr;
        ControllerRegistry* controllers = nullptr; // PlayerSdk and LivpSdk are registered here while the page lives
        // What the menu's rename, details, copy and download ask of the file manager.
        std::function<void(PlayerEntry entry)> rename;
        std::function<void(SdkPhotoRemote photo)> details; // empty: the photo's details panel
        std::function<void(QString path)> copy;
        std::function<void(PlayerDownloadRequest request)> download;
        // The player window over this page's list, for the play button when `view.openPlayer` is
        // empty; the list is kept alive while the window shows it.
        std::function<void(std::shared_ptr<PlayerSdk> list, PlayerEntry entry, qint64 startSeconds)> openPlayerWindow;
    };

    PreviewPage(QList<PlayerEntry> items, int index, bool isFromFolder, Services services, QWidget* parent = nullptr);
    ~PreviewPage() override;

    // Shows the page over the whole window on `services.dialogs`.
    static QFuture<DialogResult> open(QList<PlayerEntry> items, int index, bool isFromFolder, Services services);
    // The default services: the real device calls, the worker's pictures and RAW processor.
    static Services defaultServices(DialogHost* dialogs, ControllerRegistry* controllers);

    PlayerSdk& player() const { return *player_; }
    LivpSdk& livp() const { return *livp_; }
    PreviewEntryView* currentView() const { return view_; }
    PreviewBottomActionBarWidget* actionBar() const { return bar_; }
    QLabel* titleLabel() const { return title_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* closeButton() const { return close_; }
    ImageZoomWidget& zoom() { return zoom_; }
    bool isOrigin() const { return isOrigin_; }
    QString shownTitle() const;

    // The bar's action (tests and the bar).
    void onAction(const FileAction& action);
    void previous();
    void next();

Q_SIGNALS:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildPage(int index);
    void rebuildBar();
    void updateTitle();
    void placeChildren();
    void onOriginChanged(bool shown);
    PlayerEntry currentEntry() const;
    void toast(const QString& text) const;
    void addPicHistory();
    void showDetails(const SdkPhotoRemote& photo);

    Services services_;
    bool isFromFolder_;
    ControllerRegistry::ScopeId scope_ = 0;
    std::shared_ptr<PlayerSdk> player_;
    std::shared_ptr<LivpSdk> livp_;
    ImageZoomWidget zoom_;
    bool isOrigin_ = false;
    QString pageTitle_;
    QWidget* pager_ = nullptr;
    PreviewEntryView* view_ = nullptr;
    QWidget* emptyView_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    PreviewBottomActionBarWidget* bar_ = nullptr;
};
