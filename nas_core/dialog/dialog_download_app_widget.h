#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QPointer>

class OfficeAppProgress;
class QLabel;
class QProgressBar;

// The progress of the office app's download, installation and start, redrawn whenever one of the
// observed values changes. Its button closes "dialogDownloadApp"; the work goes on.
class DialogDownloadAppWidget : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("dialogDownloadApp");

    explicit DialogDownloadAppWidget(OfficeAppProgress* progress, QWidget* parent = nullptr);

    // Opens it on the overlay with the backdrop and the back action disabled.
    static void show(OfficeAppProgress* progress);

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();

    QPointer<OfficeAppProgress> progress_;
    QLabel* title_;
    QLabel* appName_;
    QWidget* spinner_;
    QProgressBar* bar_;
    QLabel* percent_;
    MyButton* background_;
};
