#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What kind of file a name is, and which icon stands for it. Every function takes a file name or
// a path (or the device's bare extension of a file) and keeps no state.
struct FileTypeUtils {
    // The extension lists, lower case. "3gp" is in both the video and the audio list.
    // isVideoByType is the video list itself.
    static const QStringList& isVideoByType();
    static const QStringList& audioTypes();
    static const QStringList& rawTypes();
    static const QStringList& docTypes();

    // The text after the last "."; the whole name when it has no "." or ends with one
    // ("mp3" -> "mp3", "a." -> "a.").
    static QString getExt(QStringView name);
    // The text after the last "."; empty when the name has no "." or ends with one.
    static QString getExtension(QStringView name);

    // The icon asset of a name ("Report.PDF" -> "filelogo/icon_t_pdf"); a text without a dot is
    // taken whole, so the device's bare extension works too.
    static QString getFileType(QStringView name);

    // The lower-cased getExt of the name against the video, audio and camera RAW lists.
    static bool isVideoByNameWithExt(QStringView name);
    static bool isAudioByName(QStringView name);
    static bool isRaw(QStringView name);
    // True for an office extension exactly as passed: "pdf" is one, "PDF" is not.
    static bool isDocType(QStringView extension);
    // True when the lower-cased name holds "gif" or "webp" anywhere; such pictures are shown from
    // the original rather than from a thumbnail.
    static bool isGif(QStringView name);
};

// The kind of a file as the device reports it is FileTypes of nas_sdk/struct/playable_item.h.
