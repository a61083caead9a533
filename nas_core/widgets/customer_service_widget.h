#pragma once

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class LoadAssetImage;

// The customer-service icon: opens the chat page of the current language in the browser.
class CustomerServiceWidget : public QWidget {
    Q_OBJECT

public:
    // The settings keys of the two chat pages (without their query).
    static inline const QString englishPageKey = QStringLiteral("customerServiceUrlEn");
    static inline const QString chinesePageKey = QStringLiteral("customerServiceUrlZh");

    explicit CustomerServiceWidget(std::optional<QString> serviceIcon = std::nullopt, QWidget* parent = nullptr);

    // The page for a language code ("en" gives the English page, any other the Chinese one).
    static QUrl pageFor(const QString& languageCode);
    void open() const;
    // Tints the icon (the asset's own colours when not called).
    void setIconColor(const QColor& colour);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    LoadAssetImage* icon_;
};
