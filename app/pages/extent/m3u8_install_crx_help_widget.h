#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/extent/tutorial_player.h"
#include "nas_core/dialog/dialog_parts.h"

#include <QPointer>
#include <QString>

#include <vector>

class DialogHost;
class QLabel;
class QScrollArea;
class VideoPlayer;

// The offline installation help of the browser extension: a sheet that scrolls as a whole, with
// the tutorial video, the button that downloads the extension file, and the installation steps
// with their pictures. It stays in the dialog overlay under "installCrx" until its close cross
// dismisses that tag; closing it releases the tutorial's player.
class M3u8InstallCrxHelpWidget final : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("installCrx");
    static constexpr int sheetWidth = 920;

    // `height`: the sheet's height (it scrolls inside); `factory` empty: the program-wide player.
    M3u8InstallCrxHelpWidget(DialogHost* host, int height, TutorialPlayerFactory factory = {}, QWidget* parent = nullptr);

    // Puts the sheet into `host`'s overlay (once: a second request takes the first one's place).
    static void show(DialogHost* host, TutorialPlayerFactory factory = {});

    VideoPlayer* videoPlayer() const { return video_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QPointer<DialogHost> host_;
    QScrollArea* scroll_;
    VideoPlayer* video_;
    // Each label with the key of its text.
    std::vector<std::pair<QLabel*, QString>> texts_;
    MyButton* download_;
};
