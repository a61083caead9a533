/*
 * Exercises a worker's object store from opening to release: a DatabaseImpl is registered with a
 * folder, TaskOpt::init opens the store there, and a later worker attaches to the store that is
 * already open. A metadata file in the folder tells whether its contents fit the model; where that
 * check fails, the folder is deleted and made anew. A test has to register its DatabaseImpl before
 * calling init, because that is how the temporary folder reaches it. The tests at the end pin the
 * text of the error type and the ids in the model.
 */
#include "storage_test_support.h"

#include "nas_sdk/storage/database_impl.h"
#include "nas_sdk/storage/object_box_model.h"
#include "nas_sdk/storage/object_store.h"
#include "nas_sdk/storage/object_store_metadata.h"
#include "nas_sdk/storage/task_opt.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>
#include <string>

namespace {

using storage_test::await;
using storage_test::readBytes;
using storage_test::writeBytes;

class ObjectStoreTest : public storage_test::StorageTest {
protected:
    // Neither level of this path exists at the start of a test, so opening has to create the
    // parent folder as well.
    QString storeFolder() const { return path(QStringLiteral("documents/objectbox")); }

    // Makes the object store of the calling worker live in `folder`.
    static void useStoreFolder(const QString& folder)
    {
        // The registration goes to the current worker, so a new thread needs a WorkerContext of
        // its own before it calls this.
        WorkerContext::current().instances().put(std::make_shared<DatabaseImpl>(folder));
    }
};

TEST_F(ObjectStoreTest, InitOpensANewStoreInItsFolder)
{
    useStoreFolder(storeFolder());
    const auto initialized = await(TaskOpt::init());
    ASSERT_TRUE(initialized.ok()) << initialized.error().toString().toStdString();

    const auto store = TaskOpt::instance()->store();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->folder(), storeFolder());
    EXPECT_EQ(store->groupId(), DatabaseImpl::applicationGroupId);
    EXPECT_EQ(store->model(), getObjectBoxModel());
    // Init leaves metadata that matches the model, which is what lets a later opening accept the
    // folder as it is.
    EXPECT_TRUE(ObjectStoreMetadata::check(storeFolder(), getObjectBoxModel()).ok());
    EXPECT_TRUE(ObjectStore::isOpen(storeFolder()));
}

TEST_F(ObjectStoreTest, SecondInitInTheSameWorkerFails)
{
    useStoreFolder(storeFolder());
    ASSERT_TRUE(await(TaskOpt::init()).ok());
    // Kept to show that the refused second call leaves the first store in place.
    const auto store = TaskOpt::instance()->store();

    EXPECT_FALSE(await(TaskOpt::init()).ok());
    EXPECT_EQ(TaskOpt::instance()->store(), store);
}

TEST_F(ObjectStoreTest, EnsureInitializedGivesTheSameFutureToEveryCaller)
{
    const auto database = std::make_shared<DatabaseImpl>(storeFolder());
    const auto first = database->ensureInitialized();
    EXPECT_FALSE(first.isFinished()) << "the opening starts from the event loop";
    // Called while the first opening is still pending, so it has to join that one; the equal
    // results below show that it did.
    const auto second = database->ensureInitialized();
    const auto opened = await(first);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(await(second).value(), opened.value());
}

