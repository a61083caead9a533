#pragma once

#include "app/image_loader/image_key.h"
#include "app/pages/poster/widget/poster_images.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// One place a library picture may come from: a device picture (through the image loader) or a
// web address (http or https only). A step that names neither is skipped.
struct PictureStep {
    ImageSource device; // valid: a device picture
    QString address;    // else: a web address

    // A picture of the library's own folder on the device, e.g. a poster's `file`. Nothing for a
    // path that is not absolute or holds "." or ".." segments or control characters.
    static PictureStep library(const QString& devicePath);
    // The device's larger thumbnail of a file of `uname`; nothing for such a path either.
    static PictureStep thumbnail(const QString& devicePath, const QString& uname);
    static PictureStep web(const QString& address);

    bool isEmpty() const { return !device.isValid() && address.isEmpty(); }
};

// Draws the first of its steps that gives a picture, scaled to cover the view with rounded
// corners, fading in; nothing while loading; the film placeholder panel when no step gives one.
// Loading starts when the view is drawn, so the tiles on screen load first; pictures are decoded
// at the view's size off the UI thread. A hidden view lets its picture go (the loader's memory
// and the web memo keep it for the next time it is drawn). A view gone before its picture
// arrives is left alone.
class PosterPictureView : public QWidget {
    Q_OBJECT

public:
    enum class State { waiting, loading, shown, failed };

    PosterPictureView(PosterImages images, QList<PictureStep> steps, qreal radius, QWidget* parent = nullptr);
    ~PosterPictureView() override;

    State state() const { return state_; }
    // The step whose picture is shown or being loaded; -1 before the first.
    int currentStep() const { return step_; }
    const QList<PictureStep>& steps() const { return steps_; }
    // The picture as drawn (device pixels), null unless shown.
    const QPixmap& picture() const { return picture_; }

    static constexpr qint64 maxWebBytes = 8LL * 1024 * 1024;

Q_SIGNALS:
    void stateChanged(PosterPictureView::State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Draws what stands under the picture (nothing here).
    virtual void paintUnderlay(QPainter& painter);
    // Draws what shows when no step gave a picture: the film placeholder panel.
    virtual void paintFailure(QPainter& painter);
    qreal radius() const { return radius_; }

private:
    void start();
    void tryNextStep();
    void tryStep();
    void onReady(const QString& key);
    void present(const QPixmap& picture);
    void setState(State state);
    QCoro::Task<> fetchWeb(QString address, QSize pixels, quint64 attempt);

    PosterImages images_;
    QList<PictureStep> steps_;
    qreal radius_;
    State state_ = State::waiting;
    int step_ = -1;
    QString waitingKey_;
    // The size and pixel ratio the awaited picture was asked at (the view may be resized meanwhile).
    QSize waitingSize_;
    qreal waitingDpr_ = 1;
    quint64 attempt_ = 0;
    QPixmap picture_;
    QVariantAnimation* fade_ = nullptr;
    qreal opacity_ = 1.0;
};
