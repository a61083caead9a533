#pragma once

#include "nas_core/widgets/my_button.h"

#include <functional>

class LoadAssetImage;
class QLabel;

// The refresh button of the file pages: icon and "Refresh" on pale blue, turning solid blue with
// white icon and text while the pointer is over it. Every tap calls the action.
class RefreshButtonWidget : public MyButton {
    Q_OBJECT

public:
    explicit RefreshButtonWidget(std::function<void()> onTap, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QLabel* label() const { return label_; }
    LoadAssetImage* icon() const { return icon_; }

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RefreshButtonWidget(std::function<void()> onTap, QWidget* content, QWidget* parent);
    void setHovered(bool hovered);
    void applyLook();

    LoadAssetImage* icon_ = nullptr;
    QLabel* label_ = nullptr;
    bool hovered_ = false;
};
