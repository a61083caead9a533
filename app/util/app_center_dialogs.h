#pragma once

#include "app/util/app_center_view.h"

#include <QPointer>

class DialogHost;

// The office-suite agent's view on a window's dialog overlay: the kit's loading box, its
// office-app progress dialog (tagged "dialogDownloadApp", closed neither by the backdrop nor by
// the back action), the common confirmation and toasts.
class AppCenterDialogs final : public AppCenterView {
public:
    explicit AppCenterDialogs(DialogHost* dialogs);

    void showLoading() override;
    void hideLoading() override;
    void openProgress(OfficeAppProgress* progress) override;
    void closeProgress() override;
    QCoro::Task<bool> confirmInstall() override;
    void notify(Notice notice) override;

private:
    QPointer<DialogHost> dialogs_;
};
