#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/struct/sdk_sync_records.h"

#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <memory>

class AudioKitSdk;
class ImageLoader;
class QLabel;
class QPushButton;
class WxRobotSdk;

// The card of one chat message, drawn by its kind (text, picture, video, file, sticker, link,
// voice, location; any other kind is an empty card). It emits what the user asks of it; the page
// runs the flows. Pictures come from the image loader at card size; the blurred backdrops are
// made off the UI thread once per picture and kept in the page's cache.
class WxRobotItemWidget final : public QFrame {
    Q_OBJECT

public:
    struct Context {
        QString uname; // the signed-in user's, for the device pictures
        std::shared_ptr<ImageLoader> images;
        QPointer<WxRobotSdk> sdk;
        QPointer<AudioKitSdk> audio;
        std::shared_ptr<QHash<QString, QImage>> backdrops; // the page's cache
    };

    WxRobotItemWidget(SdkWxMsgListItem message, int position, Context context, QWidget* parent = nullptr);
    ~WxRobotItemWidget() override;

    const SdkWxMsgListItem& message() const { return message_; }
    qint64 id() const { return message_.itemid(); }
    QString kind() const { return message_.msgtype(); }
    // The check badge: shown while a selection runs, ticked when this message is in it.
    void setSelection(bool selecting, bool selected);
    QPushButton* checkButton() const { return check_; }
    QLabel* textLabel() const { return text_; }
    // The picture could not be had: the card shows the unknown-file mark.
    bool showsFailedPicture() const { return pictureFailed_; }
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

    // The height of a card of this kind that does not depend on its texts or width; -1 when it
    // does (texts, files, links).
    static int fixedHeightOf(const QString& kind, bool hasMap);
    // Shows the texts of another message of the same kind and shape, so that one card can
    // measure many (WxRobotCardHeights); pictures, maps and voices stay as they were.
    void showTextsOf(const SdkWxMsgListItem& message);

Q_SIGNALS:
    void opened(qint64 id);
    void menuRequested(qint64 id, QPoint global);
    void checkToggled(qint64 id);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildText();
    void buildFile();
    void buildLink();
    void buildLocation();
    void fillTexts();
    void wantPictures();
    void onPictureReady(const QString& key);
    void makeBackdrop(const QPixmap& picture);
    int fixedHeight() const;

    SdkWxMsgListItem message_;
    int position_;
    Context context_;
    QPushButton* check_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* about_ = nullptr;  // a link's description
    QLabel* side_ = nullptr;   // a link's picture
    QLabel* address_ = nullptr;
    QPixmap front_;
    QImage backdrop_;
    QImage map_;
    bool pictureFailed_ = false;
    bool hasMap_ = false;
};
