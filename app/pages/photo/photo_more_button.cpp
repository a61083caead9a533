/*
 * Turns the selection at the moment of a click into a menu, and passes the chosen row together
 * with that selection to PhotoActions. The menu outlives the call that opens it, so its callbacks
 * capture copies and weak references, never the button itself.
 */
#include "app/pages/photo/photo_more_button.h"

#include "app/pages/photo/photo_actions.h"
#include "app/pages/photo/remote_repository.h"
#include "app/util/app_texts.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/file_action/common_file_action_widget.h"
#include "nas_core/file_action/user_actions.h"

#include <QEvent>

PhotoMoreButton::PhotoMoreButton(std::shared_ptr<RemoteRepository> photos, std::shared_ptr<PhotoActions> actions,
    DialogHost* dialogs, QWidget* parent)
    : PhotoSolidButton(QStringLiteral("photo/icon_white_photo_more_view"), QStringLiteral("mine/icon_white_download_app_arrow"),
          parent)
    , photos_(std::move(photos))
    , actions_(std::move(actions))
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("photoMore"));
    setText(appTexts(this).common().more());
    connect(this, &QPushButton::clicked, this, &PhotoMoreButton::openMenu);
}

void PhotoMoreButton::openMenu()
{
    if (dialogs_ == nullptr) {
        return;
    }
    const QList<SdkPhotoRemote> captured = photos_->getSelect();
    if (captured.isEmpty()) {
        return;
    }
    std::vector<FileAction> rows;
    // The rows follow from the number of entries alone, not from their kinds.
    for (const FileActionType type : PhotoActions::menuActions(captured.size())) {
        rows.push_back(UserActions::getFileAction(type));
    }
    // Neither capture keeps its object alive: if the dialogs are gone the close is skipped, and if
    // the actions are gone the choice does nothing.
    const QPointer<DialogHost> host = dialogs_;
    const std::weak_ptr<PhotoActions> weakActions = actions_;
    DialogOptions options;
    options.anchor = this;
    options.keepSingle = true;
    dialogs_->show(menuTag, [rows, host, weakActions, captured] {
        return new CommonFileActionWidget(rows, [host, weakActions, captured](const FileAction& action) {
            if (host != nullptr) {
                host->close(menuTag);
            }
            if (const auto actions = weakActions.lock()) {
                // What run returns is not waited for, and its outcome is not looked at here.
                auto running = actions->run(action.type(), captured);
                Q_UNUSED(running)
            }
        }, menuWidth);
    }, std::move(options));
}

void PhotoMoreButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setText(appTexts(this).common().more());
        // The label's length feeds sizeHint, so another language can change the width the layout
        // should give.
        updateGeometry();
    }
    PhotoSolidButton::changeEvent(event);
}
