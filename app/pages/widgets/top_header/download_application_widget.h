#pragma once

#include <QPointer>
#include <QProperty>
#include <QUrl>
#include <QWidget>

#include <memory>

class DialogHost;
class LoadAssetImage;
class QLabel;
class StrategyModel;

// The header's app-download chip: a tap opens (or, when open, closes) a pop-up under it with
// the mobile app's download page and, while the device allows it, the browser-extension page,
// whose route it asks its header to open.
class DownloadApplicationWidget : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("downloadApp");
    // Settings keys of the two web sites that hold "/download.html".
    static inline const QString domesticSiteKey = QStringLiteral("downloadSiteZh");
    static inline const QString internationalSiteKey = QStringLiteral("downloadSiteEn");
    static inline const QString defaultDomesticSite = QStringLiteral("https://www.tarvelo.invalid");
    static inline const QString defaultInternationalSite = QStringLiteral("https://global.tarvelo.invalid");

    // `dialogs`: the overlay the pop-up goes on (none: the chip opens nothing).
    DownloadApplicationWidget(DialogHost* dialogs, std::shared_ptr<StrategyModel> strategy, QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void toggle();
    // Icon and arrow only, the text as a tooltip: for a header that is short of room.
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    // The chip's width with its text and without it.
    int widthFor(bool compact) const;
    void showDownloadAppDialog();

    // The download page for a country value ("ZH": the domestic site).
    static QUrl downloadPage(const QString& country);

Q_SIGNALS:
    // A pop-up entry asks for a route ("/home/browserExtension").
    void routeRequested(const QString& route);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QWidget* buildPopup();

    void closePopup();
    // The mobile app's page in the browser, or a notice that it could not be opened.
    void openPhoneAppPage(const QString& country);

    QPointer<DialogHost> dialogs_;
    std::shared_ptr<StrategyModel> strategy_;
    bool open_ = false;
    bool compact_ = false;
    LoadAssetImage* icon_;
    LoadAssetImage* arrow_;
    QLabel* text_;
};
