#pragma once

#include <QPushButton>

// One entry of the tag dialogs: its label centred in a 90 x 55 box, highlighted (an orange
// border on a light fill) while hovered or focused. A tap, Enter or Space emits picked().
class TagItemWidget final : public QPushButton {
    Q_OBJECT

public:
    TagItemWidget(int index, const QString& label, QWidget* parent = nullptr);

    int index() const { return index_; }
    bool isHighlighted() const { return highlighted_; }

Q_SIGNALS:
    void picked(int index);
    void hovered(int index);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHighlighted(bool highlighted);

    int index_;
    bool highlighted_ = false;
};
