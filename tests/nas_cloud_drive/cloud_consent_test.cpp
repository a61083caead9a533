// When the consent dialog shows, what its tick starts as and what Open and Cancel store.
#include "nas_cloud_drive/cloud_consent.h"

#include "nas_core/util/sp_util.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Consent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SpUtil::setFileForTesting(dir.filePath(QStringLiteral("sp.conf")));
        ASSERT_NE(QCoro::waitFor(SpUtil::getInstance()), nullptr);
    }
    void TearDown() override { SpUtil::unloadForTesting(); }

    QTemporaryDir dir;
    const EnumCloudPlatform baidu = EnumCloudPlatform::baiduCloud;
};

TEST_F(Consent, FreshThenCancelThenOpen)
{
    EXPECT_FALSE(CloudConsent::opensDirectly(baidu));
    EXPECT_TRUE(CloudConsent::initialTick(baidu)); // pre-set, nothing stored yet
    // Cancel stores nothing: the next tap shows the dialog again.
    EXPECT_FALSE(CloudConsent::opensDirectly(baidu));
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isBaiduFirst")));

    EXPECT_TRUE(CloudConsent::confirm(baidu, true));
    EXPECT_TRUE(CloudConsent::opensDirectly(baidu));
    EXPECT_FALSE(CloudConsent::opensDirectly(EnumCloudPlatform::mobile139)); // the other drive untouched
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isMobileFirst")));
}

TEST_F(Consent, UntickedOpenRefusesAndUnbindingAsksAgain)
{
    EXPECT_FALSE(CloudConsent::confirm(baidu, false));
    EXPECT_FALSE(CloudConsent::opensDirectly(baidu));

    EXPECT_TRUE(CloudConsent::confirm(baidu, true));
    CloudConsent::reset(baidu);
    EXPECT_FALSE(CloudConsent::opensDirectly(baidu));
    EXPECT_TRUE(CloudConsent::initialTick(baidu));
}

} // namespace
