#include "nas_core/assets/asset_loader.h"

#include "nas_core/file_action/action_icon_glyph.h"
#include "nas_core/file_type/file_logo_glyph.h"
#include "nas_core/style/nas_palette.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStringList>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <utility>

namespace {
const QString glyphRoot = QStringLiteral(":/nas_core/glyphs/");

QColor& storedDefaultTint()
{
    static QColor tint = NasPalette::current().icon;
    return tint;
}

struct Rule {
    const char* glyph;
    std::array<const char*, 8> words;
};

// Checked in order: actions before the objects they act on, so "icon_cloud_download" is a
// download and "icon_file_usb" a USB disk.
const Rule rules[] = {
    {"clear", {"clear"}},
    {"close", {"close", "cancel", "quit"}},
    {"refresh", {"refresh", "retry", "reload"}},
    {"delete", {"delete", "del", "trash", "recycle", "recycling", "remove", "unbeifen"}},
    {"download", {"download", "down", "downloaded"}},
    {"upload", {"upload", "up", "beifen", "baoxian"}},
    {"search", {"search", "find", "scan"}},
    {"copy", {"copy", "fuzhi"}},
    {"move", {"move", "yidong"}},
    {"share", {"share", "sharing", "fenxiang", "shared", "unshare"}},
    {"edit", {"rename", "name", "edit", "register"}},
    {"info", {"info", "detail", "content"}},
    {"add", {"add", "create", "new"}},
    {"play", {"play", "start"}},
    {"pause", {"pause", "stop"}},
    {"next", {"next"}},
    {"previous", {"previous", "prev"}},
    {"more", {"more", "mor", "each", "expanded"}},
    {"sort", {"sort", "org"}},
    {"list", {"list"}},
    {"grid", {"grid", "extent"}},
    {"zoom_in", {"zoom_in"}},
    {"zoom_out", {"zoom_out"}},
    {"rotate", {"rotate"}},
    {"full_screen", {"full", "screen", "to_small", "origin"}},
    {"check", {"check", "select", "selected", "success", "complete", "completion", "normal"}},
    {"sync", {"sync", "dual"}},
    {"translate", {"translate", "language"}},
    {"help", {"help", "question"}},
    {"tip", {"tip", "error", "warning"}},
    {"message", {"message", "msg", "customer", "email", "mail"}},
    {"setting", {"setting", "config", "reset"}},
    {"lock", {"pass", "privacy", "pwd", "lock", "verification"}},
    {"usb", {"usb"}},
    {"folder", {"folder", "folders", "summary"}},
    {"image", {"photo", "pic", "image", "jpg", "raw", "livp"}},
    {"video", {"video", "film", "poster", "movie", "tv", "series", "m3u8"}},
    {"music", {"music", "cd", "mp3", "flac", "ogg", "song"}},
    {"file", {"file", "doc", "docx", "pdf", "zip", "document", "t"}},
    {"cloud", {"cloud", "baidu", "mobile", "pan"}},
    {"user", {"user", "avatar", "mine", "account"}},
    {"home", {"home", "docker", "app"}},
    {"device", {"device", "devices", "nas", "terminal", "q7", "dravik", "disk", "16t"}},
    {"network", {"network", "wlan", "online", "offline", "net"}},
    {"history", {"history", "lately", "recent", "time", "ts", "wait"}},
    {"task", {"task", "drawer", "bt"}},
    {"favorite", {"favorite", "star"}},
    {"tag", {"tag", "mark"}},
    {"link", {"link", "address", "location", "kuaijie", "quickly", "crx", "chrome", "edge"}},
};

bool isColourWord(const QString& word)
{
    if (word.size() != 6) {
        return false;
    }
    for (const QChar c : word) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) {
            return false;
        }
    }
    return true;
}

QStringList wordsOf(const QString& name)
{
    QString file = name.section(QLatin1Char('/'), -1).toLower();
    // A name given as a file ("assets/images/music/ic_pause.png") goes by its words too.
    for (const QLatin1String extension : {QLatin1String(".png"), QLatin1String(".svg"), QLatin1String(".jpg")}) {
        if (file.endsWith(extension)) {
            file.chop(extension.size());
        }
    }
    return file.split(QLatin1Char('_'), Qt::SkipEmptyParts);
}

