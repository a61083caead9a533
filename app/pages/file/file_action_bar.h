#pragma once

#include "app/pages/file/file_menu_rules.h"
#include "app/pages/file/file_page_tools.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>

class CommonFileActionWidget;
class FileState;

// The selection bar of a device folder: Download, Move and More, or, in the partner and camera
// areas, Delete and Details (see FileMenuRules::barButtons for who may do what).
class CommonFunctionWidget final : public QWidget {
    Q_OBJECT

public:
    CommonFunctionWidget(FilePageTools tools, std::shared_ptr<FileState> state, QString path, QWidget* parent = nullptr);
    // The button of a kind, null when not offered.
    QPushButton* button(FileMenuRules::BarButton kind) const;

private:
    std::map<FileMenuRules::BarButton, QPushButton*> buttons_;
};

// The selection bar of a folder on a USB disk: Download, Copy and Details; no move, delete or more.
class FileUsbFunctionWidget final : public QWidget {
    Q_OBJECT

public:
    FileUsbFunctionWidget(FilePageTools tools, std::shared_ptr<FileState> state, QString path, QWidget* parent = nullptr);
    QPushButton* button(FileMenuRules::BarButton kind) const;

private:
    std::map<FileMenuRules::BarButton, QPushButton*> buttons_;
};

// The bar for the folder's state: the USB one for a folder on a USB disk, else the common one.
QWidget* functionWidget(const FilePageTools& tools, const std::shared_ptr<FileState>& state, const QString& path,
    QWidget* parent);

// The last button of the common bar: "More" in blue on pale blue with a thin blue border, 120 x 44;
// it opens the more-actions list under it (tag "moreDialog"), 150 wide for one selected folder
// in English and 110 otherwise.
class FileMoreButton final : public QPushButton {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("moreDialog");

    FileMoreButton(FilePageTools tools, QString path, QWidget* parent = nullptr);

    int popupWidth() const;
    void openPopup();

protected:
    void changeEvent(QEvent* event) override;

private:
    FilePageTools tools_;
    QString path_;
};
