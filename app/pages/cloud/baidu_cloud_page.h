/*
 * Declares the browser page that hands its base a BaiduSdk and overrides folder keys and
 * breadcrumb.
 */
#pragma once

#include "app/pages/cloud/cloud_browse_page.h"

// "/home/cloud/baiduCloud": Baidu Netdisk, whose folders are keyed by their path.
class BaiduCloudPage final : public CloudBrowsePage {
    Q_OBJECT

public:
    BaiduCloudPage(const RouteContext& context, Services services, QWidget* parent = nullptr);

    static PageFactory factory();

    // The static cast relies on the constructor having given the base a BaiduSdk.
    BaiduSdk& controller() const { return static_cast<BaiduSdk&>(sdk()); }

protected:
    QString folderKeyOf(const SdkPanListData& entry) const override;
    QList<CloudBreadcrumb::Part> breadcrumbOf(const QList<Folder>& stack) const override;
};
