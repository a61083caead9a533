#pragma once

#include "nas_core/state/observable_value.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ClipPlayer;
struct StreamSession;

// The controller of the preview's live photos: one clip player for the page's life, whose
// playing and buffering the cross-fade follows. The preview page registers a new one each time
// it opens; its removal (with the page) releases the player.
class LivpSdk final : public QObject {
    Q_OBJECT

public:
    // Makes the clip player; empty: the libmpv one.
    using PlayerFactory = std::function<std::unique_ptr<ClipPlayer>()>;

    explicit LivpSdk(PlayerFactory factory = {}, QObject* parent = nullptr);
    ~LivpSdk() override;

    // Runs on registration: makes the player and follows it.
    void onInit();

    ObservableValue<bool> isPlaying {false};
    ObservableValue<bool> isBuffering {true};
    ClipPlayer* player() const { return player_.get(); }

    // The clip of a live photo: the signed-in user's path + ".livp.mov" on the current device,
    // with the session; logged (redacted) as "playPath:".
    static std::optional<QUrl> clipAddress(const StreamSession& session, const QString& absolutePath);

    // Plays the clip muted; without an address only a log line is written.
    void play(const std::optional<QUrl>& clip);
    void stop();

private:
    PlayerFactory factory_;
    std::unique_ptr<ClipPlayer> player_;
};
