/*
 * Builds the side menu from the stored user and strategy data and animates its width. buildRows
 * decides which rows exist and creates their widgets; refreshRows pushes the selection, the
 * collapsed flag and the ready flag to the rows, the head and the foot. menuWidth_ is the target
 * width and jumps at once in toggle, while shownWidth_ is the width drawn now and follows the
 * animation. contentReady_ is false between a toggle and the end of its animation. Rows carry
 * their entry index in the "entryIndex" property, since their position in items_ shifts when
 * entries are hidden.
 */
#include "app/pages/home/side_menu.h"

#include "app/pages/home/home_sdk.h"
#include "app/pages/home/side_item.h"
#include "app/pages/home/side_leading.h"
#include "app/pages/home/side_menu_handle.h"
#include "app/pages/home/side_trailing.h"
#include "app/pages/home/task_activity.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// The 5 px margins around the 1 px line make a row 11 px high, with the line inset 12 px at both
// ends.
QWidget* separator(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 5, 12, 5);
    auto* line = new QWidget(box);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(NasPalette::current().border)));
    layout->addWidget(line);
    return box;
}
} // namespace

// The initialisers run in the header's member order: `services` is moved into services_ first, so
// trailing_ has to read the member, and panel_ must exist before the widgets that take it as
// parent.
SideMenu::SideMenu(int selectedIndex, std::function<void(int)> onItemTap, Services services, QWidget* parent)
    : QWidget(parent)
    , selectedIndex_(selectedIndex)
    , onItemTap_(std::move(onItemTap))
    , services_(std::move(services))
    , panel_(new QWidget(this))
    , leading_(new SideLeading(false, true, panel_))
    , scroll_(new QScrollArea(panel_))
    , rowsHost_(new QWidget)
    , rowsLayout_(new QVBoxLayout(rowsHost_))
    , trailing_(new SideTrailing(services_.users, PageContext {services_.router, services_.dialogs, services_.controllers},
          false, true, panel_))
    , handle_(new SideMenuHandle(this))
    , animation_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("sideMenu"));
    panel_->setObjectName(QStringLiteral("sideMenuPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("#sideMenuPanel { background: %1; }").arg(cssColor(NasPalette::current().sidePanel)));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(leading_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The second selector reaches through the viewport to rowsHost_, so that the panel's colour
    // shows behind the rows.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    scroll_->setWidget(rowsHost_);
    column->addWidget(scroll_, 1);
    column->addWidget(trailing_);

    handle_->setObjectName(QStringLiteral("sideMenuHandle"));
    handle_->setFixedSize(handleWidth, 60);
    handle_->installEventFilter(this);

    animation_->setDuration(animationMs);
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setShownWidth(value.toInt()); });
    // A run stopped halfway by toggle does not emit finished, so `settled` is sent only for a run
    // that reached its end. contentReady_ is set before refreshRows, which hands it on, and the
    // signal goes out last, when the rows have their final form.
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        setShownWidth(qRound(menuWidth_));
        contentReady_ = true;
        refreshRows();
        Q_EMIT settled(shownWidth_);
    });

    // The callbacks stay registered as long as their notifiers live. notifiers_ is the last member
    // and so is destroyed first, before services_ lets go of the models.
    if (services_.users != nullptr) {
        notifiers_.push_back(services_.users->bindableUserInfo().addNotifier([this] { buildRows(); }));
    }
    if (services_.strategy != nullptr) {
        notifiers_.push_back(services_.strategy->bindableIsVerySyncEnable().addNotifier([this] { buildRows(); }));
        notifiers_.push_back(services_.strategy->bindableIsPanCloud().addNotifier([this] { buildRows(); }));
    }
    buildRows();
    setShownWidth(expandedWidth);
}

SideMenu::~SideMenu() = default;

QWidget* SideMenu::handle() const { return handle_; }

// shownWidth_ is stored first because setFixedWidth can lead to a resizeEvent, which reads it. At
// 240 the widget is 248 wide with the handle at x = 240; at 95 it is 103 wide.
void SideMenu::setShownWidth(int width)
{
    shownWidth_ = width;
    setFixedWidth(width + handleWidth);
    panel_->setGeometry(0, 0, width, height());
    handle_->move(width, (height() - handle_->height()) / 2);
    Q_EMIT shownWidthChanged(width);
}

// The panel and the handle are in no layout of this widget, so a new height has to be passed on to
// them by hand.
void SideMenu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    panel_->setGeometry(0, 0, shownWidth_, height());
    handle_->move(shownWidth_, (height() - handle_->height()) / 2);
}

// Does not call onItemTap_, so the owner can set the index from its own tap handler without a
// loop.
void SideMenu::setSelectedIndex(int index)
{
    selectedIndex_ = index;
    refreshRows();
}