std::optional<QColor> tintOfName(const QString& name)
{
    for (const QString& word : wordsOf(name)) {
        if (word == QLatin1String("white")) {
            return NasPalette::current().onAccent;
        }
        if (isColourWord(word)) {
            return QColor(QStringLiteral("#") + word);
        }
    }
    return std::nullopt;
}

QString arrowGlyph(const QStringList& words)
{
    for (const QString& word : words) {
        if (word == QLatin1String("down") || word == QLatin1String("drop") || word == QLatin1String("expand")) {
            return QStringLiteral("arrow_down");
        }
        if (word == QLatin1String("up") || word == QLatin1String("collapse")) {
            return QStringLiteral("arrow_up");
        }
        if (word == QLatin1String("left") || word == QLatin1String("previous")) {
            return QStringLiteral("arrow_left");
        }
    }
    return QStringLiteral("arrow_right");
}
} // namespace

QString AssetLoader::glyphOf(const QString& name)
{
    // Names whose words would point at the wrong glyph.
    static const QHash<QString, QString> exact {
        {QStringLiteral("login/zek_shop_icon_delete"), QStringLiteral("clear")},
        {QStringLiteral("login/zek_shop_icon_display"), QStringLiteral("eye")},
        {QStringLiteral("login/zek_shop_icon_hide"), QStringLiteral("eye_off")},
        {QStringLiteral("login/icon_round_normal"), QStringLiteral("circle")},
        {QStringLiteral("mine/icon_download_app_arrow"), QStringLiteral("arrow_down")},
        // The folder kinds of the file lists.
        {QStringLiteral("file/icon_file_normal"), QStringLiteral("folder")},
        {QStringLiteral("poster/icon_file_org"), QStringLiteral("folder")},
        {QStringLiteral("file/icon_file_system"), QStringLiteral("folder_system")},
        {QStringLiteral("file/icon_file_dual"), QStringLiteral("folder_dual")},
        {QStringLiteral("file/icon_dual_and_shared"), QStringLiteral("folder_dual_shared")},
        {QStringLiteral("file/icon_downloaded_and_share"), QStringLiteral("folder_system_shared")},
        {QStringLiteral("file/icon_share_file"), QStringLiteral("folder_shared")},
        // The sign-in fields: a person and a lock, not the "register" pencil.
        {QStringLiteral("login/icon_register_user"), QStringLiteral("user")},
        {QStringLiteral("login/icon_register_pwd"), QStringLiteral("lock")},
        // Side menu entries whose "home" word would draw a house.
        {QStringLiteral("home/icon_home_lately"), QStringLiteral("history")},
        {QStringLiteral("home/icon_home_quickly"), QStringLiteral("favorite")},
        {QStringLiteral("home/icon_docker"), QStringLiteral("grid")},
        {QStringLiteral("home/icon_home_task"), QStringLiteral("task")},
        // The task rows' buttons: a running job offers pause, a stopped one resume.
        {QStringLiteral("task/down_blue_start"), QStringLiteral("pause")},
        {QStringLiteral("task/down_blue_pause"), QStringLiteral("play")},
        {QStringLiteral("task/down_query"), QStringLiteral("search")},
        // The video player's controls.
        {QStringLiteral("play/icon_play"), QStringLiteral("play")},
        {QStringLiteral("play/icon_video_play"), QStringLiteral("play")},
        {QStringLiteral("play/icon_video_pause"), QStringLiteral("pause")},
        {QStringLiteral("play/icon_video_up"), QStringLiteral("previous")},
        {QStringLiteral("play/icon_video_next"), QStringLiteral("next")},
        {QStringLiteral("play/icon_full_screen"), QStringLiteral("full_screen")},
        {QStringLiteral("play/icon_zoom_out_video"), QStringLiteral("zoom_out")},
        {QStringLiteral("play/icon_video_close"), QStringLiteral("close")},
        {QStringLiteral("play/icon_copy_success"), QStringLiteral("check")},
        {QStringLiteral("play/icon_volume_up"), QStringLiteral("volume_up")},
        {QStringLiteral("play/icon_volume_off"), QStringLiteral("volume_off")},
        {QStringLiteral("mine/icon_web_play_error"), QStringLiteral("video")},
        // The chat assistant's play mark on a video message.
        {QStringLiteral("robot/icon_wx_player"), QStringLiteral("play")},
        // The chat cards' selection badge: an empty ring until the card is chosen.
        {QStringLiteral("file/icon_file_check_normal"), QStringLiteral("circle")},
        // The music player's minimise button and the mini player's disc.
        {QStringLiteral("music/ic_to_small"), QStringLiteral("minimize")},
        {QStringLiteral("music/ic_bar_cd"), QStringLiteral("disc")},
        // The offline downloads' "open the download folder": a folder, not a file.
        {QStringLiteral("download/icon_bt_open_file"), QStringLiteral("folder")},
        // The sync page's icons whose "sync" word would draw the same arrows for all of them.
        {QStringLiteral("sync/icon_sync_setting"), QStringLiteral("setting")},
        {QStringLiteral("sync/icon_sync_shutoff"), QStringLiteral("pause")},
        {QStringLiteral("sync/icon_sync_cloud"), QStringLiteral("cloud")},
        {QStringLiteral("sync/icon_dialog_sync_link"), QStringLiteral("link")},
        {QStringLiteral("sync/icon_unSync"), QStringLiteral("sync")},
        {QStringLiteral("sync/icon_sharing_out_arrow"), QStringLiteral("arrow_up")},
        {QStringLiteral("morvek/icon_sharing_step_one"), QStringLiteral("device")},
        {QStringLiteral("morvek/icon_sharing_step_two"), QStringLiteral("device")},
        // The header's customer service: a headset, not the messages' envelope.
        {QStringLiteral("mine/icon_customer_service"), QStringLiteral("headset")},
        // The side menu's mark of the program.
        {QStringLiteral("menu/icon_mor_vek"), QStringLiteral("brand")},
        // The sign-in banner and the pictures of the device models: drawn artwork.
        {QStringLiteral("login/ic_banner"), QStringLiteral("banner_art")},
        {QStringLiteral("login/ic_q7_devices"), QStringLiteral("device_art")},
        {QStringLiteral("login/launch_flash_device"), QStringLiteral("device_art")},
        // A device's online state on its card: a dot, not another device.
        {QStringLiteral("login/ic_nas_online"), QStringLiteral("status_dot")},
        {QStringLiteral("login/ic_919090_nas_online"), QStringLiteral("status_dot")},
        {QStringLiteral("morvek/icon_dravik_1"), QStringLiteral("device_art")},
        {QStringLiteral("morvek/icon_dravik_1_pro"), QStringLiteral("device_art")},
        // The settings window's entries: one picture each, none a person but the account.
        {QStringLiteral("mine/icon_mine_user_control"), QStringLiteral("users")},
        {QStringLiteral("mine/icon_mine_device_control"), QStringLiteral("device")},
        {QStringLiteral("mine/icon_disk_info"), QStringLiteral("disk")},
        {QStringLiteral("mine/ic_setting"), QStringLiteral("network")},
        // A disk's card shows a disk, not the check mark its "normal" would draw.
        {QStringLiteral("mine/icon_disk_normal"), QStringLiteral("disk")},
        // A wired port shows its plug; the Wi-Fi card keeps the waves.
        {QStringLiteral("mine/icon_network_online"), QStringLiteral("ethernet")},
        {QStringLiteral("mine/icon_network_offline"), QStringLiteral("ethernet")},
        // The film detail's buttons, whose "detail" word would draw the info mark on all of them.
        {QStringLiteral("poster/icon_detail_play"), QStringLiteral("play")},
        {QStringLiteral("poster/icon_detail_selections"), QStringLiteral("list")},
        {QStringLiteral("poster/icon_detail_favorite"), QStringLiteral("favorite")},
        // The empty recent and favourite lists: an empty tray, not a photo.
        {QStringLiteral("recent/photo_no_num"), QStringLiteral("empty_tray")},
        // A drop-down's caret, not the download and upload arrows their words would draw.
        {QStringLiteral("file/icon_down"), QStringLiteral("arrow_down")},
        {QStringLiteral("file/icon_up"), QStringLiteral("arrow_up")},
    };
    if (const auto found = exact.constFind(name); found != exact.constEnd()) {
        return *found;
    }
    // File icons go by the kind of their extension.
    if (QString fileGlyph = fileLogoGlyph(name); !fileGlyph.isEmpty()) {
        return fileGlyph;
    }
    if (QString actionGlyph = actionIconGlyph(name); !actionGlyph.isEmpty()) {
        return actionGlyph;
    }
    const QStringList words = wordsOf(name);
    // A speaker: its other words ("down", "up", "add") say how loud, never which way an arrow goes.
    if (words.contains(QLatin1String("volume"))) {
        if (words.contains(QLatin1String("off")) || words.contains(QLatin1String("mute"))) {
            return QStringLiteral("volume_off");
        }
        return words.contains(QLatin1String("down")) ? QStringLiteral("volume_down") : QStringLiteral("volume_up");
    }
    if (words.contains(QLatin1String("arrow")) || words.contains(QLatin1String("expand"))
        || words.contains(QLatin1String("collapse"))) {
        return arrowGlyph(words);
    }
    // Two-word glyphs first ("zoom_in", "to_small").
    const QString joined = words.join(QLatin1Char('_'));
    for (const Rule& rule : rules) {
        for (const char* word : rule.words) {
            if (word == nullptr) {
                break;
            }
            const QString w = QString::fromLatin1(word);
            if (w.contains(QLatin1Char('_')) ? joined.contains(w) : words.contains(w)) {
                return QString::fromLatin1(rule.glyph);
            }
        }
    }
    return QStringLiteral("unknown");
}

