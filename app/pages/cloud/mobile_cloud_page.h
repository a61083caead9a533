#pragma once

#include "app/pages/cloud/cloud_browse_page.h"

// "/home/cloud/mobileCloud": China Mobile's 139 cloud, whose folders are keyed by their fs_id.
// The controller's `folderIds` follows the folders opened below the root, so two folders of one
// name are two parts of the breadcrumb.
class MobileCloudPage final : public CloudBrowsePage {
    Q_OBJECT

public:
    MobileCloudPage(const RouteContext& context, Services services, QWidget* parent = nullptr);

    static PageFactory factory();

    MobileCloudSdk& controller() const { return static_cast<MobileCloudSdk&>(sdk()); }

protected:
    QString folderKeyOf(const SdkPanListData& entry) const override;
    QList<CloudBreadcrumb::Part> breadcrumbOf(const QList<Folder>& stack) const override;
    void stackChanged(const QList<Folder>& stack) override;
};