// Starts from the width drawn now, so a toggle in mid-animation turns back without a jump: at 180
// px on the way to 95, the target becomes 240 and the new run goes from 180 to 240. The rows are
// refreshed before the start, so they take the form for the new target at once.
void SideMenu::toggle()
{
    menuWidth_ = menuWidth_ >= expandedWidth ? collapsedWidth : expandedWidth;
    handle_->setCollapsed(menuWidth_ < expandedWidth);
    contentReady_ = false;
    refreshRows();
    animation_->stop();
    animation_->setStartValue(shownWidth_);
    animation_->setEndValue(qRound(menuWidth_));
    animation_->start();
}

// Null for an entry that the conditions hide, so callers have to check the result.
SideItem* SideMenu::item(int index) const
{
    for (const auto& entry : items_) {
        if (entry && entry->property("entryIndex").toInt() == index) {
            return entry;
        }
    }
    return nullptr;
}

// Indices from top to bottom without the separators: with only Docker hidden, 0 to 6 and then 8 to
// 11.
std::vector<int> SideMenu::visibleEntries() const
{
    std::vector<int> entries;
    for (const SideRow& row : rows_) {
        if (row.entry) {
            entries.push_back(*row.entry);
        }
    }
    return entries;
}

void SideMenu::buildRows()
{
    // The defaults hold for a service that is null: without users isAdmin stays false and Docker
    // is hidden, without a strategy model sync and cloud stay allowed.
    SideMenuConditions conditions;
    if (services_.users != nullptr) {
        conditions.nasModel = services_.users->nasModel();
        conditions.isAdmin = services_.users->isAdminUser();
    }
    if (services_.strategy != nullptr) {
        conditions.verySyncEnabled = services_.strategy->isVerySyncEnable();
        conditions.panCloudEnabled = services_.strategy->isPanCloud();
    }
    const std::vector<SideMenuItem> items = sideMenuItems(this);
    std::vector<SideRow> rows = sideMenuRows(static_cast<int>(items.size()), conditions);
    // A changed record that leaves the same rows keeps the existing widgets and only refreshes
    // their state.
    if (rows == rows_ && !items_.empty()) {
        refreshRows();
        return;
    }
    rows_ = std::move(rows);
    while (QLayoutItem* old = rowsLayout_->takeAt(0)) {
        // takeAt gives up the layout item but not its widget, so both are disposed of separately.
        // deleteLater keeps a row alive until control returns to the event loop, in case the
        // rebuild was reached from one of its own handlers; hiding it keeps it from showing beside
        // the new rows until then.
        if (QWidget* widget = old->widget()) {
            widget->deleteLater();
            widget->hide();
        }
        delete old;
    }
    items_.clear();
    const bool collapsed = isCollapsed();
    for (const SideRow& row : rows_) {
        if (!row.entry) {
            rowsLayout_->addWidget(separator(rowsHost_));
            continue;
        }
        const int index = *row.entry;
        auto* side = new SideItem(items[static_cast<std::size_t>(index)], index == selectedIndex_,
            [this, index] {
                if (onItemTap_) {
                    onItemTap_(index);
                }
            },
            collapsed, contentReady_, services_.tasks.get(), rowsHost_);
        side->setProperty("entryIndex", index);
        rowsLayout_->addWidget(side);
        items_.emplace_back(side);
    }
    // Takes the spare height so that the rows gather at the top. It is a layout item without a
    // widget, hence the check in the loop above.
    rowsLayout_->addStretch(1);
    refreshRows();
}

// Also writes the selection to the shared home state, so each change of index has to come through
// here to be seen there.
void SideMenu::refreshRows()
{
    if (services_.home != nullptr) {
        services_.home->selectedIndex.set(selectedIndex_);
    }
    const bool collapsed = isCollapsed();
    for (const auto& entry : items_) {
        if (entry) {
            entry->followMenu(entry->property("entryIndex").toInt() == selectedIndex_, collapsed, contentReady_);
        }
    }
    leading_->followMenu(collapsed, contentReady_);
    trailing_->followMenu(collapsed, contentReady_);
}

// Changes only the texts: the language has no say in which rows exist, so no widget is rebuilt.
void SideMenu::retitle()
{
    const std::vector<SideMenuItem> items = sideMenuItems(this);
    for (const auto& entry : items_) {
        if (entry) {
            entry->setTitle(items[static_cast<std::size_t>(entry->property("entryIndex").toInt())].title);
        }
    }
}

void SideMenu::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retitle();
    }
    QWidget::changeEvent(event);
}

void SideMenu::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    retitle();
    QWidget::showEvent(event);
}

namespace {
bool activatesByKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// The handle does not toggle by itself; its mouse releases and activating keys are caught here.
// Returning true ends the event, so the handle does not process it as well.
bool SideMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == handle_ && event->type() == QEvent::MouseButtonRelease) {
        toggle();
        return true;
    }
    if (watched == handle_ && event->type() == QEvent::KeyPress && activatesByKey(static_cast<QKeyEvent*>(event)->key())) {
        toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
