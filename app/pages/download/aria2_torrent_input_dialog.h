#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/dialog/dialog_parts.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class DialogHost;
class QLabel;
class QPlainTextEdit;

// The link dialog of the Aria2 page: "Download from URL", a field of one link per line, Cancel
// and Confirm. A click beside it does not close it; Escape is Cancel, Ctrl+Enter Confirm (Enter
// starts a new line). Confirm hands the whole text to `onSubmit` and closes at once.
class Aria2TorrentInputDialog final : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("aria2TorrentInputDialog");
    static constexpr int width = 440;
    static constexpr int height = 425;

    // `close` gets the text on Confirm, none on Cancel.
    Aria2TorrentInputDialog(std::function<void(std::optional<QString>)> close, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return field_; }

    // Shows the dialog on `host` and gives the text confirmed, none when cancelled.
    static QCoro::Task<std::optional<QString>> ask(DialogHost* host);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void confirm();

    std::function<void(std::optional<QString>)> close_;
    QLabel* title_;
    QLabel* subtitle_;
    QPlainTextEdit* field_;
    QLabel* hint_;
    MyButton* cancel_;
    MyButton* confirm_;
};
