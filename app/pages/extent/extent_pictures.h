#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

// The pictures of the browser-extension screens, our own drawings named by their asset names:
// "other/icon_pic_extent" (the extension saving a page's video to the device) and the install
// steps "download/icon_install_crx_step_2", "_step_3", "_step_4_1", "_step_4_2" and
// "download/icon_install_crx_complete". Drawn at any size, in the palette's colours.
class ExtentPicture final : public QWidget {
    Q_OBJECT

public:
    ExtentPicture(QString name, int width, int height, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    // The names it can draw; any other draws a plain frame.
    static bool knows(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

// A button on the card that "download/icon_m3u8_btn_bg" names: a white rounded card with a thin
// outline, an icon and a label beside it; the outline turns blue under the pointer.
class CardButton final : public QAbstractButton {
    Q_OBJECT

public:
    // `label` is read again on every language change.
    CardButton(QString icon, int iconSize, std::function<QString()> label, int labelSize, QSize size,
        QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString icon_;
    int iconSize_;
    std::function<QString()> label_;
    int labelSize_;
};
