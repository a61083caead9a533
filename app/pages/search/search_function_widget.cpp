/*
 * Keeps a row of action buttons in step with the selection and the window's width, and passes the
 * pressed action to `run_`. Both inputs end in rebuild, which asks searchBarLayout what fits and
 * replaces the buttons only when the answer changed. The width is read from the top-level window
 * through an event filter, until setWindowWidth fixes it.
 */
#include "app/pages/search/search_function_widget.h"

#include "app/pages/file_lists/text_menu.h"
#include "app/pages/search/search_sdk.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

// The SDK is held by reference, so whoever creates the bar must keep it alive for as long as the
// bar is in use.
SearchFunctionWidget::SearchFunctionWidget(const SearchSdk& sdk, std::function<void(SearchAction)> run, QWidget* parent)
    : QWidget(parent)
    , sdk_(sdk)
    , run_(std::move(run))
    , row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(16, 0, 0, 0);
    row_->setSpacing(10);
    connect(&sdk_.selectedPaths, &Observable::changed, this, &SearchFunctionWidget::rebuild);
    rebuild();
}

QString SearchFunctionWidget::titleOf(SearchAction action)
{
    const auto& common = nas_file_manager::t().common();
    switch (action) {
    case SearchAction::download: return common.download();
    case SearchAction::move: return common.move();
    case SearchAction::copy: return common.copy();
    case SearchAction::remove: return common.delete_();
    case SearchAction::details: return common.details();
    case SearchAction::more: return common.more() + QStringLiteral(" ▾");
    }
    return {};
}

void SearchFunctionWidget::setWindowWidth(int width)
{
    // Nothing resets this flag: from the first call on, showing the widget or resizing its window
    // no longer changes the width.
    widthGiven_ = true;
    windowWidth_ = width;
    rebuild();
}

void SearchFunctionWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The top-level window is looked up on showing because the widget may be placed in it after
    // construction. If it is later shown in another window, the filter moves along, and the width
    // is read at once as no resize need follow.
    if (!widthGiven_ && window() != watchedWindow_) {
        if (watchedWindow_ != nullptr) {
            watchedWindow_->removeEventFilter(this);
        }
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
        windowWidth_ = watchedWindow_->width();
        rebuild();
    }
}

bool SearchFunctionWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize && !widthGiven_) {
        const int width = watchedWindow_->width();
        // A change of height alone needs no new layout.
        if (width != windowWidth_) {
            windowWidth_ = width;
            rebuild();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchFunctionWidget::rebuild()
{
    const SearchBarLayout next = searchBarLayout(sdk_.selectedPaths.value(), windowWidth_);
    // The count tells the first build from later ones: a first layout equal to the default
    // `layout_` must still fill the row. Even without buttons the stretch then makes the count 1,
    // so the next equal layout returns here.
    if (next == layout_ && row_->count() > 0) {
        return;
    }
    layout_ = next;
    // takeAt hands over the layout item but not its widget, so both are deleted; for the stretch
    // widget() is null, and deleting null does nothing.
    while (QLayoutItem* item = row_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const NasPalette& palette = NasPalette::current();
    const QString look = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2; border-radius: 4px;"
                                        " padding: 0 14px; min-height: 32px; font-size: 14px; }"
                                        "QPushButton:hover { background: %3; }")
                             .arg(cssColor(palette.surface), cssColor(palette.accent), cssColor(palette.accentTint));
    for (const SearchAction action : layout_.buttons) {
        auto* button = new QPushButton(titleOf(action), this);
        // The name holds the action's number, so reordering SearchAction renames the buttons.
        button->setObjectName(QStringLiteral("searchBar%1").arg(static_cast<int>(action)));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(look);
        connect(button, &QPushButton::clicked, this, [this, action, button] {
            if (action == SearchAction::more) {
                openMore(button);
            } else if (run_) {
                run_(action);
            }
        });
        row_->addWidget(button);
    }
    row_->addStretch(1);
}

void SearchFunctionWidget::openMore(QWidget* anchor)
{
    TextMenuRows rows;
    for (const SearchAction action : layout_.menu) {
        rows.emplace_back(titleOf(action), [this, action] {
            if (run_) {
                run_(action);
            }
        });
    }
    ContextMenu::showContextMenu(anchor->mapToGlobal(QPointF(0, anchor->height() + 4)), this, textMenu(std::move(rows)), 6, 160);
}

void SearchFunctionWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Emptying the row brings its count to 0, which gets rebuild past its early return;
        // otherwise an unchanged layout would keep the captions of the old language.
        layout_ = {};
        while (QLayoutItem* item = row_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        rebuild();
    }
    QWidget::changeEvent(event);
}
