#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/struct/sdk_device_setting_records.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class DialogHost;
class LoadAssetImage;
class QLabel;
class RemoteRepository;

// One phone of the filter's pop-up: "All" for "ALL", else the phone's name; light blue with
// blue text while the pointer is over it. A click reports its `file_name`.
class MachineItemWidget final : public QWidget {
    Q_OBJECT

public:
    MachineItemWidget(QString name, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    bool isHovered() const { return hovered_; }
    // The entry of the phone shown now: accent and semi-bold.
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    QString shownText() const;

Q_SIGNALS:
    void chosen(const QString& name);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QString name_;
    QLabel* label_;
    bool hovered_ = false;
    bool current_ = false;
};

// The phone filter of the timeline: the current choice ("All" or the phone's name) and an arrow;
// a click opens, beside it, a pop-up card 180 wide listing the holder's phones, separated by
// hairlines. Choosing one closes that pop-up (its own tag) and reports the name; the page sets
// the filter and reloads.
class MachineWidget final : public QWidget {
    Q_OBJECT

public:
    static inline const QString menuTag = QStringLiteral("photoMachineMenu");
    static constexpr int menuWidth = 180;

    MachineWidget(std::shared_ptr<RemoteRepository> photos, DialogHost* dialogs, QWidget* parent = nullptr);

    QString shownText() const;
    void openMenu();

Q_SIGNALS:
    void machineChosen(const QString& name);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    std::shared_ptr<RemoteRepository> photos_;
    QPointer<DialogHost> dialogs_;
    QLabel* label_;
    LoadAssetImage* arrow_;
};
