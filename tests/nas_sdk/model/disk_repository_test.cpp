// The disk repository: the disk groups and size texts the pages show, and what a failed list
// leaves of them.
#include "tests/support/network_test_support.h"

#include "nas_sdk/model/disk_repository.h"

#include <QSignalSpy>

#include <memory>
#include <ostream>
#include <utility>

namespace {

using namespace network_test;

// The model text has a default because only the reload test tells two disks apart by it.
Json disk(int slot, const char* serial, const char* datatype, const char* model = "WD40EFRX")
{
    return Json {{"slot", slot}, {"serial", serial}, {"model", model}, {"rotation", 5400}, {"datatype", datatype},
        {"status", 0}};
}

// A disk list with sizes in MB.
Json diskList(Json valid, Json fresh, qint64 sizeMb, qint64 freeMb, qint64 usedMb, Json raidType = "DFS")
{
    // The three figures are passed on independently and need not add up, which lets a case combine
    // a huge size with a free space of -1.
    return Json {{"validDiskL", std::move(valid)}, {"newDiskL", std::move(fresh)}, {"raidType", std::move(raidType)},
        {"disksize_mbytes", sizeMb}, {"diskfree_mbytes", freeMb}, {"used_mbytes", usedMb}};
}

// Two disks in bays 1 and 2, mirrored, 4 TB of which 1 TB is free.
Json mirroredPair()
{
    // 4194304 MB divided by 1024 twice is 4 TB. In the same way 1048576 MB is 1 TB and 3145728 MB
    // is 3 TB.
    return diskList(Json::array({disk(1, "S1", "internal"), disk(2, "S2", "internal")}), Json::array(), 4194304,
        1048576, 3145728, "RAID1");
}

QStringList serials(const QList<SdkDiskInfo>& disks)
{
    // Tests compare serials rather than the disks themselves, since two disks in the same bay
    // count as equal and a swapped disk would go unnoticed.
    QStringList list;
    for (const SdkDiskInfo& one : disks) {
        list.append(one.serial());
    }
    return list;
}

// Gathers the four texts so that one comparison covers them and a failure shows them side by side.
struct Figures {
    QString size;
    QString free;
    QString used;
    QString occupied;

