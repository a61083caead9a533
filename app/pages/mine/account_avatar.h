#pragma once

#include <QString>
#include <QWidget>

class AvatarImage;
class QImage;
class QLabel;

// The account page's avatar: a circle 52 across with the device's picture (or the one just
// uploaded); while the pointer is over it a pale layer says "Change", and a click on it asks
// for a new picture.
class AccountAvatar : public QWidget {
    Q_OBJECT

public:
    static constexpr int diameter = 52;

    explicit AccountAvatar(QWidget* parent = nullptr);

    void setAddress(const QString& address);
    // The picture just uploaded, shown from now on while the page lives.
    void showUploaded(const QImage& image);
    bool hasUploaded() const { return uploaded_; }
    bool isHovered() const { return hovered_; }
    AvatarImage* image() const { return image_; }
    QLabel* changeLayer() const { return layer_; }
    void retranslate();

Q_SIGNALS:
    void changeRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    AvatarImage* image_;
    QLabel* layer_;
    bool hovered_ = false;
    bool uploaded_ = false;
};
