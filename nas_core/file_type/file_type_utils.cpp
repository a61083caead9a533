/*
 * Sorts file names by the text after their last dot and picks an icon asset for them. The icon
 * search uses a hash flattened once from a table of rows; what the hash lacks goes on to the video
 * list and then to a generic icon. The yes/no tests search extension lists of their own, so giving
 * an extension an icon does not make it a video, audio, RAW or office type. The tables are
 * function-local statics, built on first use and handed out by const reference.
 */
#include "nas_core/file_type/file_type_utils.h"

#include <QHash>

#include <array>

namespace {

// Each row fills exactly one of asset and prefix: a shared picture for all its extensions, or one
// picture per extension.
struct IconRow {
    QStringList extensions;
    // The asset, or empty when it is the row's prefix followed by the extension itself.
    QString asset;
    // Read only when asset is empty: "filelogo/ic_" and "ogg" give "filelogo/ic_ogg".
    QString prefix;
};

// The words must be plain Latin-1 text, and lower case for the lists below, because names are
// lowered before they are compared.
QStringList latin(std::initializer_list<const char*> words)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(words.size()));
    for (const char* word : words) {
        list.append(QString::fromLatin1(word));
    }
    return list;
}

// The icon rows a name is looked up in; no extension stands in two rows.
const std::array<IconRow, 6>& iconRows()
{
    // A new extension needs lower case here; "JPG" in a row would never be found, since
    // getFileType lowers its key first.
    static const std::array<IconRow, 6> rows {{
        {latin({"doc", "docx", "ppt", "pdf", "pdfx", "xls", "xlsx", "pptx", "jpg", "jpeg", "txt", "rar", "eml", "wav",
             "ttf", "mp3", "css", "eps", "html", "csv", "avi", "mov", "heic", "apk", "srt", "png"}),
            QString(), QStringLiteral("filelogo/icon_t_")},
        {latin({"zip", "7z"}), QStringLiteral("filelogo/icon_t_zip"), QString()},
        {latin({"raw", "dng", "nef", "cr2", "cr3", "arw", "raf", "orf", "sr2", "srf", "srw", "x3f", "pef", "3fr", "rw2",
             "nrw", "crw"}),
            QStringLiteral("filelogo/icon_t_raw"), QString()},
        {latin({"webp", "gif", "bmp", "heif"}), QStringLiteral("filelogo/icon_default_image"), QString()},
        {latin({"ogg", "ape", "3gp", "aac", "dca", "ts", "dts", "m4a", "mid", "pcm", "wma", "midi", "tiff", "psd",
             "svg"}),
            QString(), QStringLiteral("filelogo/ic_")},
        {latin({"flac", "ac3", "eac3"}), QStringLiteral("filelogo/ic_flac"), QString()},
    }};
    return rows;
}

// Extension -> asset of the rows above, built once.
const QHash<QString, QString>& iconByExtension()
{
    static const QHash<QString, QString> icons = [] {
        QHash<QString, QString> map;
        for (const IconRow& row : iconRows()) {
            for (const QString& extension : row.extensions) {
                // insert() replaces an earlier entry, so an extension put in two rows would
                // silently take the later row's asset.
                map.insert(extension, row.asset.isEmpty() ? row.prefix + extension : row.asset);
            }
        }
        return map;
    }();
    return icons;
}

// The text after the last "." (the whole text without one), lower case.
QString lowerExt(QStringView name)
{
    // A bare "MP3" has no dot, comes back whole and becomes "mp3", so the tests accept bare
    // extensions as well as names.
    return FileTypeUtils::getExt(name).toLower();
}

} // namespace

const QStringList& FileTypeUtils::isVideoByType()
{
    static const QStringList list = latin(
        {"avi", "wmv", "mpeg", "mp4", "m4v", "asf", "flv", "f4v", "rmvb", "rm", "3gp", "vob", "mov", "mkv", "m2ts"});
    return list;
}

const QStringList& FileTypeUtils::audioTypes()
{
    static const QStringList list = latin({"mp3", "wav", "ogg", "flac", "ape", "3gp", "aac", "ac3", "eac3", "dca", "ts",
        "m4a", "mid", "pcm", "wma", "midi", "mlp", "alac", "dts", "truehd"});
    return list;
}

const QStringList& FileTypeUtils::rawTypes()
{
    static const QStringList list = latin(
        {"raw", "dng", "nef", "cr2", "cr3", "arw", "raf", "orf", "sr2", "srf", "srw", "x3f", "3fr", "rw2", "nrw", "crw"});
    return list;
}

const QStringList& FileTypeUtils::docTypes()
{
    static const QStringList list = latin({"pdf", "pdfx", "doc", "docx", "xls", "xlsx", "ppt", "pptx"});
    return list;
}

QString FileTypeUtils::getExt(QStringView name)
{
    // The last dot decides: "a.tar.gz" gives "gz". An empty name has no dot and comes back empty.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1) {
        return name.toString();
    }
    return name.mid(dot + 1).toString();
}

QString FileTypeUtils::getExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Differs from getExt only here: "mp3" and "a." give the empty text, so a caller can tell that
    // there is no extension.
    if (dot < 0 || dot == name.size() - 1) {
        return QString();
    }
    return name.mid(dot + 1).toString();
}

QString FileTypeUtils::getFileType(QStringView name)
{
    // Only the text after the last "." counts: "a." looks up the empty text and finds nothing.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot < 0 ? name : name.mid(dot + 1)).toString().toLower();
    // The hash goes before the video list, so "avi", "mov" and "3gp" keep icons of their own,
    // while "mkv" falls through to the default video icon.
    if (const auto found = iconByExtension().constFind(extension); found != iconByExtension().constEnd()) {
        return *found;
    }
    return isVideoByType().contains(extension) ? QStringLiteral("filelogo/icon_default_video")
                                            : QStringLiteral("filelogo/icon_default_icon");
}

bool FileTypeUtils::isVideoByNameWithExt(QStringView name)
{
    // "3gp" passes both this test and isAudioByName, so the order in which a caller asks decides
    // how it is treated.
    return isVideoByType().contains(lowerExt(name));
}

bool FileTypeUtils::isAudioByName(QStringView name)
{
    return audioTypes().contains(lowerExt(name));
}

bool FileTypeUtils::isRaw(QStringView name)
{
    return rawTypes().contains(lowerExt(name));
}

bool FileTypeUtils::isDocType(QStringView extension)
{
    // No lowerExt here: the argument must already be a bare, lower-case extension. "a.pdf" is not
    // found.
    return docTypes().contains(extension);
}

bool FileTypeUtils::isGif(QStringView name)
{
    const QString lower = name.toString().toLower();
    return lower.contains(QLatin1String("gif")) || lower.contains(QLatin1String("webp"));
}
