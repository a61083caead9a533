#pragma once

#include <QFrame>

#include <functional>
#include <memory>

class PhotoDetailSdk;
class QGridLayout;
class QLabel;

// The details panel of a photo (tag "detail"): its name and close icon, then a bordered box of
// two columns: creation time, location, shooting location and resolution on the left,
// modification time, size and shooting device on the right. Before the device answers the
// modification time reads "Searching", the size "Calculating", and the three photo rows are
// hidden; a failed answer keeps the entry's time and path and says why the rest is missing.
class PhotoDetailWidget final : public QFrame {
    Q_OBJECT

public:
    static inline const QString dialogTag = QStringLiteral("detail");

    PhotoDetailWidget(std::shared_ptr<PhotoDetailSdk> sdk, std::function<void()> onClose, QWidget* parent = nullptr);
    ~PhotoDetailWidget() override;

    // The value shown in a row ("creationTime", "fileLocation", "shootingLocation", "resolution",
    // "modificationTime", "fileSize", "shootingTerminal"); empty when the row is hidden.
    QString valueOf(const QString& row) const;
    QString failureText() const;

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row;
    void build();
    void refresh();

    std::shared_ptr<PhotoDetailSdk> sdk_;
    std::function<void()> onClose_;
    QLabel* title_ = nullptr;
    QLabel* failure_ = nullptr;
    std::vector<std::unique_ptr<Row>> rows_;
};
