/*
 * Draws a translucent bar of action buttons and reports taps through one callback. Each button
 * carries only its action type; tap() either opens the "more" menu or looks the action up and
 * passes it on. The menu's choices reach the same callback, but only for a fixed set of types.
 * Titles are plain strings fetched at build time, so a language change rebuilds all the buttons.
 */
#include "app/pages/preview/preview_action_bar.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/file_action/common_file_action_widget.h"
#include "nas_core/file_action/data_utils.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Wider than the 103 of the design: "Favorites" and "Rename" fit in English.
constexpr int menuWidth = 124;

// The catalogue entry of an action anew, so that its title is the one of the moment.
std::vector<FileAction> retitled(const std::vector<FileAction>& actions)
{
    std::vector<FileAction> fresh;
    fresh.reserve(actions.size());
    for (const FileAction& action : actions) {
        // Only the title is renewed; icon and type are carried over, so a button's object name and
        // its handling stay the same.
        fresh.emplace_back(DataUtils::getFileActionTitle(action), action.icon(), action.type());
    }
    return fresh;
}

} // namespace

PreviewBottomActionBarWidget::PreviewBottomActionBarWidget(bool isFromFolder, bool isShowRemove, std::vector<FileAction> actions,
    std::function<void(const FileAction&)> onAction, DialogHost* dialogs, QWidget* parent)
    : QWidget(parent)
    , isFromFolder_(isFromFolder)
    , isShowRemove_(isShowRemove)
    , actions_(std::move(actions))
    , onAction_(std::move(onAction))
    , dialogs_(dialogs)
    , row_(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("previewActionBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    row_->setContentsMargins(12, 0, 12, 0);
    row_->setSpacing(16);
    setFixedHeight(30);
    // Relies on row_, which the initializer list has already installed as this widget's layout.
    build();
}

void PreviewBottomActionBarWidget::build()
{
    // Empties the row before refilling it, since build() runs again on a language change. The
    // widget goes first because it is reached through the item; deleting a button also deletes its
    // icon and title.
    while (QLayoutItem* item = row_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    actions_ = retitled(actions_);
    for (const FileAction& action : actions_) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("action_") + toString(action.type()));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        auto* inner = new QHBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(4);
        inner->addWidget(new LoadAssetImage(action.icon(), 20, 20, button, NasPalette::current().onAccent));
        auto* title = new QLabel(action.title(), button);
        NasTextStyles::getWhiteStyle(13).applyTo(title);
        // Lets clicks on the title fall through to the button beneath it.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(title);
        // A QPushButton takes its size hint from its own text and icon, which are unset here, and
        // not from a layout inside it; without this minimum the title could be cut off.
        button->setMinimumWidth(inner->sizeHint().width());
        // The handler copies the type and does not refer to the action, because build() replaces
        // the actions_ vector.
        const FileActionType type = action.type();
        connect(button, &QPushButton::clicked, this, [this, type] { tap(type); });
        row_->addWidget(button);
    }
    adjustSize();
}

// Worked out afresh at each call, so the menu gets its list at the moment it is opened.
std::vector<FileAction> PreviewBottomActionBarWidget::moreActions() const
{
    return DataUtils::getDetailsAction(isFromFolder_, isShowRemove_);
}

// Passes on the first action of that type. A type not in the bar, or an empty callback, does
// nothing.
void PreviewBottomActionBarWidget::tap(FileActionType type)
{
    if (type == FileActionType::more) {
        showMoreDialog();
        return;
    }
    for (const FileAction& action : actions_) {
        if (action.type() == type && onAction_) {
            onAction_(action);
            return;
        }
    }
}

void PreviewBottomActionBarWidget::showMoreDialog()
{
    if (dialogs_ == nullptr) {
        return;
    }
    // The menu is held by the dialog host and may still call back after the bar is gone, so its
    // callbacks go through a guarded pointer and a copy of the items.
    const QPointer<PreviewBottomActionBarWidget> self(this);
    const std::vector<FileAction> items = moreActions();
    DialogOptions options;
    options.keepSingle = true;
    options.anchor = this;
    options.anchorPlacement = DialogOptions::AnchorPlacement::aboveRightAligned;
    dialogs_->show(
        moreTag,
        [self, items] {
            auto* menu = new CommonFileActionWidget(
                items,
                [self](const FileAction& action) {
                    const FileActionType type = action.type();
                    // Only these five types are passed on; choosing another entry of the menu does
                    // nothing here.
                    const bool handled = type == FileActionType::rename || type == FileActionType::copy
                                         || type == FileActionType::move || type == FileActionType::detail
                                         || type == FileActionType::shortcut;
                    // The null check on self must come first, since onAction_ is a member of the
                    // bar.
                    if (self != nullptr && handled && self->onAction_) {
                        self->onAction_(action);
                    }
                },
                menuWidth);
            return menu;
        },
        options);
}

void PreviewBottomActionBarWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A copy of the palette colour, so the alpha of 0.7 applies to this bar alone.
    QColor fill = NasPalette::current().toast;
    fill.setAlphaF(0.7F);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void PreviewBottomActionBarWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Button widths depend on the titles, so the row is built again and not just given new
        // texts.
        build();
    }
}