TEST_F(ObjectStoreTest, ServiceWorkerStartedLaterAttachesToTheOpenStore)
{
    useStoreFolder(storeFolder());
    ASSERT_TRUE(await(TaskOpt::init()).ok());
    const auto uiStore = TaskOpt::instance()->store();
    const QByteArray metadata = readBytes(ObjectStoreMetadata::filePath(storeFolder()));

    // Filled in by the service thread and compared only after wait has succeeded, so no lock is
    // needed. The pointer also keeps the store reachable here after the service worker has ended.
    std::shared_ptr<ObjectStore> serviceStore;
    bool serviceInitialized = false;
    const QString serviceFolder = storeFolder();
    std::unique_ptr<QThread> service(QThread::create([&] {
        // Lives on the service thread's stack, so the worker begins and ends in that thread.
        const WorkerContext serviceWorker(QStringLiteral("Upload"), false);
        useStoreFolder(serviceFolder);
        // A thread made by QThread::create runs the function without an event loop; await supplies
        // one for the duration of the call.
        serviceInitialized = await(TaskOpt::init()).ok();
        serviceStore = TaskOpt::instance()->store();
    }));
    service->start();
    // This blocks the test's thread without running its event loop, so the service worker must be
    // able to attach with no help from the first worker.
    ASSERT_TRUE(service->wait(QDeadlineTimer(std::chrono::seconds(30))));

    EXPECT_TRUE(serviceInitialized);
    EXPECT_EQ(serviceStore, uiStore) << "the same store, not a second opening";
    EXPECT_EQ(readBytes(ObjectStoreMetadata::filePath(storeFolder())), metadata);
}

TEST_F(ObjectStoreTest, StoreReleasedByEveryHolderIsOpenedAgain)
{
    auto first = ObjectStore::openOrAttach(storeFolder(), getObjectBoxModel(), DatabaseImpl::applicationGroupId);
    ASSERT_TRUE(first.ok());
    // A weak pointer watches the store without holding it. The result object is itself a holder,
    // so it is reset by hand; if the pointer then expires, nothing else kept the store alive.
    const std::weak_ptr<ObjectStore> released = first.value();
    first.value().reset();
    EXPECT_TRUE(released.expired());
    // Being open follows the holders: with the last one gone the folder counts as closed, while
    // its files stay for the next opening.
    EXPECT_FALSE(ObjectStore::isOpen(storeFolder()));

    auto second = ObjectStore::openOrAttach(storeFolder(), getObjectBoxModel(), DatabaseImpl::applicationGroupId);
    ASSERT_TRUE(second.ok()) << "an existing, valid store opens as it is";
}

// One way in which the store folder can be unusable at the start. The function runs before
// anything is opened, so it has to create the missing parent folders itself.
struct UnusableStoreCase {
    const char* name;
    // Spoils the store folder given.
    std::function<void(const QString&)> spoil;
};

