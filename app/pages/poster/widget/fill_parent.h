#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps `view` the size of `area` (the widget it covers, its parent), from now on and after
// every resize of `area`. Owned by `view`.
class FillParent final : public QObject {
public:
    FillParent(QWidget* view, QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* view_;
    QPointer<QWidget> area_;
};
