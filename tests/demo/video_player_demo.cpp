// The libmpv player in a window, playing a file of the fake device, to try by hand (not a test):
// play and pause, seek, the qualities, the audio and subtitle tracks, a subtitle file.
//
//   make fake-device SAMPLES=1        # serves the sample media; prints address, session, serial
//   build/sanitize/tests/video_player_demo http://127.0.0.1:8080 <session id> <serial> /tracks.mkv [seconds]
//
// The optional seconds close the window after that long (for screenshots under Xvfb).
#include "app/pages/video_player/quality_list.h"
#include "app/pages/video_player/stream_address.h"
#include "app/pages/video_player/video_stream_opener.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_player.h"
#include "nas_video_player/mpv/mpv_video_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <iostream>

namespace {

// Turns seconds into minutes and seconds of two digits. Negative input counts as 0 and fractions
// are dropped, so 125.9 gives "02:05". Minutes do not roll over into hours: 3725 gives "62:05".
QString clockText(double seconds)
{
    const int whole = static_cast<int>(std::floor(std::max(0.0, seconds)));
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// Joins what is known of a track and leaves out the empty parts: id 2 with language "eng" and
// title "Commentary" gives "#2 eng (Commentary)", and without both just "#2".
QString trackName(const MpvTrack& track)
{
    QString name = QStringLiteral("#%1").arg(track.id);
    if (!track.lang.isEmpty()) {
        name += QLatin1Char(' ') + track.lang;
    }
    if (!track.title.isEmpty()) {
        name += QStringLiteral(" (") + track.title + QLatin1Char(')');
    }
    return name;
}

// Fills a track box: "auto", "no", then the tracks; selects the selected one.
void fillTracks(QComboBox& box, const QList<MpvTrack>& tracks)
{
    // Clearing and refilling change the current index several times; the blocker keeps those steps
    // from going out as signals.
    const QSignalBlocker quiet(&box);
    box.clear();
    box.addItem(QStringLiteral("auto"), QStringLiteral("auto"));
    box.addItem(QStringLiteral("no"), QStringLiteral("no"));
    for (const MpvTrack& track : tracks) {
        // Each entry's data is what the player is later asked to select: the words "auto" and "no"
        // above, or the track's id here. The visible text is for the reader alone.
        box.addItem(trackName(track), track.id);
        // The entry just added is the last one, hence count() - 1. When no track is marked as
        // selected, the box stays on its first entry, "auto".
        if (track.selected) {
            box.setCurrentIndex(box.count() - 1);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    // Five counts the program's own name and the four required arguments.
    if (arguments.size() < 5) {
        std::cerr << "usage: video_player_demo <device address> <session id> <serial> <device path> [seconds]\n";
        return 2;
    }
    WorkerContext uiWorker(QStringLiteral("main"), true);
    const QUrl address(arguments[1]);
    // The address is cut down to its part before the path, without a closing slash, so that device
    // paths can be put after it.
    const StreamSession session {address.toString(QUrl::RemovePath | QUrl::StripTrailingSlash), QStringLiteral("U1000"),
        arguments[2], arguments[3]};
    const QString devicePath = arguments[4];

    // The shared HTTP client asks the device at the address, with the session.
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(address));
    // The HTTP client and the media addresses identify themselves separately, so the user is
    // filled from the same session values. Both sources are installed before the opener is made.
    SdkUserInfo user;
    user.sessionId = session.sid;
    user.nasSN = session.nas;
    user.uname = session.uname;
    SessionSource::install(std::make_shared<FixedSessionSource>(user));

    MpvOptions options = MpvOptions::videoPlayer();
    MpvPlayer player(options);
    // Creating the player can fail, so this is checked before anything is built on it. The exit
    // code 1 tells this case from wrong arguments, which give 2.
    if (!player.isValid()) {
        std::cerr << "video_player_demo: " << player.creationError().toStdString() << '\n';
        return 1;
    }
    // The opener asks through these callbacks whenever it needs a value. Here they give fixed
    // answers, and the session is a copy held by its own function.
    VideoStreamOpener::Services services;
    services.session = [session] { return session; };
    services.vruxChannel = [] { return false; };
    services.connective = [] { return true; };
    VideoStreamOpener opener(player, services);

    // The window comes after the player and the opener, so it is destroyed first, and the video
    // widget goes while the player it refers to still exists.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Video player demo: ") + devicePath);
    auto* layout = new QVBoxLayout(&window);
    auto* video = new MpvVideoWidget(player, QStringLiteral("auto"), &window);
    video->setMinimumSize(640, 360);
    layout->addWidget(video, 1);
    auto* status = new QLabel(QStringLiteral("opening..."), &window);
    layout->addWidget(status);
    auto* seekBar = new QSlider(Qt::Horizontal, &window);
    layout->addWidget(seekBar);
    auto* controls = new QHBoxLayout;
    auto* playPause = new QPushButton(QStringLiteral("Play/Pause"), &window);
    auto* position = new QLabel(QStringLiteral("00:00"), &window);
    auto* duration = new QLabel(QStringLiteral("00:00"), &window);
    auto* qualities = new QComboBox(&window);
    auto* audio = new QComboBox(&window);
    auto* subtitles = new QComboBox(&window);
    auto* subtitleFile = new QLineEdit(QStringLiteral("/subs.srt"), &window);
    auto* addSubtitle = new QPushButton(QStringLiteral("Add subtitle"), &window);
    for (QWidget* part : std::initializer_list<QWidget*> {playPause, position, new QLabel(QStringLiteral("/"), &window), duration,
             new QLabel(QStringLiteral("Quality"), &window), qualities, new QLabel(QStringLiteral("Audio"), &window), audio,
             new QLabel(QStringLiteral("Subtitles"), &window), subtitles, subtitleFile, addSubtitle}) {
        controls->addWidget(part);
    }
    layout->addLayout(controls);

    // True while the user holds the slider. Position reports then still move the clock text but
    // leave the handle alone; otherwise each report would pull it away from the pointer.
    bool dragging = false;
    QObject::connect(&player, &MpvPlayer::durationChanged, &window, [&](double seconds) {
        duration->setText(clockText(seconds));
        // The slider works in whole seconds: a length of 125.9 gives the range 0 to 125.
        seekBar->setRange(0, static_cast<int>(seconds));
    });
    QObject::connect(&player, &MpvPlayer::positionChanged, &window, [&](double seconds) {
        position->setText(clockText(seconds));
        if (!dragging) {
            const QSignalBlocker quiet(seekBar);
            seekBar->setValue(static_cast<int>(seconds));
        }
    });
    QObject::connect(seekBar, &QSlider::sliderPressed, &window, [&] { dragging = true; });
    QObject::connect(seekBar, &QSlider::sliderReleased, &window, [&] {
        // The flag is cleared before the seek, so the reports that follow it move the handle
        // again. Seeking waits for the release, which gives one seek for a drag rather than one
        // for each step.
        dragging = false;
        player.seek(seekBar->value());
    });
    // The new value comes from the player's own state, not from one kept by the button, so the two
    // cannot drift apart.
    QObject::connect(playPause, &QPushButton::clicked, &window, [&] { player.setProperty(QStringLiteral("pause"), !player.isPaused()); });
    QObject::connect(&player, &MpvPlayer::tracksChanged, &window, [&](const MpvTrackList& tracks) {
        Log::i(QStringLiteral("video_player_demo: ") + tracks.toString());
        // Both boxes are rebuilt whole on each change, which also brings the marked entry in line
        // with the player's selection.
        fillTracks(*audio, tracks.audio);
        fillTracks(*subtitles, tracks.sub);
    });
    QObject::connect(audio, &QComboBox::activated, &window, [&](int index) { player.selectAudioTrack(audio->itemData(index)); });
    QObject::connect(subtitles, &QComboBox::activated, &window, [&](int index) {
        // "no" also hides subtitles, and any other entry shows them again; without this line a
        // track chosen after "no" would stay hidden. A track's id turned into text never equals
        // "no".
        player.setProperty(QStringLiteral("sub-visibility"), subtitles->itemData(index).toString() != QLatin1String("no"));
        player.selectSubtitleTrack(subtitles->itemData(index));
    });
    QObject::connect(addSubtitle, &QPushButton::clicked, &window, [&] {
        // When no address can be made from the typed path, the click does nothing. Otherwise the
        // subtitles are made visible first, since an earlier "no" may have hidden them.
        if (const auto subtitle = StreamAddress::file(session, session.uname, subtitleFile->text())) {
            player.setProperty(QStringLiteral("sub-visibility"), true);
            player.addSubtitle(*subtitle);
        }
    });
    QObject::connect(&opener, &VideoStreamOpener::qualitiesChanged, &window, [&] {
        // Refilling the box moves its current index, which must not look like a choice; the right
        // entry is set when opened arrives.
        const QSignalBlocker quiet(qualities);
        qualities->clear();
        qualities->addItems(QualityList::titles(opener.plist()));
    });
    QObject::connect(&opener, &VideoStreamOpener::opened, &window, [&](const QString& title) {
        status->setText(QStringLiteral("playing %1 at %2").arg(devicePath, title));
        const QSignalBlocker quiet(qualities);
        // The index counts in the opener's list of qualities, from which the titles in the box
        // were made, so the box must keep that order.
        qualities->setCurrentIndex(opener.videoSizeIndex());
    });
    QObject::connect(&opener, &VideoStreamOpener::failed, &window, [&](const QString& text) { status->setText(text); });
    // activated comes from the user's choice and not from setCurrentIndex(), so showing the opened
    // quality does not open it again. The new stream starts at the current position cut to whole
    // seconds, less than a second back. The outcome is ignored here because the opened and failed
    // handlers above write the status line.
    QObject::connect(qualities, &QComboBox::activated, &window, [&](int index) {
        QCoro::connect(opener.openQuality(qualities->itemText(index), static_cast<int>(player.position())), &window,
            [](const VideoStreamOpener::Outcome&) {});
    });

    window.resize(1000, 640);
    window.show();
    // A file record is built by hand with just the three fields given here, in place of one from a
    // device's file listing.
    const PlayerEntry entry = std::make_shared<SdkFileItem>(nlohmann::ordered_json {
        {"absolute_path", devicePath.toStdString()}, {"file_type", "VIDEO"}, {"uname", session.uname.toStdString()}});
    // Opening starts after all the connections are made, so none of the opener's signals can come
    // before its handler. The 0 starts the file at its beginning.
    QCoro::connect(opener.openFile(entry, 0), &window, [](const VideoStreamOpener::Outcome& outcome) {
        Log::i(QStringLiteral("video_player_demo: opened: %1").arg(outcome.ok() ? QLatin1String("yes") : QLatin1String("no")));
    });
    if (arguments.size() > 5) {
        QTimer::singleShot(arguments[5].toInt() * 1000, &application, &QApplication::quit);
    }
    return QApplication::exec();
}
