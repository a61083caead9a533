#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>

class FakeDevice;
class MediaLibraryCatalog;
class PanEndpoints;

// Adding and removing media-library sources on a fake device, and the feature switches it keeps:
// "/moviewall/startScrape" of a folder of the served storage (or a 139 cloud folder id) queues a
// waiting source that the catalog's scans take up on the device's clock; once its scan completes,
// the folder's videos (twelve made-up ones for a 139 folder) join the film list. "removeScrape"
// drops the sources of the given task ids and the films they added; "/strategy/setNasStrategy"
// keeps the switches it is sent, which "/strategy/getStrategy" answers from then on. Routes are
// added at construction (after those of MediaLibraryEndpoints, whose getStrategy they replace).
class MediaSourcesEndpoints {
public:
    using Json = nlohmann::ordered_json;

    MediaSourcesEndpoints(FakeDevice& device, std::shared_ptr<MediaLibraryCatalog> catalog);
    MediaSourcesEndpoints(const MediaSourcesEndpoints&) = delete;
    MediaSourcesEndpoints& operator=(const MediaSourcesEndpoints&) = delete;

    // The switches as getStrategy answers them ({strategyObj_svr: {nasModuleStrategy}, ...}).
    Json strategy() const;
    // Another client's change of the switches.
    void setStrategy(Json strategy);
    // The last body setNasStrategy took; null before.
    Json lastStrategyWrite() const;
    // While set, setNasStrategy answers this msg and keeps nothing.
    void refuseStrategyWrites(bool refuse);

    static Json initialStrategy();

    // "/pan/panList": the drives `pan` holds bound (or expired), as {panType} records ("mobile139"
    // in lower case, "Baidu" as the device spells it).
    static void addBoundDrives(FakeDevice& device, const PanEndpoints& pan);
    // "/pan/getFileInfo" of a library film on the 139 drive, as `pan` holds its account: unbound
    // MSG_PAN_NEED_LOGIN, expired INVALID_THIRD_PARTY_ACCESS, bound an address below
    // cloudFilmPath on the device (which serves nothing there).
    static void addCloudFilmAddresses(FakeDevice& device, const PanEndpoints& pan);
    static constexpr const char* cloudFilmPath = "/pan-film/";

private:
    struct Switches {
        std::mutex mutex;
        Json strategy;
        Json lastWrite;
        bool refuse = false;
    };
    std::shared_ptr<Switches> switches_ = std::make_shared<Switches>();
};
