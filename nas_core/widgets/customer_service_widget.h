#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
};
