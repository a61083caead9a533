#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The addresses of the browser extension that feeds the m3u8 merge service: its two store
// listings, its file for offline installation, the tutorial videos and their poster. Each is a
// setting of the settings store (the key beside it); an address that is not https (loopback may
// be plain http) is not used. The defaults name the maker's download host under a name that
// never resolves, so nothing is fetched until real values are configured.
struct ExtensionAddresses {
    static inline const QString chromeStoreKey = QStringLiteral("extension/chromeStoreUrl");
    static inline const QString edgeStoreKey = QStringLiteral("extension/edgeStoreUrl");
    static inline const QString crxFileKey = QStringLiteral("extension/crxFileUrl");
    static inline const QString tutorialEnKey = QStringLiteral("extension/tutorialVideoEnUrl");
    static inline const QString tutorialZhKey = QStringLiteral("extension/tutorialVideoZhUrl");
    static inline const QString posterKey = QStringLiteral("extension/tutorialPosterUrl");

    static inline const QString defaultChromeStore
        = QStringLiteral("https://chromewebstore.tarvelo.invalid/detail/brontal-browser-extension");
    static inline const QString defaultEdgeStore
        = QStringLiteral("https://microsoftedge.tarvelo.invalid/addons/detail/brontal-browser-extension");
    static inline const QString defaultCrxFile
        = QStringLiteral("https://download.tarvelo.invalid/extension/brontal-browser-extension.crx");
    static inline const QString defaultTutorialEn
        = QStringLiteral("https://download.tarvelo.invalid/extension/tutorial_en.mp4");
    static inline const QString defaultTutorialZh
        = QStringLiteral("https://download.tarvelo.invalid/extension/tutorial_zh.mp4");
    static inline const QString defaultPoster = QStringLiteral("https://download.tarvelo.invalid/extension/video_first.jpg");

    // The address stored under `key`, or `fallback` when none is stored; none when the one in
    // force is not a usable address.
    static std::optional<QUrl> read(const QString& key, const QString& fallback);

    static std::optional<QUrl> chromeStore();
    static std::optional<QUrl> edgeStore();
    static std::optional<QUrl> crxFile();
    // The tutorial of the language: English for "en", Chinese for any other code.
    static std::optional<QUrl> tutorial(const QString& languageCode);
    static std::optional<QUrl> poster();

    // True for an https address with a host, or an http one on a loopback host.
    static bool isUsable(const QUrl& url);
};
