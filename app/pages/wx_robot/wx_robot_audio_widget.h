#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/struct/sdk_sync_records.h"

#include <QPointer>
#include <QWidget>

class AudioKitSdk;
class QLabel;
class QProgressBar;
class QPushButton;

// A voice message inside its card (55 high): play or pause, the progress of the clip while it is
// the current one, and its duration. All voice messages share the page's AudioKitSdk, so one
// plays at a time; a click on another message plays that one from its start.
class WxRobotAudioWidget final : public QWidget {
    Q_OBJECT

public:
    WxRobotAudioWidget(SdkWxMsgListItem message, int position, AudioKitSdk* audio, QWidget* parent = nullptr);

    QPushButton* playButton() const { return play_; }
    int progressPermille() const;

private:
    void follow();

    SdkWxMsgListItem message_;
    int position_;
    QPointer<AudioKitSdk> audio_;
    QPushButton* play_;
    QProgressBar* progress_;
    QLabel* duration_;
};
