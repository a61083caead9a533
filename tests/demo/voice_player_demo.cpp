// The voice-message player on voice files of a device, to try by hand (not a test):
//   voice_player_demo <origin> <uname> <sid> <serial> <path>...
// e.g. against `make fake-device SAMPLES=1`: voice_player_demo http://127.0.0.1:8080 U1000 <sid>
// <serial> /voice/voice_8s.mp3 /voice/voice_1s.mp3. One row per file: a tap plays or pauses it,
// the row shows its elapsed seconds while it is the current one.
#include "app/pages/music/audio_kit_sdk.h"

#include "nas_sdk/util/clock.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 6) {
        std::fputs("usage: voice_player_demo <origin> <uname> <sid> <serial> <path>...\n", stderr);
        return 2;
    }
    const StreamSession session {arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(4)};
    AudioKitSdk::Services services;
    services.session = [session] { return session; };
    services.clock = &Clock::system();
    AudioKitSdk voice(services);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Voice messages"));
    auto* column = new QVBoxLayout(&window);
    const QStringList paths = arguments.mid(5);
    for (int row = 0; row < paths.size(); ++row) {
        auto* button = new QPushButton(&window);
        const QString path = paths.at(row);
        const auto refresh = [&voice, button, row, path] {
            const bool current = voice.currentIndex.value() == row;
            const QString mark = current && voice.isPlaying.value() ? QStringLiteral("❚❚") : QStringLiteral("▶");
            const QString seconds = current ? QStringLiteral("  %1 s").arg(voice.playSeconds.value()) : QString();
            button->setText(mark + QLatin1Char(' ') + path + seconds);
        };
        for (Observable* value : std::initializer_list<Observable*> {&voice.currentIndex, &voice.isPlaying, &voice.playSeconds}) {
            QObject::connect(value, &Observable::changed, button, refresh);
        }
        refresh();
        QObject::connect(button, &QPushButton::clicked, &voice, [&voice, row, path] {
            auto tapping = voice.tap(row, path);
            Q_UNUSED(tapping)
        });
        column->addWidget(button);
    }
    column->addWidget(new QLabel(QStringLiteral("A tap plays or pauses; the music player pauses."), &window));
    window.resize(520, 80 + 44 * static_cast<int>(paths.size()));
    window.show();
    return QApplication::exec();
}
