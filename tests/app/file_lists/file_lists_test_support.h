#pragma once

// The stage of the list pages' controllers: a signed-in user of the fake device on loopback,
// the interface in English, the toasts and confirmations recorded.

#include "tests/support/network_test_support.h"

#include "app/pages/file_lists/list_prompts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "tests/support/fake_device/history_endpoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

namespace file_lists_test {

using network_test::await;
using Json = nlohmann::ordered_json;

class ListTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        login(userOf(device.options().sessionId, device.options().serial));
        history = std::make_unique<HistoryEndpoints>(device);
    }

    // Confirms (or refuses) every question and records it; records every toast.
    ListPrompts prompts()
    {
        ListPrompts recorded;
        recorded.confirm = [this](QString title, QString content) -> QCoro::Task<bool> {
            questions.push_back(title + QStringLiteral(" | ") + content);
            co_return consent;
        };
        recorded.toast = [this](const QString& text) { toasts.push_back(text); };
        return recorded;
    }

    void put(const QString& devicePath, const QByteArray& bytes = QByteArrayLiteral("x"))
    {
        const QString local = device.rootPath() + devicePath;
        QDir().mkpath(QFileInfo(local).path());
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void seedBin(int count)
    {
        const auto held = device.storage().lock();
        device.storage().bin().seed(count, QStringLiteral("2026-12-01 10:00:00"));
    }

    // The pages asked of an endpoint, in order.
    std::vector<std::string> pagesAskedOf(const std::string& path) const
    {
        std::vector<std::string> pages;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == "/orvanas" + path) {
                pages.push_back(request.queryValue("page").value_or(std::string("?")));
            }
        }
        return pages;
    }

    std::unique_ptr<HistoryEndpoints> history;
    std::vector<QString> questions;
    std::vector<QString> toasts;
    bool consent = true;
};

} // namespace file_lists_test
