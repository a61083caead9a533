#pragma once

#include "app/pages/setting/device/device_figures.h"

#include <QColor>
#include <QWidget>

class CircularPercentIndicator;
class QLabel;

// The kit's ring with a centre text and, when given, a caption under it; shows Ring figures,
// whose fraction always lies within the ring's range.
class FigureRing final : public QWidget {
    Q_OBJECT

public:
    explicit FigureRing(QColor track, QWidget* parent = nullptr);

    void show(const device_figures::Ring& ring);
    void setCaption(const QString& caption);

    QString centreText() const;
    QString captionText() const;
    double fraction() const;

private:
    CircularPercentIndicator* indicator_ = nullptr;
    QLabel* centre_;
    QLabel* caption_;
};
