#pragma once

#include <QWidget>

// The frame of the settings pages: a white card around one child, its top-left corner rounded
// (radius 15), the other corners square.
class ContainerBorderRadiusWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int radius = 15;

    explicit ContainerBorderRadiusWidget(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
