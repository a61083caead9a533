#pragma once

#include "app/image_loader/image_key.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CircularSpinner;
class ClockTimer;
class PreviewPictures;
class RawImageProcessor;
class ZoomableImageView;

// A camera RAW entry in the preview: its high thumbnail at once, the camera's embedded preview
// as soon as the processor has it, the decoded picture the moment it is ready (the thumbnail
// dropped 100 ms later on the worker's clock), with a spinner until then. A failed decode leaves the thumbnail (or the
// unknown-file icon) without spinner and without a message.
class RawImageWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int hideThumbnailMs = 100;

    RawImageWidget(std::shared_ptr<RawImageProcessor> processor, std::shared_ptr<PreviewPictures> pictures, QString url,
        ImageSource thumbnail, QWidget* parent = nullptr);
    ~RawImageWidget() override;

    void setRotation(double radians);

    bool isReady() const { return ready_; }
    bool hasFailed() const { return failed_; }
    bool isThumbnailShown() const { return thumbnailShown_; }
    bool isSpinning() const;
    ZoomableImageView* view() const { return view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadThumbnail();
    QCoro::Task<> loadHighRes();
    QCoro::Task<> showBytes(QByteArray bytes, bool final);
    void scheduleHideThumbnail();
    void showFailureIcon();

    std::shared_ptr<RawImageProcessor> processor_;
    std::shared_ptr<PreviewPictures> pictures_;
    QString url_;
    QString hash_;
    ImageSource thumbnail_;
    ZoomableImageView* view_;
    CircularSpinner* spinner_;
    bool ready_ = false;
    bool failed_ = false;
    bool thumbnailFailed_ = false;
    bool thumbnailShown_ = true;
    bool hideScheduled_ = false;
    bool started_ = false;
    std::unique_ptr<ClockTimer> hideTimer_;
};
