/*
 * Makes a card's backdrop by scaling, cropping, blurring and tinting a picture. The blur runs in
 * rows only, and each pass swaps the axes, so a pair of calls blurs both directions and turns the
 * image upright again.
 */
#include "app/pages/wx_robot/wx_robot_blur.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// One horizontal pass of a running-sum box blur over ARGB32 rows, written transposed, so that two
// calls blur both directions.
QImage boxPassTransposed(const QImage& source, int radius)
{
    const int width = source.width();
    const int height = source.height();
    QImage target(height, width, QImage::Format_ARGB32_Premultiplied);
    const int window = 2 * radius + 1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        int sums[4] = {0, 0, 0, 0};
        const auto add = [&sums, row, width](int x, int sign) {
            // Beyond the row's ends the edge pixel counts again, so the divisor stays the full
            // window everywhere.
            const QRgb pixel = row[std::clamp(x, 0, width - 1)];
            sums[0] += sign * qAlpha(pixel);
            sums[1] += sign * qRed(pixel);
            sums[2] += sign * qGreen(pixel);
            sums[3] += sign * qBlue(pixel);
        };
        for (int x = -radius; x <= radius; ++x) {
            add(x, 1);
        }
        for (int x = 0; x < width; ++x) {
            auto* out = reinterpret_cast<QRgb*>(target.scanLine(x));
            out[y] = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
            // Slides the window to x + 1 at a cost that does not grow with the radius: with radius
            // 3 at x = 10 it covers 7 to 13, so 14 enters and 7 leaves.
            add(x + radius + 1, 1);
            add(x - radius, -1);
        }
    }
    return target;
}

} // namespace

QImage wxBlurredBackdrop(const QImage& picture, QSize size, int radius, QColor veil)
{
    if (picture.isNull() || size.isEmpty()) {
        return {};
    }
    QImage scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Keeps the middle: a 400x300 picture for 200x100 is scaled to 200x150 and loses 25 rows at
    // the top and at the bottom.
    scaled = scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(), size.height());
    // Half the given radius, at least 1: 10 gives 5, a window of 11 pixels.
    const int box = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        scaled = boxPassTransposed(boxPassTransposed(scaled, box), box);
    }
    QPainter painter(&scaled);
    painter.fillRect(scaled.rect(), veil);
    return scaled;
}
