/*
 * Adapts the shared browse page to a drive whose folders are identified by fs_id. stackChanged()
 * rewrites the controller's folderIds from the folder stack, and breadcrumbOf() builds its parts
 * from that list instead of the stack it is handed, so the breadcrumb is only as current as the
 * last stackChanged().
 */
#include "app/pages/cloud/mobile_cloud_page.h"

namespace {

const QString rootKey = QStringLiteral("/");

} // namespace

MobileCloudPage::MobileCloudPage(const RouteContext& context, Services services, QWidget* parent)
    : CloudBrowsePage(context, services, std::make_unique<MobileCloudSdk>(services.sdk), parent)
{
    // Called from this constructor because virtual calls made during the base class's construction
    // would not reach the overrides below.
    start();
}

PageFactory MobileCloudPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new MobileCloudPage(context, routeServices(context)); };
}

QString MobileCloudPage::folderKeyOf(const SdkPanListData& entry) const
{
    return entry.getString("fs_id");
}

QList<CloudBreadcrumb::Part> MobileCloudPage::breadcrumbOf(const QList<Folder>& stack) const
{
    (void)stack;
    QList<CloudBreadcrumb::Part> parts;
    for (const MobileCloudSdk::FolderLink& link : controller().folderIds.values()) {
        parts.append(CloudBreadcrumb::Part {link.name, link.fsId});
    }
    return parts;
}

void MobileCloudPage::stackChanged(const QList<Folder>& stack)
{
    QList<MobileCloudSdk::FolderLink> chain;
    for (const Folder& folder : stack) {
        // The root gets no link: a stack of "/", A, B becomes the chain A, B.
        if (folder.key != rootKey) {
            chain.append(MobileCloudSdk::FolderLink {folder.name, folder.key});
        }
    }
    controller().folderIds.assign(std::move(chain));
}
