#pragma once

#include "nas_router/page_context.h"

#include <QMargins>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DownloadApplicationWidget;
class QHBoxLayout;
class QLabel;
class LoadAssetImage;
class StrategyModel;
class UserRepository;

// The bar at the top of the home window's pages: the page's own content at the left, then the
// same global entries on every page (app download, settings, customer service, language,
// messages, the device's model). Its entries open their routes on the page's navigator. Tab
// reaches the page's own content first, then the entries from left to right. Where the row is
// short of room the app-download chip and then the device chip keep only their icons, with their
// texts as tooltips.
class TopHeaderWidget : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Given the width left at the left.
        std::function<QWidget*(int width)> leading;
        QWidget* trailing = nullptr;
        QWidget* extraAction = nullptr;
        // Replaces the messages icon.
        QWidget* messageAction = nullptr;
        std::optional<QMargins> padding;
        QString settingIcon = QStringLiteral("mine/ic_appbar_setting");
        std::optional<QString> serviceIcon;
        std::optional<QString> iconTranslate;
    };

    // `context`: the navigator the entries open their routes on and the overlay of the pop-up.
    TopHeaderWidget(const PageContext& context, std::shared_ptr<UserRepository> users,
        std::shared_ptr<StrategyModel> strategy, Options options, QWidget* parent = nullptr);

    // The device chip's text: the model, a blank and "Model".
    QString deviceChipText() const;
    QWidget* settingEntry() const { return setting_; }
    QWidget* messageEntry() const { return message_; }
    QWidget* deviceChip() const { return chip_; }
    DownloadApplicationWidget* downloadEntry() const { return download_; }
    bool isChipHovered() const { return hovered_; }
    // True while the device chip shows its icon only.
    bool isChipCompact() const { return chipCompact_; }
    // The global entries in their Tab order.
    QList<QWidget*> entries() const;
    // Tab goes on from the last entry into `content` (the page under the header).
    void setTabContent(QWidget* content);

    // The row's width with both chips compact: the least the header takes.
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* settingIcon();
    void refreshChip();
    void retitle();
    // The width the row needs with the chips as given, and the leading content at the width it
    // asks for (or at the least it takes).
    int neededWidth(bool compactDownload, bool compactChip, bool leastLeading = false) const;
    // The fullest form of the chips that fits the width.
    void fitEntries();
    // Tab: the leading content, then the entries.
    void orderTabs();
    void open(const QString& route) const;

    PageContext context_;
    std::shared_ptr<UserRepository> users_;
    Options options_;
    QHBoxLayout* row_;
    QWidget* leadingHost_;
    QWidget* leading_ = nullptr;
    QPointer<QWidget> content_;
    DownloadApplicationWidget* download_ = nullptr;
    QWidget* setting_ = nullptr;
    QWidget* service_ = nullptr;
    QWidget* language_ = nullptr;
    QWidget* message_ = nullptr;
    QWidget* chip_ = nullptr;
    LoadAssetImage* chipIcon_ = nullptr;
    QLabel* chipText_ = nullptr;
    bool hovered_ = false;
    bool chipCompact_ = false;
    bool ownMessageIcon_ = false;
    QPropertyNotifier userNotifier_;
};
