#pragma once

// The device list against the fake cloud and fake device on loopback: the sign-in fixture, the
// device's reset, status and sign-out endpoints, and helpers that open the list with its
// arguments and reach its cards and dialogs.

#include "tests/app/login/login_test_support.h"

#include "app/pages/nas_list/nas_device_card.h"
#include "app/pages/nas_list/nas_list_page.h"
#include "app/pages/nas_list/nas_list_view_model.h"
#include "nas_core/dialog/dialog_host.h"
#include "tests/support/fake_device/cloud_device_endpoints.h"

#include <QPushButton>

namespace nas_list_test {

using namespace login_test;
using Json = nlohmann::ordered_json;

inline Json deviceEntry(const std::string& sn, int online, const std::string& model = "Q8 Home",
    const std::string& phone = "+8613800138000", const std::string& adminPhone = "no", const std::string& email = "")
{
    return Json {{"sn", sn}, {"phone_name", "owner-" + sn}, {"email", email}, {"phone", phone},
        {"admin_phone", adminPhone}, {"nas_model", model}, {"online", online}, {"create_time", "2024-05-01 10:00:00"}};
}

class NasListTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        deviceApi.emplace(device);
        openLogin(AppRegion::domestic);
    }

    void TearDown() override
    {
        deviceApi.reset();
        LoginTest::TearDown();
    }

    // Opens the list over the sign-in page and waits for its load to end.
    NasListPage* openList(const QString& phoneNo, const QString& email, const QString& from,
        const QString& captcha = {}, const QString& language = {})
    {
        router->push(QStringLiteral("/login/nasList"), NasListRules::argumentMap(phoneNo, email, language, captcha, from));
        auto* page = qobject_cast<NasListPage*>(router->currentPage());
        if (page == nullptr) {
            return nullptr;
        }
        QPointer<NasListPage> watched(page);
        const bool settled = waitUntil([&] {
            return watched && !watched->model().isLoading.value() && !portalRequests(listPath(phoneNo)).empty();
        });
        return settled ? page : nullptr;
    }

    static std::string listPath(const QString& phoneNo)
    {
        return phoneNo.isEmpty() ? "/tools/getNasListByEmail" : "/tools/getNasListByPhone";
    }

    static QStringList serials(const NasListPage& page)
    {
        QStringList found;
        for (const NasDeviceCard* card : page.cards()) {
            found << card->sn();
        }
        return found;
    }

    static NasDeviceCard* card(const NasListPage& page, const QString& sn)
    {
        for (NasDeviceCard* found : page.cards()) {
            if (found->sn() == sn) {
                return found;
            }
        }
        return nullptr;
    }

    std::optional<CloudDeviceEndpoints> deviceApi;
};

} // namespace nas_list_test
