#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;

// What an empty folder view shows: "No data available" in the partner and camera areas, else
// three tiles side by side, 30 apart, each a 146 x 176 picture with its label in a 146 x 50 band
// at its top: New folder, Upload file, Upload folder. The tiles report their presses.
class FileEmpty final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileWidth = 146;
    static constexpr int tileHeight = 176;
    static constexpr int bandHeight = 50;
    static constexpr int tileGap = 30;

    explicit FileEmpty(QString path, QWidget* parent = nullptr);

    const QString& path() const { return path_; }
    // True for the areas that take no uploads ("/m3u8", "/Camera_Record", "/摄像头收录").
    static bool takesNoUploads(const QString& path);
    bool showsTiles() const { return !takesNoUploads(path_); }
    QPushButton* tile(int index) const;
    QLabel* noData() const { return noData_; }

Q_SIGNALS:
    void newFolderPressed();
    void uploadFilePressed();
    void uploadFolderPressed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString path_;
    QLabel* noData_ = nullptr;
    std::vector<QPushButton*> tiles_;
};
