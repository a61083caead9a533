#pragma once

#include "nas_core/assets/image_utils.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// An asset image by name at a fixed logical size, drawn at the pixel ratio of the screen it is on
// and hidden from accessibility.
class LoadAssetImage : public QWidget {
    Q_OBJECT

public:
    LoadAssetImage(QString image, int width, int height, QWidget* parent = nullptr,
        std::optional<QColor> color = std::nullopt, ImageFormat format = ImageFormat::png);

    const QString& image() const { return image_; }
    void setImage(QString image);
    void setColor(std::optional<QColor> color);
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString image_;
    QSize size_;
    std::optional<QColor> color_;
    ImageFormat format_;
};
