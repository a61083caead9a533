#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// A grid of cards in `columns` columns, `spacing` apart both ways, each card as high as its
// content. The grid holds one slot per card, each with its key and height; a new slot goes into
// the shortest column, the slots already placed stay where they are. Removing slots or a new
// width lays out all slots again.
//
// Cards are made only for the slots near the viewport the grid is shown in (within one viewport
// height of it) and let go again when they are two viewport heights away; without a viewport
// every slot gets its card.
class WxRobotMasonry final : public QWidget {
public:
    // The height of slot `index` at a column width.
    using Measure = std::function<int(int index, int width)>;
    // The card of slot `index` (the grid takes it as a child).
    using Make = std::function<QWidget*(int index)>;
    // Whether a card made for a slot of the same key can show slot `index`.
    using Reusable = std::function<bool(int index, const QWidget* card)>;

    explicit WxRobotMasonry(int columns = 4, int spacing = 10, QWidget* parent = nullptr);

    void setSource(Measure measure, Make make);
    // The scroll area's viewport the grid lies in; the page tells of every scroll.
    void setViewport(QWidget* viewport);
    // Makes and lets go of cards after the viewport moved.
    void viewportMoved();

    // Appends slots with these keys.
    void append(const QList<qint64>& keys);
    // Replaces every slot; a card of a kept key stays when `reusable` says so, others go.
    void reset(const QList<qint64>& keys, const Reusable& reusable);

    int slotCount() const { return static_cast<int>(slots_.size()); }
    QRect slotRect(int index) const;
    int columnOfSlot(int index) const;
    // The cards made now, in slot order.
    QList<QWidget*> cards() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Slot {
        qint64 key = 0;
        QRect rect;
        int column = -1;
        QPointer<QWidget> card;
    };

    int columnWidth() const;
    void place(int index);
    void relayout();
    void grown();
    // The band of the grid near the viewport, or everything without one.
    QRect nearBand(int viewports) const;
    void realize();
    static void letGo(QPointer<QWidget>& card);

    const int columns_;
    const int spacing_;
    Measure measure_;
    Make make_;
    QPointer<QWidget> viewport_;
    std::vector<Slot> slots_;
    std::vector<int> columnHeights_;
    int laidOutWidth_ = -1;
};
