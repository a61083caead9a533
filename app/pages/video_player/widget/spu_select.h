#pragma once

#include <QWidget>

#include <memory>

class SpuSelectState;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QPushButton;

// The subtitle file chooser: a black panel in the middle of the window with the device folder's
// sub-folders and subtitle files; the back row shows below the top. Choosing a file loads it and
// closes (closeRequested), with a toast of how it went (toastRequested).
class SpuSelect final : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("playerSpuSelect");

    explicit SpuSelect(std::unique_ptr<SpuSelectState> state, QWidget* parent = nullptr);
    ~SpuSelect() override;

    SpuSelectState& state() const { return *state_; }
    QSize sizeHint() const override { return {16'000'000, 16'000'000}; }
    QStringList rowTexts() const;
    QPushButton* row(int index) const;
    bool isBackRowShown() const;
    QToolButton* backButton() const { return back_; }

Q_SIGNALS:
    void closeRequested();
    void toastRequested(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();

    std::unique_ptr<SpuSelectState> state_;
    QWidget* panel_;
    QWidget* header_;
    QToolButton* back_;
    QLabel* path_;
    QVBoxLayout* rows_;
    QList<QPushButton*> rowButtons_;
};
