/*
 * Handles the requests that change the served folder, along with entry details and counts. A
 * handler parses its body first, then locks the storage, advances it and checks the paths, so a
 * malformed request never touches the storage. Creating a folder and renaming happen at once.
 * Copying, moving, deleting and unzipping are checked up front and handed to the task book as
 * steps, with the task id as the answer. Work that alters the disk ends with storage.changed().
 */
#include "tests/support/fake_device/file_operation_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/file_entry_json.h"
#include "tests/support/fake_device/local_entries.h"
#include "tests/support/fake_device/request_fields.h"
#include "tests/support/fake_device/zip_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <memory>

namespace {

using Json = nlohmann::ordered_json;
using namespace RequestFields;

enum class Transfer { copy, move };

// What a request names on the device, or the answer that refuses it.
struct Lookup {
    std::optional<ResolvedPath> path;
    std::optional<DeviceAnswer> refusal;
};

// Exactly one member of the result is set. Pass mustExist as false for a path that is about to be
// created; it still has to resolve inside the served folder.
Lookup lookUp(DeviceStorage& storage, const QString& devicePath, bool mustExist)
{
    auto resolved = storage.folder().resolve(devicePath.toStdString());
    if (!resolved.has_value()) {
        return {std::nullopt, DeviceEnvelope::failure(DeviceCodes::permissionError)};
    }
    if (mustExist && !QFileInfo::exists(resolved->localPath)) {
        return {std::nullopt, DeviceEnvelope::failure(DeviceCodes::notFound)};
    }
    return {std::move(resolved), std::nullopt};
}

// Accepts a single path component only. A slash or ".." would let a new name point into another
// folder, and a zero character would end the name early in file system calls.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

DeviceAnswer makeFolder(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto path = body ? text(*body, "path") : std::nullopt;
    if (!path.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    // Tested before the paths, so a device that refuses writes gives this answer whatever the path
    // is.
    if (storage.writesRefused()) {
        return DeviceEnvelope::failure(DeviceCodes::diskWriteDisable);
    }
    auto lookup = lookUp(storage, *path, false);
    if (lookup.refusal) {
        return std::move(*lookup.refusal);
    }
    const ResolvedPath& target = *lookup.path;
    if (target.devicePath == QLatin1String("/") || QFileInfo::exists(target.localPath)) {
        return DeviceEnvelope::failure(DeviceCodes::alreadyExist);
    }
    // mkdir creates one level only, so "/A/B" is answered with notFound while "/A" is missing.
    if (!QFileInfo(QFileInfo(target.localPath).path()).isDir()) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    // The name is checked before mkdir runs, so a bad name creates nothing. A failing mkdir gives
    // the same code.
    if (!isPlainName(nameOf(target.devicePath)) || !QDir().mkdir(target.localPath)) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    storage.changed();
    return DeviceEnvelope::success(Json::object());
}

// Renames within the same parent folder; moving elsewhere is the work of transfer.
DeviceAnswer rename(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto path = body ? text(*body, "path") : std::nullopt;
    const auto newName = body ? text(*body, "new_name") : std::nullopt;
    if (!path.has_value() || !newName.has_value() || !isPlainName(*newName)) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    if (storage.writesRefused()) {
        return DeviceEnvelope::failure(DeviceCodes::diskWriteDisable);
    }
    auto lookup = lookUp(storage, *path, true);
    if (lookup.refusal) {
        return std::move(*lookup.refusal);
    }
    // Neither the device's root nor the root of a disk can be renamed.
    if (lookup.path->devicePath == QLatin1String("/") || lookup.path->diskPath == QLatin1String("/")) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    const QString target = QFileInfo(lookup.path->localPath).path() + QLatin1Char('/') + *newName;
    // This also catches a new name equal to the present one, which is answered with alreadyExist.
    if (QFileInfo::exists(target)) {
        return DeviceEnvelope::failure(DeviceCodes::alreadyExist);
    }
    if (!QDir().rename(lookup.path->localPath, target)) {
        return DeviceEnvelope::failure(DeviceCodes::internalError);
    }
    storage.changed();
    return DeviceEnvelope::success(Json::object());
}

// The answer of a step whose source vanished between the check of the request and the run of the
// step.
std::optional<std::string> missing()
{
    return std::string("The source no longer exists");
}

// A copy or move of device paths into a device folder, as a task.
DeviceAnswer startTransfer(DeviceStorage& storage, Transfer kind, const QString& targetFolder, const QStringList& paths,
    const std::optional<QString>& operation, const FileOperationEndpoints::SourceLookup& sourceOf = {})
{
    // The callers hold the storage lock and have advanced the storage. Sources are checked in a
    // first pass and steps are built in a second, so one bad path refuses the request before any
    // task exists.
    if (storage.writesRefused()) {
        return DeviceEnvelope::failure(DeviceCodes::diskWriteDisable);
    }
    // A missing operation is allowed here; it only matters once a name clashes.
    if (operation.has_value() && *operation != QLatin1String("SKIP") && *operation != QLatin1String("OVERRIDE")
        && *operation != QLatin1String("DUPLICATE")) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    auto target = lookUp(storage, targetFolder, true);
    if (target.refusal) {
        return std::move(*target.refusal);
    }
    if (!QFileInfo(target.path->localPath).isDir()) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    const QString into = target.path->localPath;
    std::vector<ResolvedPath> sources;
    int clashes = 0;
    for (const QString& path : paths) {
        // A given sourceOf replaces the normal lookup, for paths that are not plain device paths.
        // It returns only a path or nothing, so the two refusals that lookUp would have made are
        // built below.
        Lookup source = sourceOf ? Lookup {sourceOf(path), std::nullopt} : lookUp(storage, path, true);
        if (sourceOf && !source.path.has_value()) {
            source.refusal = DeviceEnvelope::failure(DeviceCodes::permissionError);
        } else if (sourceOf && !QFileInfo::exists(source.path->localPath)) {
            source.refusal = DeviceEnvelope::failure(DeviceCodes::notFound);
        }
        if (source.refusal) {
            return std::move(*source.refusal);
        }
        const QString local = source.path->localPath;
        // Refuses the root, a target inside the source, and a source already lying in the target.
        // Copying "/A" into "/A/B" would make the tree contain itself, and "/A/x" into "/A" would
        // go nowhere.
        if (source.path->devicePath == QLatin1String("/") || LocalEntries::isSameOrBelow(into, local)
            || QFileInfo(local).path() == into) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        clashes += QFileInfo::exists(into + QLatin1Char('/') + QFileInfo(local).fileName()) ? 1 : 0;
        sources.push_back(std::move(*source.path));
    }
    // Reached with no paths at all, for instance when handleWithExclude finds every entry
    // excluded.
    if (sources.empty()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    // Nothing is started yet. With 3 sources of which 2 names are taken, the answer carries an
    // empty task id and duplication_num 2, and the client has to send the request again with an
    // operation.
    if (clashes > 0 && !operation.has_value()) {
        return failureWith(DeviceCodes::needConfirm, Json {{"task_id", ""}, {"duplication_num", clashes}});
    }
    std::vector<DeviceTaskBook::Step> steps;
    std::vector<std::string> names;
    for (const ResolvedPath& source : sources) {
        const QString name = QFileInfo(source.localPath).fileName();
        const bool clash = QFileInfo::exists(into + QLatin1Char('/') + name);
        // A skipped source adds neither a name nor a step. Comparing an optional that holds
        // nothing gives false, so no separate check is needed.
        if (clash && operation == QStringLiteral("SKIP")) {
            continue;
        }
        names.push_back(source.devicePath.toStdString());
        // Only OVERRIDE on a taken name replaces. DUPLICATE, and names that were free, go through
        // freeNameIn.
        const bool replace = clash && operation == QStringLiteral("OVERRIDE");
        const QString from = source.localPath;
        // Paths and flags are captured by value because these locals are gone when the step runs
        // later. The storage is held by reference and must outlive its tasks.
        auto work = [&storage, kind, from, into, name, replace]() -> std::optional<std::string> {
            if (!QFileInfo::exists(from)) {
                return missing();
            }
            QString to = into + QLatin1Char('/') + name;
            if (replace) {
                LocalEntries::removeTree(to);
            } else {
                // The free name is chosen when the step runs, not when it is planned. Two sources
                // called "a.txt" from different folders are no clash above, but the second must
                // see the file that the first has written.
                to = LocalEntries::freeNameIn(into, name);
            }
            const bool done = kind == Transfer::copy ? LocalEntries::copyTree(from, to) : LocalEntries::moveTree(from, to);
            // Called whether or not the transfer worked, since a failed one may already have
            // altered the target folder.
            storage.changed();
            return done ? std::nullopt : std::optional<std::string>("The entry could not be written");
        };
        // The size is measured now, while the source is known to exist.
        steps.push_back(DeviceTaskBook::Step {std::move(work), LocalEntries::sizeOf(source.localPath)});
    }
    const auto id = storage.tasks().start(kind == Transfer::copy ? DeviceTaskBook::copying() : DeviceTaskBook::moving(),
        std::move(names), std::move(steps), storage.clock().nowMs());
    return DeviceEnvelope::success(Json {{"task_id", id}, {"duplication_num", 0}});
}

// Deleting device paths, as a task: into the recycle bin, or gone for entries of a USB disk.
DeviceAnswer startRemoval(DeviceStorage& storage, const QStringList& paths)
{
    // As in startTransfer, each path is checked before the first step is made, and the caller must
    // hold the storage lock.
    std::vector<ResolvedPath> sources;
    for (const QString& path : paths) {
        auto source = lookUp(storage, path, true);
        if (source.refusal) {
            return std::move(*source.refusal);
        }
        // The device's root and a disk's root cannot be deleted, only what lies below them.
        if (source.path->devicePath == QLatin1String("/") || source.path->diskPath == QLatin1String("/")) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        sources.push_back(std::move(*source.path));
    }
    std::vector<DeviceTaskBook::Step> steps;
    std::vector<std::string> names;
    for (const ResolvedPath& source : sources) {
        names.push_back(source.devicePath.toStdString());
        auto work = [&storage, source]() -> std::optional<std::string> {
            // exists() follows links, so it is false for a link whose target is gone. The second
            // test keeps such a link deletable, for instance after an earlier step removed its
            // target.
            if (!QFileInfo::exists(source.localPath) && !QFileInfo(source.localPath).isSymLink()) {
                return missing();
            }
            bool done = false;
            // An empty mount means the device's own space: the entry goes to the bin with its
            // device path and the time. Entries of a mounted disk are removed for good.
            if (source.mount.isEmpty()) {
                done = storage.bin().take(source.localPath, source.devicePath, storage.timeText()).has_value();
            } else {
                done = LocalEntries::removeTree(source.localPath);
            }
            storage.changed();
            return done ? std::nullopt : std::optional<std::string>("The entry could not be deleted");
        };
        // Removal steps carry size 0, unlike transfers, which carry the size of their source.
        steps.push_back(DeviceTaskBook::Step {std::move(work), 0});
    }
    const auto id = storage.tasks().start(DeviceTaskBook::deleting(), std::move(names), std::move(steps), storage.clock().nowMs());
    return DeviceEnvelope::success(Json {{"task_id", id}, {"duplication_num", 0}});
}

// Reads the body shared by copy and move. An empty sourceOf, the default, means that the paths are
// looked up as device paths.
DeviceAnswer transfer(FakeDevice& device, const DeviceRequest& request, Transfer kind,
    const FileOperationEndpoints::SourceLookup& sourceOf = {})
{
    const auto body = objectBody(request.request);
    const auto target = body ? text(*body, "dst_dir") : std::nullopt;
    const auto paths = body ? texts(*body, "pathL") : std::nullopt;
    if (!target.has_value() || !paths.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    // The body can be dereferenced here, because target and paths are only set when there was one.
    return startTransfer(storage, kind, *target, *paths, text(*body, "duplication_op"), sourceOf);
}

DeviceAnswer removeEntries(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto paths = body ? texts(*body, "pathL") : std::nullopt;
    // An empty list is refused here because startRemoval would accept it and start a task without
    // steps.
    if (!paths.has_value() || paths->isEmpty()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    return startRemoval(storage, *paths);
}

// The device paths of the entries of `folder` whose names are not in `excluded`.
std::optional<QStringList> entriesBut(DeviceStorage& storage, const ResolvedPath& folder, const QStringList& excluded)
{
    // No value means that the path is not a folder; a folder with everything excluded gives an
    // empty list instead.
    if (!QFileInfo(folder.localPath).isDir()) {
        return std::nullopt;
    }
    QStringList paths;
    // Uses the same entries as the folder listing, so files the listing leaves out are not picked
    // up here either. With a, b and c in the folder and b excluded, the paths of a and c remain.
    for (const Json& entry : storage.entriesOf(folder)) {
        if (!excluded.contains(QString::fromStdString(entry.value("file_name", std::string())))) {
            paths.append(QString::fromStdString(entry.value("absolute_path", std::string())));
        }
    }
    return paths;
}

// Applies "del", "copy" or "mv" to a folder's entries apart from the excluded names. The lock is
// taken once here and covers both the choice of the entries and the start of the task.
DeviceAnswer handleWithExclude(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto action = body ? text(*body, "action") : std::nullopt;
    const auto dir = body ? text(*body, "dir") : std::nullopt;
    const auto excluded = body ? texts(*body, "excludeL") : std::nullopt;
    if (!action.has_value() || !dir.has_value() || !excluded.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    auto folder = lookUp(storage, *dir, true);
    if (folder.refusal) {
        return std::move(*folder.refusal);
    }
    const auto paths = entriesBut(storage, *folder.path, *excluded);
    if (!paths.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    // Handled before the target is read, because a deletion needs no "dst_dir".
    if (*action == QLatin1String("del")) {
        return startRemoval(storage, *paths);
    }
    const auto target = text(*body, "dst_dir");
    // Refuses an unknown action as well as a missing target, so the choice below is between "copy"
    // and "mv" only.
    if (!target.has_value() || (*action != QLatin1String("copy") && *action != QLatin1String("mv"))) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    return startTransfer(storage, *action == QLatin1String("copy") ? Transfer::copy : Transfer::move, *target, *paths,
        text(*body, "duplication_op"));
}

DeviceAnswer countWithExclude(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto dir = body ? text(*body, "dir") : std::nullopt;
    const auto excluded = body ? texts(*body, "excludeL") : std::nullopt;
    if (!dir.has_value() || !excluded.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    // Answered without the storage lock, since the count comes from the made-up folder alone.
    if (const SyntheticFolder* big = device.bigFolder(); big != nullptr && *dir == big->path()) {
        // The made-up folder: its entries less the excluded names that are among them.
        std::int64_t count = big->count();
        // The set drops repeated names, so each one is subtracted once. Out of 1000 entries,
        // excluding one existing name twice and one unknown name leaves 999.
        for (const QString& name : QSet<QString>(excluded->cbegin(), excluded->cend())) {
            count -= big->indexOf(big->path() + QLatin1Char('/') + name).has_value() ? 1 : 0;
        }
        return DeviceEnvelope::success(Json {{"count", count}});
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    auto folder = lookUp(storage, *dir, true);
    if (folder.refusal) {
        return std::move(*folder.refusal);
    }
    // Counts with the same helper that handleWithExclude acts on, so for a real folder both agree
    // on what is included.
    const auto paths = entriesBut(storage, *folder.path, *excluded);
    if (!paths.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    return DeviceEnvelope::success(Json {{"count", static_cast<std::int64_t>(paths->size())}});
}

// Starts from the entry that a listing would build and adds what is too costly for each line of a
// page: a folder's total size and a picture's dimensions.
DeviceAnswer fileInfo(FakeDevice& device, const DeviceRequest& request)
{
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    auto lookup = lookUp(storage, QString::fromUtf8(request.pathRest.data(), static_cast<qsizetype>(request.pathRest.size())), true);
    if (lookup.refusal) {
        return std::move(*lookup.refusal);
    }
    const QFileInfo info(lookup.path->localPath);
    Json entry = FileEntryJson::make(info, lookup.path->devicePath, storage.uname());
    // make knows nothing of mounts, so the flag and the path on the disk itself are put right
    // here.
    if (!lookup.path->mount.isEmpty()) {
        entry["is_usb"] = true;
        entry["file_path"] = lookup.path->diskPath.toStdString();
    }
    if (info.isDir()) {
        entry["file_size"] = LocalEntries::sizeOf(info.filePath());
    } else if (entry.value("file_type", std::string()) == "PIC") {
        const QSize size = QImageReader(info.filePath()).size();
        // The reader gives an invalid size when it cannot tell the dimensions; width and height
        // are then left out rather than sent as wrong numbers.
        if (size.isValid()) {
            entry["width"] = size.width();
            entry["height"] = size.height();
        }
    }
    return DeviceEnvelope::success(std::move(entry));
}

// Checks the archive and password while the request waits, then extracts as a task with a single
// step. The password is optional and is handed on as it is when absent.
DeviceAnswer unzip(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto path = body ? text(*body, "path") : std::nullopt;
    const auto target = body ? text(*body, "dst_dir") : std::nullopt;
    const auto password = body ? text(*body, "passwd") : std::nullopt;
    if (!path.has_value() || !target.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    if (storage.writesRefused()) {
        return DeviceEnvelope::failure(DeviceCodes::diskWriteDisable);
    }
    auto archive = lookUp(storage, *path, true);
    if (archive.refusal) {
        return std::move(*archive.refusal);
    }
    // The target folder may be missing, since the step creates it, but its parent must be there:
    // "/A/out" needs "/A".
    auto into = lookUp(storage, *target, false);
    if (into.refusal) {
        return std::move(*into.refusal);
    }
    if (QFileInfo(archive.path->localPath).isDir() || into.path->devicePath == QLatin1String("/")
        || !QFileInfo(QFileInfo(into.path->localPath).path()).isDir()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    // Checked before the task starts, so a broken archive or a wrong password is reported in this
    // answer and not as a failed task.
    switch (ZipArchive::check(archive.path->localPath, password)) {
    case ZipArchive::Check::broken:
        return DeviceEnvelope::failure(DeviceCodes::fileIsBroken);
    case ZipArchive::Check::needsPassword:
        return DeviceEnvelope::failure(DeviceCodes::invalidPassword);
    case ZipArchive::Check::readable:
        break;
    }
    const QString from = archive.path->localPath;
    const QString to = into.path->localPath;
    auto work = [&storage, from, to, password]() -> std::optional<std::string> {
        // Does nothing when the folder is already there.
        QDir().mkpath(to);
        const bool done = ZipArchive::extract(from, to, password);
        storage.changed();
        return done ? std::nullopt : std::optional<std::string>("File corrupted, cannot extract");
    };
    std::vector<DeviceTaskBook::Step> steps;
    // The archive's own size is used for the step, not the size of its extracted contents.
    steps.push_back(DeviceTaskBook::Step {std::move(work), QFileInfo(from).size()});
    const auto id = storage.tasks().start(DeviceTaskBook::unzipping(), {archive.path->devicePath.toStdString()},
        std::move(steps), storage.clock().nowMs());
    return DeviceEnvelope::success(Json {{"task_id", id}});
}

} // namespace

namespace FileOperationEndpoints {

DeviceAnswer remove(FakeDevice& device, const DeviceRequest& request)
{
    return removeEntries(device, request);
}

// Lets other endpoints copy from places that their own sourceOf resolves, with the same clash
// rules and task as "/fs/cp".
DeviceAnswer copy(FakeDevice& device, const DeviceRequest& request, const SourceLookup& sourceOf)
{
    return transfer(device, request, Transfer::copy, sourceOf);
}

void addTo(FakeDevice& device)
{
    // Takes a plain function pointer, so only functions and lambdas without captures fit. The
    // inner lambda copies the handler, because the parameter is gone once the route is added.
    const auto post = [&device](const char* path, DeviceAnswer (*handler)(FakeDevice&, const DeviceRequest&)) {
        device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath(path)),
            [&device, handler](const DeviceRequest& request) { return handler(device, request); });
    };
    post("/fs/mkdir", makeFolder);
    post("/fs/rename", rename);
    // Wrapped because transfer needs the kind as well, which the handler's signature has no room
    // for.
    post("/fs/cp", [](FakeDevice& d, const DeviceRequest& r) { return transfer(d, r, Transfer::copy); });
    post("/fs/mv", [](FakeDevice& d, const DeviceRequest& r) { return transfer(d, r, Transfer::move); });
    post("/fs/rm", removeEntries);
    post("/fs/handleDirWithExclude", handleWithExclude);
    post("/fs/getFileListWithExclude", countWithExclude);
    post("/fs/unzip", unzip);
    // The path is part of the address here and not of a body, hence a pattern for everything under
    // it.
    device.addRoute(HttpMethod::get, PathPattern::under(FakeDevice::apiPath("/fs/finfo")),
        [&device](const DeviceRequest& request) { return fileInfo(device, request); });
}

} // namespace FileOperationEndpoints
