#pragma once

#include "nas_sdk/struct/sdk_file_records.h"

#include <QPushButton>

// One folder of the folder chooser: its icon and name (cut with an ellipsis; the whole name in
// the tooltip). A click opens it: onOpen gets the folder's path below `currentPath`.
class DialogFileItemWidget : public QPushButton {
    Q_OBJECT

public:
    DialogFileItemWidget(SdkFileItem item, QString currentPath, QWidget* parent = nullptr);

    const SdkFileItem& item() const { return item_; }
    QString path() const;

Q_SIGNALS:
    void onOpen(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    SdkFileItem item_;
    QString currentPath_;
};
