#pragma once

#include <QLabel>
#include <QString>

#include <optional>

// The task page's location line: "Current location：", the tab's title as a link back to the
// lists, and " / " with the open folder task's name. One line that never asks for more width
// than it is given: a folder name that does not fit is cut in the middle with an ellipsis.
class LocationLine final : public QLabel {
    Q_OBJECT

public:
    explicit LocationLine(QWidget* parent = nullptr);

    // The parts of the line; `folder` is none at the root of the lists.
    void setParts(QString lead, QString title, std::optional<QString> folder);
    // The line as shown, without its markup (the folder name possibly cut).
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QString lead_;
    QString title_;
    std::optional<QString> folder_;
    QString shownFolder_;
};