void PrintTo(const UnusableStoreCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

ObjectBoxModel otherModel()
{
    // Changes a copy: the last property of the last entity is dropped while lastPropertyId stays
    // at 16. Metadata written from it is well formed but does not match the real model.
    ObjectBoxModel model = getObjectBoxModel();
    model.entities.back().properties.pop_back();
    return model;
}

void writeMetadata(const QString& folder, const QByteArray& content)
{
    // Needed first because writeBytes creates the file but no folders; mkpath also succeeds when
    // the folder is already there.
    QDir().mkpath(folder);
    writeBytes(ObjectStoreMetadata::filePath(folder), content);
}

class ObjectStoreRecreationTest : public ObjectStoreTest, public ::testing::WithParamInterface<UnusableStoreCase> {};

TEST_P(ObjectStoreRecreationTest, UnusableStoreIsDeletedAndCreatedAnew)
{
    GetParam().spoil(storeFolder());
    // A bystander outside the store folder, to show that the deletion stays within that folder.
    writeBytes(path(QStringLiteral("outside.txt")), "untouched");

    useStoreFolder(storeFolder());
    const auto initialized = await(TaskOpt::init());
    ASSERT_TRUE(initialized.ok()) << initialized.error().toString().toStdString();

    EXPECT_NE(TaskOpt::instance()->store(), nullptr);
    EXPECT_TRUE(ObjectStoreMetadata::check(storeFolder(), getObjectBoxModel()).ok());
    // Hidden entries are listed too, so that any leftover, such as the data.bin of the OtherModel
    // case, would make the lists differ.
    EXPECT_EQ(QDir(storeFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList {ObjectStoreMetadata::fileName}) << "a new, empty store";
    EXPECT_EQ(readBytes(path(QStringLiteral("outside.txt"))), "untouched");
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectStoreRecreationTest,
    ::testing::Values(
        UnusableStoreCase {"MetadataNotJson", [](const QString& folder) { writeMetadata(folder, "\x00\x01 corrupt"); }},
        UnusableStoreCase {"MetadataEmpty", [](const QString& folder) { writeMetadata(folder, ""); }},
        UnusableStoreCase {"MetadataList", [](const QString& folder) { writeMetadata(folder, "[1, 2]"); }},
        UnusableStoreCase {"UnknownFormat", [](const QString& folder) { writeMetadata(folder, R"({"format": 99})"); }},
        UnusableStoreCase {"OtherModel",
                           [](const QString& folder) {
                               // Here the metadata is intact and only describes another model, so
                               // the folder is given up for its schema and not for damage. The
                               // data file beside it has to disappear with the rest.
                               QDir().mkpath(folder);
                               ASSERT_TRUE(ObjectStoreMetadata::write(folder, otherModel(), DatabaseImpl::applicationGroupId).ok());
                               writeBytes(folder + QStringLiteral("/data.bin"), "old contents");
                           }},
        UnusableStoreCase {"MetadataIsAFolder",
                           [](const QString& folder) { QDir().mkpath(ObjectStoreMetadata::filePath(folder)); }},
        UnusableStoreCase {"FolderIsAFile",
                           [](const QString& folder) {
                               // Only the parent is created, since the store folder's own name
                               // must be taken by a plain file. Recreation thus has to remove a
                               // file as well as a folder tree.
                               QDir().mkpath(QFileInfo(folder).absolutePath());
                               writeBytes(folder, "a file where the folder belongs");
                           }}),
    [](const ::testing::TestParamInfo<UnusableStoreCase>& param) { return std::string(param.param.name); });

// One state of the store folder before metadata is written. The test creates the folder first, so
// the function only adds files to it.
struct MetadataWriteCase {
    const char* name;
    // What stands in the store folder before the write.
    std::function<void(const QString&)> before;
};

void PrintTo(const MetadataWriteCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ObjectStoreMetadataWriteTest : public ObjectStoreTest, public ::testing::WithParamInterface<MetadataWriteCase> {};

TEST_P(ObjectStoreMetadataWriteTest, WritesTheWholeFileAndLeavesNothingBeside)
{
    QDir().mkpath(storeFolder());
    GetParam().before(storeFolder());
    ASSERT_TRUE(ObjectStoreMetadata::write(storeFolder(), getObjectBoxModel(), DatabaseImpl::applicationGroupId).ok());
    EXPECT_TRUE(ObjectStoreMetadata::check(storeFolder(), getObjectBoxModel()).ok());
    // The exact listing also shows that no .part file remains, neither one from an earlier crash
    // nor one made by this write.
    EXPECT_EQ(QDir(storeFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList {ObjectStoreMetadata::fileName});
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectStoreMetadataWriteTest,
    ::testing::Values(
        MetadataWriteCase {"IntoAnEmptyFolder", [](const QString&) {}},
        MetadataWriteCase {"OverAnOldFile", [](const QString& folder) { writeBytes(ObjectStoreMetadata::filePath(folder), "old"); }},
        MetadataWriteCase {"OverAPartLeftByACrash",
                           [](const QString& folder) { writeBytes(ObjectStoreMetadata::filePath(folder) + QStringLiteral(".part"), "{\"for"); }}),
    [](const ::testing::TestParamInfo<MetadataWriteCase>& param) { return std::string(param.param.name); });

TEST_F(ObjectStoreTest, MetadataWriteIntoAMissingFolderFailsAndLeavesNoFile)
{
    // The write does not create the folder, so a caller has to do that beforehand, as the tests
    // above do with mkpath.
    EXPECT_FALSE(ObjectStoreMetadata::write(storeFolder(), getObjectBoxModel(), DatabaseImpl::applicationGroupId).ok());
    EXPECT_FALSE(QFileInfo::exists(storeFolder()));
}

TEST_F(ObjectStoreTest, LinkedFolderIsRemovedWithoutTouchingItsTarget)
{
    const QString target = path(QStringLiteral("elsewhere"));
    // The corrupt metadata behind the link is what makes the store unusable and so brings on the
    // deletion.
    writeMetadata(target, "corrupt");
    // A link can only be created in a folder that exists.
    QDir().mkpath(QFileInfo(storeFolder()).absolutePath());
    ASSERT_TRUE(QFile::link(target, storeFolder()));

    useStoreFolder(storeFolder());
    ASSERT_TRUE(await(TaskOpt::init()).ok());
    // A real folder has taken the place of the link. A deletion that followed the link would have
    // removed the target's metadata, which the next check still finds.
    EXPECT_FALSE(QFileInfo(storeFolder()).isSymLink());
    EXPECT_EQ(readBytes(ObjectStoreMetadata::filePath(target)), "corrupt");
}

TEST_F(ObjectStoreTest, OpeningFailsWithoutAFolderToDelete)
{
    writeBytes(path(QStringLiteral("plain-file")), "not a folder");
    // With a plain file as the parent there is no old folder to delete and no way to make a new
    // one, so the recreation that helps in the cases above cannot help here.
    useStoreFolder(path(QStringLiteral("plain-file/objectbox")));

    const auto initialized = await(TaskOpt::init());
    ASSERT_FALSE(initialized.ok());
    // The expected text says that initialising the database failed.
    EXPECT_EQ(initialized.error().message(), QStringLiteral("数据库初始化失败"));
    EXPECT_FALSE(initialized.error().stackTrace().has_value());
    EXPECT_EQ(TaskOpt::instance()->store(), nullptr);
}

TEST(DatabaseException, TextNamesMessageErrorAndStackWhenPresent)
{
    // Without a stack trace the text ends after the error, with no empty Stack line.
    EXPECT_EQ(DatabaseException(QStringLiteral("m"), QStringLiteral("e")).toString(),
              QStringLiteral("DatabaseException : m\nError: e"));
    EXPECT_EQ(DatabaseException(QStringLiteral("m"), QStringLiteral("e"), QStringLiteral("#0 main")).toString(),
              QStringLiteral("DatabaseException : m\nError: e\nStack: #0 main"));
}

TEST(ObjectBoxModel, DeclaresBothEntitiesWithTheirIds)
{
    const auto& model = getObjectBoxModel();
    ASSERT_EQ(model.entities.size(), 2U);
    EXPECT_EQ(model.entities[0].name, QStringLiteral("TmpTaskModel"));
    EXPECT_EQ(model.entities[0].id, 5);
    EXPECT_EQ(model.entities[0].lastPropertyId, 12);
    EXPECT_EQ(model.entities[1].name, QStringLiteral("UpTaskModel"));
    EXPECT_EQ(model.entities[1].id, 6);
    EXPECT_EQ(model.entities[1].lastPropertyId, 16);
    // The 11 is a position in the list counted from 0, not a property id, so inserting a property
    // ahead of this one breaks the check.
    EXPECT_EQ(model.entities[1].properties[11].name, QStringLiteral("duplicationOp"));
    EXPECT_EQ(model.entities[1].properties[11].type, ObjectBoxPropertyType::String);
    for (const auto& entity : model.entities) {
        // The id property has to come first in each entity, because the flag is looked up at the
        // front of the list.
        EXPECT_EQ(entity.properties.front().name, QStringLiteral("id"));
        EXPECT_EQ(entity.properties.front().flags, 1);
        EXPECT_EQ(entity.properties.back().flags, 0);
    }
    // The last ids are not the maxima of what is declared: the highest entity id here is 6.
    // ObjectBox does not hand out an id twice, so a new entity goes above 9 and does not take 7.
    EXPECT_EQ(model.lastEntityId, 9);
    EXPECT_EQ(model.lastIndexId, 7);
    EXPECT_EQ(model.lastRelationId, 0);
}

} // namespace
