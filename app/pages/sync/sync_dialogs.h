#pragma once

#include "app/pages/sync/sync_prompts.h"

#include <QPointer>

#include <functional>
#include <memory>

class DialogHost;
class FileDialogs;
class UsbModel;

// The sync flows' dialogs on one window's overlay: the device folder chooser and the
// confirmation of the file dialogs, the blocking loading box, the paste-key dialog's closing and
// the queued toasts. Without an overlay nothing shows and every question completes with no
// answer.
class SyncDialogs final : public SyncPrompts {
public:
    static inline const QString pasteKeyTag = QStringLiteral("pasteKey");
    static inline const QString sharedInfoTag = QStringLiteral("sharedInfo");
    static inline const QString syncDevicesTag = QStringLiteral("syncDevices");
    static inline const QString removeSyncTag = QStringLiteral("removeSync");
    static inline const QString createSyncTag = QStringLiteral("createSync");

    struct Services {
        QPointer<DialogHost> host;
        std::shared_ptr<UsbModel> usbModel;              // the chooser's disk tabs; may be null
        std::function<void(const QString&)> toast;       // empty: the host's queued toasts
    };

    explicit SyncDialogs(Services services);
    ~SyncDialogs() override;

    DialogHost* host() const { return services_.host.data(); }

    QCoro::Task<std::optional<QString>> chooseFolder(QString titleKey) override;
    QCoro::Task<std::optional<bool>> confirm(QString title, QString content) override;
    void notify(QString title, QString content) override;
    void showLoading(QString message) override;
    void closeLoading() override;
    void closePasteKey() override;
    void toast(QString text) override;

private:
    Services services_;
    std::shared_ptr<FileDialogs> files_;
};
