#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

// A round picture of the signed-in user (32 x 32 unless given another diameter), fetched with the
// session and kept in memory; the default avatar shows while it loads and when it cannot be had.
class AvatarImage : public QWidget {
    Q_OBJECT

public:
    static inline const QString defaultAsset = QStringLiteral("mine/icon_mine_user_avatar");

    explicit AvatarImage(QWidget* parent = nullptr, int diameter = 32);

    void setAddress(const QString& address);
    const QString& address() const { return address_; }
    bool showsPicture() const { return picture_.has_value(); }
    // Shows `image` in place of whatever the address gave (the avatar just uploaded), until the
    // next setAddress with another address.
    void showImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString address_;
    std::optional<QImage> picture_;
    quint64 loads_ = 0;
};
