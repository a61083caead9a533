#pragma once

#include "app/pages/video_player/stream_session.h"

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class MpvPlayer;

// What SpuSelectState asks of the rest of the program; each left empty takes the real one.
struct SpuSelectServices {
    std::function<QCoro::Task<SdkResponse<QList<SdkFileItem>>>(QString path)> list; // empty: NasFS::fileGet
    std::function<StreamSession()> session;                                        // empty: StreamSession::current()
    std::chrono::milliseconds loadBound {15'000};
};

// The device folder browser of the subtitle file chooser: the folder of the playing file
// first, its folders and its SubRip and WebVTT files (the first 200 entries), and the load of
// one file into the player, reported only when the player took it.
class SpuSelectState final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 pageSize = 200;
    // Larger files are not offered: a subtitle is text, and the player reads it whole.
    static constexpr qint64 maxSubtitleBytes = 8 * 1024 * 1024;

    using Services = SpuSelectServices;

    // `playingPath`: the device path of the file that plays ("/" when none).
    SpuSelectState(MpvPlayer& player, QString playingPath, Services services = {}, QObject* parent = nullptr);

    // The folder shown, always beginning with "/".
    ObservableValue<QString> path {QStringLiteral("/")};
    ObservableValue<QList<SdkFileItem>> files;

    // "/a/b/c.mkv" gives "/a/b"; a file at the top gives "/".
    static QString folderOf(const QString& filePath);
    static QString parentOf(const QString& folder);
    static QString childOf(const QString& folder, const QString& name);
    // A folder, or a file of type srt or vtt under the size bound.
    static bool isOffered(const SdkFileItem& item);

    QCoro::Task<> load();
    QCoro::Task<> back();
    QCoro::Task<> enter(QString folderName);
    // Adds the file as a subtitle track and selects it; true when the player took it.
    QCoro::Task<bool> loadFile(SdkFileItem file);

private:
    MpvPlayer& player_;
    Services services_;
    quint64 generation_ = 0;
};
