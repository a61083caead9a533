/*
 * Builds the row of buttons for the current selection and, on demand, the list behind the More
 * button. fill() asks FileMenuRules which kinds apply and barButton() makes each one; a click is
 * passed on to FileEntryActions. The row reads the selection once, at construction, and does not
 * follow later changes, so another selection needs another bar from functionWidget(). The More
 * button instead looks the folder's state up again at each click.
 */
#include "app/pages/file/file_action_bar.h"

#include "app/pages/file/file_entry_actions.h"
#include "app/pages/file/file_state.h"
#include "app/pages/file/file_toolbar_buttons.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/file_action/common_file_action_widget.h"
#include "nas_core/file_action/user_actions.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>

namespace {

using FileMenuRules::BarButton;

constexpr int buttonGap = 15;

// Makes one button owned by the parent. All kinds but More share the naming and click wiring below
// the switch; More leaves early because it names itself and opens a list instead of running an
// action.
QPushButton* barButton(BarButton kind, const FilePageTools& tools, const std::shared_ptr<FileState>& state, QWidget* parent)
{
    const auto& common = appTexts(parent).common();
    QPushButton* button = nullptr;
    switch (kind) {
    case BarButton::remove:
        button = new FileBarButton(QStringLiteral("photo/photo_white_d_del"), common.delete_(), parent);
        break;
    case BarButton::details:
        button = new FileBarButton(QStringLiteral("photo/photo_white_d_info"), common.details(), parent);
        break;
    case BarButton::download:
        button = new FileBarButton(QStringLiteral("dialog/icon_color_white_download"), common.download(), parent);
        break;
    case BarButton::move:
        button = new FileBarButton(QStringLiteral("dialog/icon_dialog_white_move"), common.move(), parent);
        break;
    case BarButton::copy:
        button = new FileBarButton(QStringLiteral("dialog/icon_dialog_white_copy"), common.copy(), parent);
        break;
    case BarButton::more:
        // Gets the path and not the state, since it finds the state by path whenever it is needed.
        return new FileMoreButton(tools, state->path, parent);
    }
    button->setObjectName(QStringLiteral("bar_") + FileMenuRules::toString(kind));
    // A weak pointer, because the button may outlive the actions object; a click then does
    // nothing. The state is captured as a shared pointer and so stays alive as long as this
    // connection.
    const QPointer<FileEntryActions> actions = tools.actions;
    QObject::connect(button, &QPushButton::clicked, button, [actions, state, kind] {
        if (actions) {
            // The action is started and not waited for; the variable only holds what runBar
            // returns until the handler ends.
            auto running = actions->runBar(state, kind);
            Q_UNUSED(running)
        }
    });
    return button;
}

// Lays the buttons out in the bar and returns them by kind for lookup. The map does not own them,
// the bar does as their parent.
std::map<BarButton, QPushButton*> fill(QWidget* bar, const FilePageTools& tools, const std::shared_ptr<FileState>& state)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(buttonGap);
    std::map<BarButton, QPushButton*> buttons;
    // Without a state or actions the bar stays an empty row, and button() then answers null for
    // every kind.
    if (state == nullptr || tools.actions == nullptr) {
        return buttons;
    }
    const QList<SdkFileItem> selected = FileEntryActions::selectedEntries(*state);
    // The count comes from the selection itself and not from the length of the entry list.
    // openPopup() gives the rules the same inputs, so row and list judge the selection alike.
    const int count = static_cast<int>(state->selected.value().size());
    for (const BarButton kind : FileMenuRules::barButtons(selected, count, tools.actions->whereOf(*state))) {
        QPushButton* button = barButton(kind, tools, state, bar);
        buttons.emplace(kind, button);
        row->addWidget(button);
    }
    // The stretch takes the spare width and keeps the buttons packed at the left.
    row->addStretch(1);
    return buttons;
}

} // namespace

CommonFunctionWidget::CommonFunctionWidget(FilePageTools tools, std::shared_ptr<FileState> state, QString, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("commonFunctionWidget"));
    buttons_ = fill(this, tools, state);
}

QPushButton* CommonFunctionWidget::button(BarButton kind) const
{
    // A kind that was not offered has no entry, and find reports that without adding one.
    const auto found = buttons_.find(kind);
    return found == buttons_.end() ? nullptr : found->second;
}

