#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class LivpSdk;
class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

// The "Live" badge of a live photo: a grey pill with the live icon and "Live", bold while the
// pointer is over it. Entering plays the clip, leaving stops it, a click plays it again.
class PlayerHasLivpWidget final : public QWidget {
    Q_OBJECT

public:
    PlayerHasLivpWidget(bool isLivp, std::function<void()> onPlay, LivpSdk* livp, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    // What the pointer's arrival and departure do (tests call them too).
    void pointerEntered();
    void pointerLeft();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    std::function<void()> onPlay_;
    QPointer<LivpSdk> livp_;
    QLabel* text_ = nullptr;
    bool hovered_ = false;
};

// The cross-fade of a live photo: the clip's pictures below, the still picture above; the
// still gives way (over 500 ms, ease in and out) only while the clip plays and is not buffering,
// and comes back when it stops or stalls. The clip covers only its picture's share of the view,
// so that the preview's backdrop stays around it as it does around the still.
class PlayerNewLivePhotosWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int fadeMs = 500;

    PlayerNewLivePhotosWidget(QWidget* still, LivpSdk* livp, QWidget* parent = nullptr);

    // Where the clip's opacity is heading: 1 while frames flow, else 0.
    double clipOpacityTarget() const { return clipTarget_; }
    QWidget* clipView() const { return clipView_; }
    QWidget* still() const { return still_; }
    // Where a clip of `video`'s shape sits in `area`: centred, as large as fits; all of `area`
    // while the shape is not known.
    static QRect clipArea(QSize video, QRect area);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void placeClip();

    QPointer<LivpSdk> livp_;
    QWidget* still_;
    QWidget* clipView_ = nullptr;
    QGraphicsOpacityEffect* stillOpacity_ = nullptr;
    QGraphicsOpacityEffect* clipOpacity_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    double clipTarget_ = 0.0;
    QSize clipShape_;
};
