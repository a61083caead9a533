#pragma once

#include "app/pages/file/file_page_tools.h"

#include <QPushButton>
#include <QString>

#include <functional>

class QLabel;
class LoadAssetImage;

// The blue buttons of the selection bars: 100 x 45, a white 16-pixel icon and white text.
class FileBarButton final : public QPushButton {
    Q_OBJECT

public:
    static constexpr int width = 100;
    static constexpr int height = 45;

    FileBarButton(QString icon, QString text, QWidget* parent = nullptr);
};

// The new-folder button: "New folder" with its icon in blue on pale blue, turning solid blue
// with white text and icon while the pointer is over it.
class FileNewFolderButton final : public QPushButton {
    Q_OBJECT

public:
    explicit FileNewFolderButton(QWidget* parent = nullptr);
    bool isHovered() const { return hovered_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();
    bool hovered_ = false;
};

// The upload button ("Upload", white on blue) and its pop-up under it (tag "FileUpload") with
// two rows 50 high: Upload file and Upload folder, each closing the pop-up first.
class FileUpload final : public QPushButton {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("FileUpload");

    FileUpload(QString path, FilePageTools tools, QWidget* parent = nullptr);
    void openPopup();

protected:
    void changeEvent(QEvent* event) override;

private:
    QString path_;
    FilePageTools tools_;
};

// The sort button ("Sort" with an arrow, up while its pop-up is open) and its pop-up (tag
// "FileFilter", 100 wide): Time, Name, Size, a divider, Desc, Asc; the current key and direction
// on a grey ground; a tap sets FileSdk's value and closes the pop-up.
class FileOrder final : public QPushButton {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("FileFilter");
    static constexpr int popupWidth = 100;

    explicit FileOrder(FilePageTools tools, QWidget* parent = nullptr);
    bool isOpen() const { return open_; }
    void openPopup();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    FilePageTools tools_;
    bool open_ = false;
    LoadAssetImage* arrow_ = nullptr;
    QLabel* label_ = nullptr;
};
