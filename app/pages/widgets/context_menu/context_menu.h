#pragma once

#include "app/pages/widgets/context_menu/context_menu_geometry.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class ClockTimer;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

class ContextMenu;
// Makes the items of a menu; an item that acts calls menu.dismiss() first, then does its work.
using ContextMenuBuilder = std::function<QList<QWidget*>(ContextMenu& menu)>;

// A menu of the caller's items at the pointer, over the whole window on a clear barrier: a
// click beside it dismisses it. It keeps inside the window and grows to the items' real heights
// once they are laid out; its place animates over 75 ms.
class ContextMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr int animationMs = 75;
    static constexpr int cornerRadius = 16;

    // `position` in global coordinates; `window` is the top-level widget it covers.
    ContextMenu(QPointF position, QWidget* window, const ContextMenuBuilder& builder, qreal verticalPadding,
        qreal width);

    // Shows a menu over the window of `context`; the menu deletes itself when dismissed.
    static QPointer<ContextMenu> showContextMenu(QPointF globalPosition, QWidget* context,
        const ContextMenuBuilder& builder, qreal verticalPadding, qreal width);

    void dismiss();

    // The card's margins as they are now computed (the animation's end).
    ContextMenuMargins targetMargins() const { return target_; }
    QWidget* card() const { return card_; }
    int itemCount() const { return static_cast<int>(items_.size()); }
    int measuredCount() const { return static_cast<int>(measured_.size()); }

Q_SIGNALS:
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measure(QWidget* item);
    void place(bool animate);

    QPointF position_;
    qreal verticalPadding_;
    qreal width_;
    QWidget* card_;
    QScrollArea* scroll_;
    QList<QWidget*> items_;
    QHash<const QWidget*, qreal> measured_;
    ContextMenuMargins target_;
    QPropertyAnimation* animation_;
    bool dismissed_ = false;
};

// Wraps an entry of a list and opens its menu on a secondary click (then runs onSecondaryTap)
// or on a long press (without it).
class ContextMenuArea : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds longPressDelay {500};

    ContextMenuArea(QWidget* child, ContextMenuBuilder builder, qreal verticalPadding, qreal width,
        std::function<void()> onSecondaryTap = {}, QWidget* parent = nullptr);
    ~ContextMenuArea() override;

    QWidget* child() const { return child_; }
    // The menu opened last, while it is open.
    ContextMenu* openMenu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handlePress(QMouseEvent* event);
    void open(QPointF globalPosition);
    void watch(QWidget* widget);

    QWidget* child_;
    ContextMenuBuilder builder_;
    qreal verticalPadding_;
    qreal width_;
    std::function<void()> onSecondaryTap_;
    std::unique_ptr<ClockTimer> longPress_;
    QPointF pressPosition_;
    QPointer<ContextMenu> menu_;
};
