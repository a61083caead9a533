/*
 * Shows a vertical list of tags in a translucent side panel and emits picked with the chosen
 * entry's type, name and focus index. The entries are fixed at construction, and an item knows
 * only its position among them, which the click handler turns back into an entry. The entry
 * matching the given focus index gets the keyboard focus, and scrollForSelection brings the list
 * to it. A second class reuses all this for a plain list of quality tags.
 */
#include "app/pages/poster/dialog/dialog_tag_list_widget.h"

#include "app/pages/poster/dialog/tag_item_widget.h"
#include "app/pages/poster/tags/tag_list_controller.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "nas_core/style/nas_palette.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// Three fixed entries come first and one last, with negative focus indexes; the content tags
// between them count from 0 and carry type -1. With two content tags the focus indexes read -1,
// -2, -3, 0, 1, -4.
QList<DialogTagListWidget::Entry> DialogTagListWidget::contentEntries(const QStringList& contentTags)
{
    QList<Entry> entries {{0, {}, TagListController::headingOf(-1, {}), -1},
        {1, {}, TagListController::headingOf(-2, {}), -2}, {2, {}, TagListController::headingOf(-3, {}), -3}};
    for (qsizetype i = 0; i < contentTags.size(); ++i) {
        entries.append({-1, contentTags.at(i), contentTags.at(i), static_cast<int>(i)});
    }
    entries.append({3, {}, TagListController::headingOf(-4, {}), -4});
    return entries;
}

DialogTagListWidget::DialogTagListWidget(QList<Entry> entries, int focusIndex, int panelWidth, QWidget* parent)
    : QWidget(parent)
    , entries_(std::move(entries))
    , focusIndex_(focusIndex)
{
    setObjectName(QStringLiteral("DialogTagListWidget"));
    setFixedWidth(panelWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(21, 48, 37, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by the wheel, the arrow keys and the selection; no bar inside the narrow panel.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(PosterScrollStyle::css());
    auto* list = new QWidget(scroll_);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    TagItemWidget* current = nullptr;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_.at(i);
        auto* item = new TagItemWidget(static_cast<int>(i), entry.label, list);
        // The position is the place in entries_, not the focus index: with two content tags,
        // position 3 is focus index 0. The order of entries_ must therefore not change after
        // construction.
        connect(item, &TagItemWidget::picked, this, [this](int position) {
            const Entry& chosen = entries_.at(position);
            Q_EMIT picked(chosen.tagType, chosen.name, chosen.focusIndex);
        });
        column->addWidget(item);
        items_.append(item);
        // Without a match no item is given the focus; if several entries match, the last one wins.
        if (entry.focusIndex == focusIndex_) {
            current = item;
        }
    }
    column->addStretch(1);
    scroll_->setWidget(list);
    outer->addWidget(scroll_);
    if (current != nullptr) {
        // Focus is set from the event loop, after the constructor has returned. The item is the
        // timer's context, so the call is dropped if the item is gone by then.
        QTimer::singleShot(0, current, [current] { current->setFocus(Qt::OtherFocusReason); });
    }
}

// Needs a finished layout: until then the bar's maximum does not reflect the list's height. For
// halfWindow, a window 1080 high scrolls to 540, or to the end if that comes sooner.
void DialogTagListWidget::scrollForSelection(int windowHeight)
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    switch (TagListController::dialogScrollOf(focusIndex_)) {
    case TagListController::DialogScroll::toEnd:
        bar->setValue(bar->maximum());
        break;
    case TagListController::DialogScroll::halfWindow:
        bar->setValue(std::min(bar->maximum(), windowHeight / 2));
        break;
    case TagListController::DialogScroll::none:
        break;
    }
}

void DialogTagListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor panel = NasPalette::current().posterBackground;
    // 232 of 255 is about 91 percent opaque, so what lies behind the panel shows through faintly.
    panel.setAlpha(232);
    painter.fillRect(rect(), panel);
}

// The entries are built by a lambda called on the spot, because the base class needs them before
// this constructor's body runs. There are no fixed entries here, so the focus index equals the
// position in the list.
DialogImageQualityWidget::DialogImageQualityWidget(const QStringList& qualityTags, int focusIndex, QWidget* parent)
    : DialogTagListWidget(
          [&qualityTags] {
              QList<Entry> entries;
              for (qsizetype i = 0; i < qualityTags.size(); ++i) {
                  entries.append({-1, qualityTags.at(i), qualityTags.at(i), static_cast<int>(i)});
              }
              return entries;
          }(),
          focusIndex, 401, parent)
{
    // Replaces the object name that the base constructor has just set.
    setObjectName(QStringLiteral("DialogImageQualityWidget"));
}
