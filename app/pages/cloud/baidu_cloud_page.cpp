/*
 * Runs the shared cloud browser on a BaiduSdk, using each entry's path both as folder key and as
 * the source of the breadcrumb.
 */
#include "app/pages/cloud/baidu_cloud_page.h"

BaiduCloudPage::BaiduCloudPage(const RouteContext& context, Services services, QWidget* parent)
    : CloudBrowsePage(context, services, std::make_unique<BaiduSdk>(services.sdk), parent)
{
    // Inside the base constructor, folderKeyOf and breadcrumbOf would not yet resolve to this
    // class.
    start();
}

PageFactory BaiduCloudPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new BaiduCloudPage(context, routeServices(context)); };
}

QString BaiduCloudPage::folderKeyOf(const SdkPanListData& entry) const
{
    return entry.getString("path");
}

QList<CloudBreadcrumb::Part> BaiduCloudPage::breadcrumbOf(const QList<Folder>& stack) const
{
    // The shown folder's path names every folder above it, wherever the stack started.
    return stack.isEmpty() ? QList<CloudBreadcrumb::Part> {} : CloudBreadcrumb::partsOfPath(stack.back().key);
}
