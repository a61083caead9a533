#pragma once

#include "tests/support/fake_device/media_library_catalog.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

class FakeDevice;

// The media library of a fake device: "/moviewall" (getFilmList with its filters, paging and
// `tcount`; getFilmsDetail, getPackInfo, getTagList, getScrapeList, checkScrape, getFilmMetaData),
// the feature switches "/strategy/getStrategy" and the content partner's "/hs/get_hs_member_info",
// over a generated library of `entries` films and series (MediaLibraryCatalog). Its posters and
// backdrops are painted at construction (the title on a gradient, JPEG) into a temporary folder
// served below "/fs/file" + MediaLibraryCatalog::pictureFolder; the same pictures answer, without
// a session, below "/web/" as the pictures' web addresses (`oriUrl`, made absolute on the
// device's host name "localhost"). Routes are added at construction.
class MediaLibraryEndpoints {
public:
    using Json = nlohmann::ordered_json;

    MediaLibraryEndpoints(FakeDevice& device, int entries);
    MediaLibraryEndpoints(const MediaLibraryEndpoints&) = delete;
    MediaLibraryEndpoints& operator=(const MediaLibraryEndpoints&) = delete;

    MediaLibraryCatalog& catalog() { return *catalog_; }
    std::shared_ptr<MediaLibraryCatalog> sharedCatalog() const { return catalog_; }
    // Advances the sources' scans on the device's clock.
    void advance(std::chrono::seconds step) { catalog_->advance(step); }
    // The `data` of the membership answer; none: a failed envelope.
    void setMemberInfo(std::optional<Json> data);
    int checkScrapeCount() const { return checkScrapes_->load(); }

private:
    void paintPictures();

    std::shared_ptr<MediaLibraryCatalog> catalog_;
    std::shared_ptr<QTemporaryDir> pictures_;
    std::shared_ptr<std::atomic<int>> checkScrapes_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::mutex> memberMutex_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::optional<Json>> memberInfo_;
};
