/*
 * Builds the header of the file page and keeps its action row in step with the folder shown. Two
 * signals drive the row: a change of the SDK's registered folder states leads to follow(), which
 * picks up the state of the current path, and a change of that state's selection leads to
 * rebuild(). setPath() also goes through follow(). Each rebuild replaces the whole row widget,
 * after setting the area flags that decide which buttons it gets.
 */
#include "app/pages/file/file_header.h"

#include "app/pages/file/file_action_bar.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_state.h"
#include "app/pages/file/file_toolbar_buttons.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/widgets/refresh_button_widget.h"
#include "nas_router/router.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

// The search icon: a tap opens the search page.
class SearchIcon final : public LoadAssetImage {
public:
    SearchIcon(std::function<void()> onTap, QWidget* parent)
        : LoadAssetImage(QStringLiteral("file/icon_2b2929_search_file"), 20, 20, parent)
        , onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("fileSearchIcon"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts only when the left button is let go over the icon, so dragging off it cancels the
        // tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
            onTap_();
            return;
        }
        LoadAssetImage::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onTap_;
};

} // namespace

FileHeaderActions::FileHeaderActions(FilePageTools tools, QString path, QWidget* parent)
    : QWidget(parent)
    , tools_(std::move(tools))
    , path_(std::move(path))
    , row_(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("fileHeaderActions"));
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // The folder's state may be registered after this row is built or be replaced later; this
    // connection picks it up then.
    if (tools_.sdk) {
        connect(&tools_.sdk->fileStates, &Observable::changed, this, &FileHeaderActions::follow);
    }
    follow();
}

// An unchanged path returns early and leaves the present row widget in place.
void FileHeaderActions::setPath(const QString& path)
{
    if (path == path_) {
        return;
    }
    path_ = path;
    follow();
}

void FileHeaderActions::follow()
{
    const std::shared_ptr<FileState> state = tools_.stateOf(path_);
    if (state != state_) {
        // The old watch must go first, or selection changes in the folder left behind would go on
        // rebuilding this row.
        disconnect(selectionWatch_);
        state_ = state;
        if (state_ != nullptr) {
            selectionWatch_ = connect(&state_->selected, &Observable::changed, this, &FileHeaderActions::rebuild);
        }
    }
    // Runs even when the state is the same one, as the path or the set of states may have changed.
    rebuild();
}

void FileHeaderActions::rebuild()
{
    if (shown_ != nullptr) {
        // Hidden at once because deleteLater() keeps the widget until the event loop runs, and old
        // and new would show side by side. Deleting it directly could destroy a button whose click
        // handler is still running.
        shown_->hide();
        shown_->deleteLater();
        shown_ = nullptr;
    }
    if (state_ == nullptr) {
        return;
    }
    // Has to come before the idle row is built, which reads both flags to decide on Upload and New
    // folder.
    FileHeader::applyAreaFlags(*state_);
    if (!state_->selected.value().isEmpty()) {
        shown_ = functionWidget(tools_, state_, path_, this);
    } else {
        auto* idle = new QWidget(this);
        idle->setObjectName(QStringLiteral("fileIdleActions"));
        auto* row = new QHBoxLayout(idle);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(20);
        if (!state_->hasZirUzuM3u8File && !state_->hasCameraRecordFile) {
            row->addWidget(new FileUpload(path_, tools_, idle));
            auto* newFolder = new FileNewFolderButton(idle);
            // The callback and the path are copied into the handler, so it does not reach back
            // into this object. A new path brings a new row and with it a new copy.
            const auto make = tools_.newFolder;
            const QString path = path_;
            connect(newFolder, &QPushButton::clicked, newFolder, [make, path] {
                if (make) {
                    make(path);
                }
            });
            row->addWidget(newFolder);
        }
        // Weak, so that the button does not keep alive the state of a folder that has been closed;
        // a click after that does nothing.
        const std::weak_ptr<FileState> weak = state_;
        auto* refresh = new RefreshButtonWidget([weak] {
            if (const auto state = weak.lock()) {
                // The reload is started and not waited for.
                auto reloading = state->reloadAll();
                Q_UNUSED(reloading)
            }
        }, idle);
        refresh->setObjectName(QStringLiteral("refreshButton"));
        row->addWidget(refresh);
        row->addStretch(1);
        shown_ = idle;
    }
    row_->addWidget(shown_);
    shown_->show();
}

FileHeader::FileHeader(FilePageTools tools, std::shared_ptr<UserRepository> users, std::shared_ptr<StrategyModel> strategy,
    QString path, QWidget* parent)
    : QWidget(parent)
    , tools_(std::move(tools))
    , path_(std::move(path))
    , actions_(nullptr)
    , search_(nullptr)
{
    setObjectName(QStringLiteral("fileHeader"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const PageContext page = tools_.page;
    search_ = new SearchIcon([page] {
        if (Router* router = page.router) {
            router->push(QStringLiteral("/home/search"));
        }
    }, this);
    actions_ = new FileHeaderActions(tools_, path_, this);
    TopHeaderWidget::Options options;
    options.padding = QMargins(24, 12, 16, 8);
    // The header calls back for its leading widget later, possibly after the row is gone, so the
    // callback holds a guarded pointer and returns null in that case.
    QPointer<FileHeaderActions> actions(actions_);
    // Until the header takes it in, the row is a loose child of this widget and would show at its
    // top left corner.
    actions_->hide();
    options.leading = [actions](int) -> QWidget* {
        if (actions) {
            actions->show();
        }
        return actions.data();
    };
    options.trailing = search_;
    auto* header = new TopHeaderWidget(tools_.page, std::move(users), std::move(strategy), std::move(options), this);
    layout->addWidget(header);
}

void FileHeader::setPath(const QString& path)
{
    path_ = path;
    actions_->setPath(path);
}

// Other paths leave the partner flag as it was, while the camera flag is set anew on every call.
// Example: "/m3u8/a" gives partner true and camera false; "/Camera_Record/a" gives camera true and
// keeps the partner flag.
void FileHeader::applyAreaFlags(FileState& state)
{
    const QString& path = state.path;
    if (path == QLatin1String("/")) {
        state.hasZirUzuM3u8File = false;
    } else if (path.startsWith(QLatin1String("/m3u8"))) {
        state.hasZirUzuM3u8File = true;
    }
    if (path != QLatin1String("/") && !path.startsWith(QLatin1String("/m3u8"))) {
        // The second folder name needs a UTF-16 literal, since Latin-1 cannot hold its characters.
        state.hasCameraRecordFile = path.startsWith(QLatin1String("/Camera_Record")) || path.startsWith(QStringLiteral("/摄像头收录"));
    } else {
        state.hasCameraRecordFile = false;
    }
}
