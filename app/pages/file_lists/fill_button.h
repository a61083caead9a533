#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QPushButton>
#include <QString>

// The rounded action buttons of the list pages' headers: pale blue with blue text (and the
// image `icon`) normally, solid blue with white text (and `hoverIcon`) while the pointer is over
// them. Without icons the text alone.
class FillButton final : public QPushButton {
    Q_OBJECT

public:
    FillButton(QString icon = {}, QString hoverIcon = {}, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString hoverIcon_;
    bool hovered_ = false;
};
