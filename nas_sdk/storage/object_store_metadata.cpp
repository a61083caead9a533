#include "nas_sdk/storage/object_store_metadata.h"

#include "nas_sdk/util/json_depth.h"

#include <QFile>

#include <cstdio>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormat = 1;
// Far larger than any metadata this program writes; a bigger file is not ours.
constexpr qint64 kMaximumSize = 1024 * 1024;

StorageError failure(const QString& what, const QString& path)
{
    return StorageError(what + QStringLiteral(": ") + path);
}

} // namespace

namespace ObjectStoreMetadata {

QString filePath(const QString& folder)
{
    return folder + QLatin1Char('/') + fileName;
}

StorageResult<void> write(const QString& folder, const ObjectBoxModel& model, const QString& groupId)
{
    const Json metadata = {{"format", kFormat}, {"groupId", groupId.toStdString()}, {"model", model.toJson()}};
    const std::string text = metadata.dump(2);
    // Written beside and renamed into place, so that it is there whole or not at all, but not
    // flushed to the disk: a first start would wait for the disk, which can take long while
    // other programs write. A file lost or cut short by a crash makes the next start create the
    // store anew, and nothing of value is lost (nothing reads the store's contents back).
    const QString path = filePath(folder);
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return failure(QStringLiteral("cannot create the store metadata"), path);
    }
    const bool written = file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
    file.close();
    // rename(2) replaces a file already there in one step.
    if (!written || file.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        file.remove();
        return failure(QStringLiteral("cannot write the store metadata"), path);
    }
    return {};
}

StorageResult<void> check(const QString& folder, const ObjectBoxModel& model)
{
    QFile file(filePath(folder));
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("cannot read the store metadata"), file.fileName());
    }
    if (file.size() > kMaximumSize) {
        return failure(QStringLiteral("store metadata too large"), file.fileName());
    }
    const QByteArray text = file.readAll();
    const Json metadata = JsonDepth::parse(text);
    if (!metadata.is_object()) {
        return failure(QStringLiteral("store metadata is not a JSON object"), file.fileName());
    }
    const Json format = metadata.value("format", Json());
    if (!format.is_number_integer() || format != kFormat) {
        return failure(QStringLiteral("store metadata of an unknown format"), file.fileName());
    }
    if (metadata.value("model", Json()) != model.toJson()) {
        return failure(QStringLiteral("store created with another model"), file.fileName());
    }
    return {};
}

} // namespace ObjectStoreMetadata
