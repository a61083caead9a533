#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/photo/photo_solid_button.h"

#include <QPointer>

#include <memory>

class DialogHost;
class PhotoActions;
class RemoteRepository;

// The More button of the timeline's selection: a click takes the selection as it is then and
// opens, under the button ("moreDialog"), the action list for it: Delete and Copy, and Details for
// a single entry. The chosen action runs on the entries taken at the click.
class PhotoMoreButton final : public PhotoSolidButton {
    Q_OBJECT

public:
    static inline const QString menuTag = QStringLiteral("moreDialog");
    static constexpr int menuWidth = 120;

    PhotoMoreButton(std::shared_ptr<RemoteRepository> photos, std::shared_ptr<PhotoActions> actions, DialogHost* dialogs,
        QWidget* parent = nullptr);

    void openMenu();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::shared_ptr<RemoteRepository> photos_;
    std::shared_ptr<PhotoActions> actions_;
    QPointer<DialogHost> dialogs_;
};