FileUsbFunctionWidget::FileUsbFunctionWidget(FilePageTools tools, std::shared_ptr<FileState> state, QString, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fileUsbFunctionWidget"));
    buttons_ = fill(this, tools, state);
}

QPushButton* FileUsbFunctionWidget::button(BarButton kind) const
{
    const auto found = buttons_.find(kind);
    return found == buttons_.end() ? nullptr : found->second;
}

QWidget* functionWidget(const FilePageTools& tools, const std::shared_ptr<FileState>& state, const QString& path,
    QWidget* parent)
{
    // A null state falls through to the common bar, which fill() then leaves empty.
    if (state != nullptr && state->isUsb) {
        return new FileUsbFunctionWidget(tools, state, path, parent);
    }
    return new CommonFunctionWidget(tools, state, path, parent);
}

FileMoreButton::FileMoreButton(FilePageTools tools, QString path, QWidget* parent)
    : QPushButton(parent)
    , tools_(std::move(tools))
    , path_(std::move(path))
{
    // Colours and icon are fixed here from the current palette; changeEvent() later renews the
    // text alone.
    const NasPalette& palette = NasPalette::current();
    setObjectName(QStringLiteral("bar_more"));
    setFixedSize(120, 44);
    setCursor(Qt::PointingHandCursor);
    setText(appTexts(this).common().more() + QStringLiteral("  \u25BE"));
    setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("photo/icon_photo_more_view"), QSize(16, 16), devicePixelRatioF(), palette.accent)));
    setIconSize(QSize(16, 16));
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; font-size: 14px; }")
                      .arg(cssColor(palette.accentPale), cssColor(palette.accent), cssColor(palette.accentLine)));
    connect(this, &QPushButton::clicked, this, &FileMoreButton::openPopup);
}

int FileMoreButton::popupWidth() const
{
    const std::shared_ptr<FileState> state = tools_.stateOf(path_);
    if (state == nullptr) {
        return 110;
    }
    const auto first = FileEntryActions::firstSelected(*state);
    const bool english = appTexts(this).meta().locale == nas_file_manager::AppLocale::en;
    // The count is tested as well as the first entry, because the first of several folders would
    // pass the other tests too: two folders in English give 110. The optional is tested before it
    // is read, as the selection may be empty.
    return state->selected.value().size() == 1 && english && first && !first->isFile() ? 150 : 110;
}

void FileMoreButton::openPopup()
{
    DialogHost* host = tools_.page.dialogs;
    const std::shared_ptr<FileState> state = tools_.stateOf(path_);
    // Any of the three may be missing; the click is then ignored before anything is shown.
    if (host == nullptr || state == nullptr || tools_.actions == nullptr) {
        return;
    }
    const auto first = FileEntryActions::firstSelected(*state);
    // The rules get a pointer into the local optional, or null when nothing is selected, so it
    // must stay in scope for this call.
    const std::vector<FileActionType> types = FileMenuRules::getActions(FileEntryActions::selectedEntries(*state),
        first ? &*first : nullptr, static_cast<int>(state->selected.value().size()), tools_.actions->whereOf(*state));
    std::vector<FileAction> actions;
    for (const FileActionType type : types) {
        actions.push_back(UserActions::getFileAction(type));
    }
    const QPointer<DialogHost> overlay(host);
    const QPointer<FileEntryActions> runner = tools_.actions;
    // Worked out here so that the builder below needs no access to the button.
    const int width = popupWidth();
    DialogOptions options;
    options.anchor = this;
    // Everything is captured by copy and no member but the static tag is used, so the builder does
    // not depend on this button or on the locals of this call.
    host->show(tag, [=] {
        return new CommonFileActionWidget(actions, [overlay, runner, state](const FileAction& action) {
            // The list is closed before the action starts. Both pointers are weak, as the list can
            // stay open while either object goes away.
            if (overlay) {
                overlay->close(tag);
            }
            if (runner) {
                auto running = runner->runMore(state, action.type());
                Q_UNUSED(running)
            }
        }, width);
    }, std::move(options));
}

void FileMoreButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setText(appTexts(this).common().more() + QStringLiteral("  \u25BE"));
    }
}
