/*
 * Builds the pop-up card that lists file actions, one button per action, and reports the chosen
 * one to a callback. The constructor does all the work: it styles the card, reads each title in
 * the current language and wires each button to its action by index. The list of actions and the
 * list of buttons run in parallel and are not altered afterwards, so one index serves both.
 */
#include "nas_core/file_action/common_file_action_widget.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/file_action/data_utils.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kRowHeight = 40;
constexpr int kIconSide = 17;
constexpr int kRadius = 8;
} // namespace

CommonFileActionWidget::CommonFileActionWidget(std::vector<FileAction> actions,
    std::function<void(const FileAction&)> onAction, int width, QWidget* parent)
    : QFrame(parent)
    , actions_(std::move(actions))
    , onAction_(std::move(onAction))
{
    setObjectName(QStringLiteral("commonFileActionCard"));
    const NasPalette& palette = NasPalette::current();
    // The selector names this one object because QLabel is a QFrame too; a plain QFrame rule would
    // also paint the row titles.
    setStyleSheet(QStringLiteral("QFrame#commonFileActionCard { background: %1; border-radius: %2px; }")
                      .arg(cssColor(palette.surface))
                      .arg(kRadius));
    setFixedWidth(width);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(palette.shadow);
    setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(this);
    // Half the radius above and below, 4 pixels each, keeps the first and last rows off the card's
    // edge.
    column->setContentsMargins(0, kRadius / 2, 0, kRadius / 2);
    column->setSpacing(0);
    rows_.reserve(actions_.size());
    for (std::size_t index = 0; index < actions_.size(); ++index) {
        const FileAction& action = actions_[index];
        // Read once here and not from action.title(), which holds the language of the catalogue's
        // first use. A card already open keeps its titles when the language changes.
        const QString title = DataUtils::getFileActionTitle(action);
        auto* content = new QWidget(this);
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // The icons of the dark preview bar are white; on the white card they take the icon colour.
        line->addWidget(new LoadAssetImage(action.icon(), kIconSide, kIconSide, content, palette.icon));
        auto* label = new QLabel(title, content);
        label->setObjectName(QStringLiteral("title"));
        line->addWidget(label, 1);

        MyButton::Options options;
        options.child = content;
        options.textColor = palette.text;
        options.minHeight = kRowHeight;
        // `width` is the constructor's parameter, which hides QWidget::width() here, so each row
        // is at least as wide as the card.
        options.minWidth = width;
        options.radius = 0;
        options.padding = QMargins(16, 0, 16, 0);
        // Called through the card, which outlives its rows; the action is copied so a handler
        // that closes the card still sees it whole.
        options.onPressed = [this, alive = PageGuard {this}, index] {
            // An empty callback is allowed and makes the rows do nothing; calling an empty
            // std::function would throw.
            if (!alive || !onAction_) {
                return;
            }
            const FileAction chosen = actions_.at(index);
            onAction_(chosen);
        };
        auto* button = new MyButton(std::move(options), this);
        button->setObjectName(QStringLiteral("action_") + toString(action.type()));
        button->setAccessibleName(title);
        button->setFixedHeight(kRowHeight);
        column->addWidget(button);
        rows_.push_back(button);
    }
    if (actions_.empty()) {
        // Without rows the layout has only its margins, 4 + 4, so the minimum of 8 matches them.
        setMinimumHeight(kRadius);
    }
}

MyButton* CommonFileActionWidget::row(std::size_t index) const
{
    // An index past the end gives null, so callers must check before using the button.
    return index < rows_.size() ? rows_[index] : nullptr;
}
