#pragma once

// A browse page of one cloud drive in a window with its dialog overlay, against the fake device's
// "/pan"; links go through a hub of the test's own, browsers and folder choosers are recorded.
#include "tests/app/app_fixture.h"

#include "app/pages/cloud/baidu_state.h"
#include "nas_cloud_drive/cloud_sdk.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"
#include "nas_router/route_entry.h"
#include "nas_core/dialog/dialog_host.h"
#include "tests/support/event_drain.h"
#include "tests/support/fake_device/pan_endpoints.h"

#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace app_test {

template <class Page>
class CloudPageFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A failed ASSERT in the base set-up only leaves that function, so this check keeps the
        // rest from using a device that did not start.
        if (HasFatalFailure()) {
            return;
        }
        signInAsDeviceUser();
        device.storage().clock().takeOver();
        pan.emplace(device);
        hub = std::make_unique<CloudSignInHub>(&clock);
    }
    void TearDown() override
    {
        page.release(); // the window owns it
        window.reset();
        hub.reset();
        drainEvents();
        AppFixture::TearDown();
    }

    // Meant for one call per test: `page` points at a child of `window`, so replacing the window
    // would leave that pointer stale.
    Page& open(QMap<QString, QString> query = {})
    {
        window = std::make_unique<QWidget>();
        window->resize(1100, 720);
        host = DialogHost::install(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        RouteContext context;
        context.dialogs = host;
        context.query = std::move(query);
        typename Page::Services services;
        services.sdk = CloudSdk::Services {repository, &clock, {}};
        services.hub = hub.get();
        services.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        services.toast = [this](const QString& text) { toasts.append(text); };
        // Copies: g++ 12 may move a member named in co_return.
        services.chooseFolder = [this]() -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> folder = chosenFolder;
            co_return folder;
        };
        services.confirm = [this](QString title, QString content) -> QCoro::Task<std::optional<bool>> {
            confirmations.append(title + QStringLiteral(" | ") + content);
            const std::optional<bool> answer = confirmAnswer;
            co_return answer;
        };
        page.reset(new Page(context, std::move(services), window.get()));
        layout->addWidget(page.get());
        window->show();
        return *page;
    }

    // True once the first page of the shown folder has been read. A refused read settles too, so
    // tests add a check of what is visible. Call it after open(), since it reads through `page`.
    bool settled() const
    {
        BaiduState* state = page->shownState();
        return state != nullptr && !page->sdk().isLoading.value() && state->pageCount() > 0 && !state->page(0).loading;
    }

    std::optional<PanEndpoints> pan;
    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
    std::unique_ptr<CloudSignInHub> hub;
    std::unique_ptr<Page> page;
    QList<QUrl> opened;
    QStringList toasts;
    QStringList confirmations;
    std::optional<bool> confirmAnswer = true;
    // Reset it to play a chooser that is closed without a choice.
    std::optional<QString> chosenFolder = QStringLiteral("/Imported");
};

} // namespace app_test
