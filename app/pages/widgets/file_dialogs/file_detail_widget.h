#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QString>

#include <functional>
#include <memory>

class FileDetailSdk;
class QGridLayout;
class QLabel;

// One labelled value of the details panel: a 28 x 28 icon beside the label over the value (one
// line, cut with an ellipsis; with a tooltip, the whole value on hover).
class FileDetailItem final : public QWidget {
    Q_OBJECT

public:
    FileDetailItem(QString icon, QString label, QString value, QString tooltip = {}, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    QString value() const { return value_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString value_;
    QLabel* label_;
    QLabel* valueLabel_;
};

// The details panel of one device entry (520 wide): its name with a close button, then a grid
// of two columns: the creation and modification times and the size as the device tells them
// (asked once, when the panel opens), the location, and for pictures and videos where and with
// what they were taken and, for a file, the resolution.
class FileDetailWidget final : public DialogCard {
    Q_OBJECT

public:
    FileDetailWidget(std::shared_ptr<FileDetailSdk> detail, std::function<void()> close, QWidget* parent = nullptr);

    // The row of a label key ("common.fileSize" ...), null when not shown.
    FileDetailItem* row(const QString& labelKey) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QString labelKey;
        FileDetailItem* item;
    };
    void retranslate();
    void showFigures();

    std::shared_ptr<FileDetailSdk> detail_;
    QLabel* name_;
    std::vector<Row> rows_;
};
