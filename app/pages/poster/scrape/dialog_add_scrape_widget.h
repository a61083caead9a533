#pragma once

#include <QWidget>

class DialogHost;
class PosterAddAndRemoveSource;
class PosterDialogPanel;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The device-folder chooser: the folders of the current folder (more pages as the list is
// scrolled to its end), a path line, Confirm and Cancel. Escape goes one level up below the root
// and closes at the root. It renders its controller's state and reports how it ended; the opener
// closes it.
class DialogAddScrapeWidget : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("dialogAddScrape");

    enum class Ending { closeButton, cancel, added, dismissed };
    Q_ENUM(Ending)

    DialogAddScrapeWidget(PosterAddAndRemoveSource& flow, DialogHost* host, QWidget* parent = nullptr);

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    PosterDialogPanel* panel() const { return panel_; }
    QLabel* pathLine() const { return path_; }
    QLabel* emptyText() const { return empty_; }
    int rowCount() const;

Q_SIGNALS:
    void ended(DialogAddScrapeWidget::Ending ending);
    void toastWanted(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();
    void renderFolders();
    void renderPath();
    void confirm();
    void openPath(const QString& path);

    PosterAddAndRemoveSource& flow_;
    PosterDialogPanel* panel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowLayout_ = nullptr;
    QLabel* loading_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* path_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
