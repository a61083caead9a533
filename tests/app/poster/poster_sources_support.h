/*
 * Extends the PosterTest fixture so that a test can create folders on the fake device, count the
 * requests it recorded and read the source list straight from the catalog. SetUp attaches the
 * source endpoints first and the drive endpoints second, because bound drives are added from the
 * latter. TearDown releases both in reverse, once the base fixture has finished.
 */
#pragma once

// The library's sources against a fake device: the media library fixture plus the device's
// source endpoints, its switches and its cloud drives.

#include "tests/app/poster/poster_test_support.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "tests/support/fake_device/media_sources_endpoints.h"
#include "tests/support/fake_device/pan_endpoints.h"

#include <QDir>
#include <QFile>

namespace poster_test {

inline void setLanguage(bool chinese)
{
    nas_file_manager::LocaleSettings::setLocaleSync(
        chinese ? nas_file_manager::AppLocale::zhCn : nas_file_manager::AppLocale::en);
}

class PosterSourcesTest : public PosterTest {
protected:
    void SetUp() override
    {
        PosterTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would go on and use a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        sources.emplace(device, library->sharedCatalog());
        pan.emplace(device);
        MediaSourcesEndpoints::addBoundDrives(device, *pan);
    }

    void TearDown() override
    {
        releaseControllers();
        // The locale is global, so a test that switched to Chinese must not pass it on.
        setLanguage(false);
        PosterTest::TearDown();
        pan.reset();
        sources.reset();
    }

    // Controllers made by a test go before the library controller.
    virtual void releaseControllers() {}

    void makeFolders(const QStringList& paths)
    {
        for (const QString& path : paths) {
            ASSERT_TRUE(QDir(device.rootPath()).mkpath(path)) << path.toStdString();
        }
    }

    std::size_t requestsToPath(const std::string& path) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            // Recorded paths carry the prefix, so callers pass theirs without it.
            count += request.path == "/orvanas" + path ? 1 : 0;
        }
        return count;
    }

    QList<SdkScrapeListData> deviceSources()
    {
        return SdkScrapeListData::getScrapeListList(library->catalog().scrapeList());
    }

    std::optional<MediaSourcesEndpoints> sources;
    std::optional<PanEndpoints> pan;
};

} // namespace poster_test
