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

class QHBoxLayout;
class QLabel;
class LoadAssetImage;
class StrategyModel;
class UserRepository;

// The bar at the top of the home window's pages: the page's own content at the left, then the
// same global entries on every page (app download, settings, customer service, language,
// messages, the device's model). Its entries open their routes on the page's navigator.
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
    bool isChipHovered() const { return hovered_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* settingIcon();
    void refreshChip();
    void retitle();
    void open(const QString& route) const;

    PageContext context_;
    std::shared_ptr<UserRepository> users_;
    Options options_;
    QHBoxLayout* row_;
    QWidget* leadingHost_;
    QWidget* leading_ = nullptr;
    QWidget* setting_ = nullptr;
    QWidget* message_ = nullptr;
    QWidget* chip_ = nullptr;
    LoadAssetImage* chipIcon_ = nullptr;
    QLabel* chipText_ = nullptr;
    bool hovered_ = false;
    bool ownMessageIcon_ = false;
    QPropertyNotifier userNotifier_;
};