AssetLoader::Resolved AssetLoader::resolve(const QString& name, ImageFormat format)
{
    const QString bitmap = QStringLiteral(":/") + ImageUtils::getImgPath(name, format);
    if (QFile::exists(bitmap)) {
        return Resolved {bitmap, false, std::nullopt};
    }
    if (name == QLatin1String("splash")) {
        return Resolved {QStringLiteral(":/nas_core/splash.svg"), true, std::nullopt};
    }
    return Resolved {glyphRoot + glyphOf(name) + QStringLiteral(".svg"), true, tintOfName(name)};
}

QPixmap AssetLoader::pixmap(const QString& name, QSize size, qreal dpr, std::optional<QColor> tint, ImageFormat format)
{
    const Resolved found = resolve(name, format);
    const bool isGlyph = found.resource.startsWith(glyphRoot);
    const std::optional<QColor> colour = tint ? tint : (found.nameTint ? found.nameTint : (isGlyph ? std::optional<QColor>(defaultTint()) : std::nullopt));
    const qreal ratio = dpr > 0 ? dpr : 1.0;
    const QString key = QStringLiteral("nas_asset|%1|%2x%3|%4|%5")
                            .arg(found.resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(colour ? colour->name(QColor::HexArgb) : QString());
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }

    QImage image;
    if (found.vector) {
        QSvgRenderer renderer(found.resource);
        const QSize logical = size.isEmpty() ? renderer.defaultSize() : size;
        const QSize device(static_cast<int>(std::ceil(logical.width() * ratio)), static_cast<int>(std::ceil(logical.height() * ratio)));
        image = QImage(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
    } else {
        image.load(found.resource);
        if (!size.isEmpty()) {
            image = image.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (colour && !image.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), *colour);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, result);
    return result;
}

void AssetLoader::setDefaultTint(QColor color)
{
    storedDefaultTint() = color;
}

QColor AssetLoader::defaultTint()
{
    return storedDefaultTint();
}