    friend bool operator==(const Figures&, const Figures&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it for failure messages. It must
// stay in the namespace of Figures.
void PrintTo(const Figures& figures, std::ostream* out)
{
    *out << figures.size.toStdString() << " / " << figures.free.toStdString() << " / " << figures.used.toStdString()
         << " / " << figures.occupied.toStdString();
}

Figures figuresOf(const DiskRepository& disks)
{
    return Figures {disks.diskSize(), disks.diskFree(), disks.diskUsed(), disks.diskOccupied()};
}

class DiskRepositoryTest : public NetworkTest {
protected:
    // Every disk-list request is answered with `answer` from now on.
    void answerWith(DeviceAnswer answer)
    {
        // The handler owns the answer and returns a copy for each request, so it can serve
        // repeated reloads. Tests call this again to change the answer, relying on the newer route
        // to win over the earlier one for the same path.
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/disk/getDiskList"),
            [answer = std::move(answer)](const DeviceRequest&) { return answer; }, RouteOptions {RouteAccess::open});
    }

    // A repository whose first load, of `data`, has completed.
    std::unique_ptr<DiskRepository> loadedRepository(Json data)
    {
        // The route has to be in place first, because constructing the repository already starts a
        // load. The callers pass at least one valid disk, so the first answer changes the
        // initially empty list and there is a signal to wait for.
        answerWith(DeviceEnvelope::success(std::move(data)));
        auto disks = std::make_unique<DiskRepository>();
        QSignalSpy loaded(disks.get(), &DiskRepository::validDiskListChanged);
        // The answer arrives through the event loop, so a spy attached after construction still
        // catches the signal. EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(loaded.wait());
        return disks;
    }

    static void reload(DiskRepository& disks)
    {
        auto task = disks.getDiskList();
        await(std::move(task));
    }
};

TEST_F(DiskRepositoryTest, ANewRepositoryLoadsAtOnce)
{
    answerWith(DeviceEnvelope::success(mirroredPair()));
    DiskRepository disks;
    QSignalSpy loaded(&disks, &DiskRepository::validDiskListChanged);

    // The event loop has not run since construction, so these are the values a page sees before
    // the first answer. The figures are then a bare "0" without a unit, while a loaded zero reads
    // "0MB".
    EXPECT_TRUE(disks.validDiskList().isEmpty());
    EXPECT_TRUE(disks.slotDiskList().isEmpty());
    EXPECT_TRUE(disks.excludeExternalDiskList().isEmpty());
    EXPECT_TRUE(disks.newDiskList().isEmpty());
    EXPECT_EQ(disks.raidType(), QStringLiteral("DFS"));
    EXPECT_FALSE(disks.isRaidModel());
    EXPECT_EQ(figuresOf(disks), (Figures {"0", "0", "0", "0"}));

    ASSERT_TRUE(loaded.wait());
    EXPECT_EQ(serials(disks.validDiskList()), (QStringList {"S1", "S2"}));
    EXPECT_TRUE(disks.isRaidModel());
    EXPECT_EQ(figuresOf(disks), (Figures {"4.00TB", "1.00TB", "3.00TB", "3.00TB"}));
    // Exactly one request shows that construction alone triggers the load and does not repeat it.
    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().method, "GET");
    EXPECT_EQ(received.front().path, "/orvanas/disk/getDiskList");
}

struct FiguresCase {
    const char* name;
    Json data;
    Figures figures;
};

TEST_F(DiskRepositoryTest, SizesAsReadableTexts)
{
    // One repository serves all the cases, so each answer must overwrite the figures of the case
    // before it.
    const auto disks = loadedRepository(mirroredPair());
    // Below 1024 MB the text is a whole number of MB, from 1024 MB it is GB and from 1048576 MB it
    // is TB, both with two decimals. Occupied is size minus free, not the used figure: 1536000 -
    // 1048576 = 487424 MB, which is 476.00GB. Missing sizes read as -1, so occupied becomes -1 -
    // (-1) = 0. In the last case the largest 64-bit size minus -1 must not wrap to a negative
    // number; 2^63 MB is 8796093022208 TB.
    const FiguresCase cases[] = {
        {"megabytes", diskList(Json::array(), Json::array(), 512, 100, 412), {"512MB", "100MB", "412MB", "412MB"}},
        {"just below a gigabyte", diskList(Json::array(), Json::array(), 1023, 0, 1023),
            {"1023MB", "0MB", "1023MB", "1023MB"}},
        {"gigabytes", diskList(Json::array(), Json::array(), 1024, 512, 512), {"1.00GB", "512MB", "512MB", "512MB"}},
        {"two decimals", diskList(Json::array(), Json::array(), 1536, 1000, 536), {"1.50GB", "1000MB", "536MB", "536MB"}},
        {"terabytes", diskList(Json::array(), Json::array(), 1536000, 1048576, 487424),
            {"1.46TB", "1.00TB", "476.00GB", "476.00GB"}},
        {"sizes as texts", Json {{"disksize_mbytes", "2048"}, {"diskfree_mbytes", "1024"}, {"used_mbytes", "1024"}},
            {"2.00GB", "1.00GB", "1.00GB", "1.00GB"}},
        {"an answer without sizes", Json::object(), {"-1MB", "-1MB", "-1MB", "0MB"}},
        {"sizes beyond any disk", diskList(Json::array(), Json::array(), 9223372036854775807LL, -1, 0),
            {"8796093022208.00TB", "-1MB", "0MB", "8796093022208.00TB"}},
    };
    for (const FiguresCase& figures : cases) {
        SCOPED_TRACE(figures.name);
        answerWith(DeviceEnvelope::success(figures.data));

        reload(*disks);

        EXPECT_EQ(figuresOf(*disks), figures.figures);
    }
}

TEST_F(DiskRepositoryTest, DisksSplitIntoTheGroupsThePagesShow)
{
    // X1 carries both marks of an outside disk, bay -1 and the type "external". It stays in the
    // valid list but in neither of the two narrower ones, and N3 shows up only among the new
    // disks.
    const auto disks = loadedRepository(diskList(Json::array({disk(1, "S1", "internal"), disk(-1, "X1", "external")}),
        Json::array({disk(3, "N3", "internal")}), 2048, 1024, 1024, "DFS"));

    EXPECT_EQ(serials(disks->validDiskList()), (QStringList {"S1", "X1"}));
    EXPECT_EQ(serials(disks->slotDiskList()), (QStringList {"S1"}));
    EXPECT_EQ(serials(disks->excludeExternalDiskList()), (QStringList {"S1"}));
    EXPECT_EQ(serials(disks->newDiskList()), (QStringList {"N3"}));
    EXPECT_EQ(disks->raidType(), QStringLiteral("DFS"));
}

TEST_F(DiskRepositoryTest, AnEmptyValidListKeepsTheBaysAndInternalDisks)
{
    const auto disks = loadedRepository(mirroredPair());
    // Created after the first load, so it counts only what the reload signals.
    QSignalSpy slotChanges(disks.get(), &DiskRepository::slotDiskListChanged);
    answerWith(DeviceEnvelope::success(diskList(Json::array(), Json::array({disk(4, "N4", "internal")}), 1024, 1024, 0)));

    reload(*disks);

    // The valid list, the new disks and the figures follow the answer even when no valid disk is
    // left. The bay and internal lists are derived from valid disks and keep their last content,
    // so no signal is sent for the bays.
    EXPECT_TRUE(disks->validDiskList().isEmpty());
    EXPECT_EQ(serials(disks->slotDiskList()), (QStringList {"S1", "S2"}));
    EXPECT_EQ(serials(disks->excludeExternalDiskList()), (QStringList {"S1", "S2"}));
    EXPECT_EQ(serials(disks->newDiskList()), (QStringList {"N4"}));
    EXPECT_EQ(figuresOf(*disks), (Figures {"1.00GB", "1.00GB", "0MB", "0MB"}));
    EXPECT_EQ(slotChanges.count(), 0);
}

// Disks compare by bay, yet a reload must show a disk's new details and tell the pages.
TEST_F(DiskRepositoryTest, AReloadReplacesDisksOfTheSameBays)
{
    // Both answers put a disk in bay 1, so the old and new lists compare equal by bay. A setter
    // that skips equal values would keep "OLD" and "S1" and stay silent.
    const auto disks = loadedRepository(diskList(Json::array({disk(1, "S1", "internal", "OLD")}), Json::array(), 1, 1, 0));
    QSignalSpy validChanges(disks.get(), &DiskRepository::validDiskListChanged);
    QSignalSpy slotChanges(disks.get(), &DiskRepository::slotDiskListChanged);
    answerWith(DeviceEnvelope::success(diskList(Json::array({disk(1, "S9", "internal", "NEW")}), Json::array(), 1, 1, 0)));

    reload(*disks);

    ASSERT_EQ(disks->validDiskList().size(), 1);
    EXPECT_EQ(disks->validDiskList().front().model(), QStringLiteral("NEW"));
    EXPECT_EQ(serials(disks->slotDiskList()), (QStringList {"S9"}));
    // One reload must give one signal per list, neither none nor a clear followed by a refill.
    EXPECT_EQ(validChanges.count(), 1);
    EXPECT_EQ(slotChanges.count(), 1);
}

TEST_F(DiskRepositoryTest, AFailedListKeepsWhatIsShown)
{
    const auto disks = loadedRepository(mirroredPair());
    QSignalSpy validChanges(disks.get(), &DiskRepository::validDiskListChanged);
    QSignalSpy sizeChanges(disks.get(), &DiskRepository::diskSizeChanged);
    // The first failure is reported in the answer's body with the default status, the second also
    // by HTTP status 500. Neither may touch the lists, the mirror flag or the figures.
    const DeviceAnswer failures[] = {
        DeviceEnvelope::failure("MSG_INTERNAL_ERR"),
        DeviceEnvelope::failure("MSG_INTERNAL_ERR", 500),
    };
    for (const DeviceAnswer& failure : failures) {
        SCOPED_TRACE(failure.body);
        answerWith(failure);

        reload(*disks);

        EXPECT_EQ(serials(disks->validDiskList()), (QStringList {"S1", "S2"}));
        EXPECT_EQ(serials(disks->slotDiskList()), (QStringList {"S1", "S2"}));
        EXPECT_EQ(serials(disks->excludeExternalDiskList()), (QStringList {"S1", "S2"}));
        EXPECT_TRUE(disks->isRaidModel());
        EXPECT_EQ(figuresOf(*disks), (Figures {"4.00TB", "1.00TB", "3.00TB", "3.00TB"}));
    }
    // A third kind of failure: the answer is a page of HTML instead of the expected JSON. It comes
    // last because it is set for any path.
    device.misbehave(PathPattern::any(), Misbehaviour::htmlPage());
    reload(*disks);
    EXPECT_EQ(figuresOf(*disks), (Figures {"4.00TB", "1.00TB", "3.00TB", "3.00TB"}));
    // The spies were attached before the failures, so these counts cover all three failed reloads.
    EXPECT_EQ(validChanges.count(), 0);
    EXPECT_EQ(sizeChanges.count(), 0);
}

TEST_F(DiskRepositoryTest, OnlyRaid1IsAMirroredModel)
{
    const auto disks = loadedRepository(mirroredPair());
    const struct {
        // Held as Json rather than text so that a case can send null.
        Json raidType;
        bool mirrored;
    } cases[] = {{"RAID1", true}, {"raid1", false}, {"DFS", false}, {nullptr, false}};
    // The match is exact and case-sensitive: "raid1" is not mirrored. The cases alternate between
    // on and off first, so the flag has to follow each answer and cannot just keep its start
    // value.
    for (const auto& raid : cases) {
        SCOPED_TRACE(raid.raidType.dump());
        Json data = mirroredPair();
        data["raidType"] = raid.raidType;
        answerWith(DeviceEnvelope::success(data));

        reload(*disks);

        EXPECT_EQ(disks->isRaidModel(), raid.mirrored);
    }
    // The state left by the last case, where a null type reads as an empty text and not as the
    // initial "DFS".
    EXPECT_EQ(disks->raidType(), QString());
}

} // namespace
