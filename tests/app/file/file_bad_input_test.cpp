// What the device may list or send that a folder view must survive, with real widgets offscreen
// against the fake device: names of 1,000 characters (cut in the row and the tile, whole in the
// tooltip), no name (the path's last part), reordering controls (written out by VisibleName);
// thumbnails that are no picture, a 20,000 x 20,000 picture (read at the drawn size, never
// whole) and a 404 (the type icon stays).
#include "tests/app/file/file_test_support.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file/file_explorer.h"
#include "app/pages/file/file_grid_item.h"
#include "app/pages/file/file_item_paint.h"
#include "app/pages/file/file_list_item.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/usb_model.h"
#include "tests/support/fake_device/device_answer.h"

#include <QBuffer>
#include <QHelpEvent>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace file_test;

// A baseline JPEG whose frame header says `size` while its data is that of a small picture:
// the bytes of a picture far too large to hold, at the cost of a few hundred.
QByteArray jpegClaiming(QSize size)
{
    QImage image(QSize(64, 64), QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    const qsizetype frame = bytes.indexOf(QByteArrayLiteral("\xFF\xC0"));
    if (frame < 0) {
        return {};
    }
    // Marker, length (2), precision (1), then height and width, big-endian.
    bytes[frame + 5] = static_cast<char>(size.height() >> 8);
    bytes[frame + 6] = static_cast<char>(size.height() & 0xFF);
    bytes[frame + 7] = static_cast<char>(size.width() >> 8);
    bytes[frame + 8] = static_cast<char>(size.width() & 0xFF);
    return bytes;
}

quint32 crcOf(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk;
    const auto put32 = [&chunk](quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            chunk.append(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    put32(static_cast<quint32>(data.size()));
    chunk.append(type + data);
    put32(crcOf(type + data));
    return chunk;
}

// A real black-and-white PNG of `side` x `side` (a few tens of kilobytes): a decoder that reads
// it whole holds side * side pixels.
QByteArray blankPng(int side)
{
    QByteArray header;
    for (int shift = 24; shift >= 0; shift -= 8) {
        header.append(static_cast<char>((side >> shift) & 0xFF));
    }
    header = header + header + QByteArray("\x01\x00\x00\x00\x00", 5); // 1 bit, grey
    const qsizetype rowBytes = 1 + (side + 7) / 8;                  // filter byte, then the bits
    const QByteArray rows(rowBytes * side, '\0');
    const QByteArray deflated = qCompress(rows, 9).mid(4); // zlib's stream without Qt's length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", deflated)
        + pngChunk("IEND", {});
}

class FileBadInputTest : public FileTest {
protected:
    void TearDown() override
    {
        explorer = nullptr;
        stage.reset();
        sdk.reset();
        images.reset();
        FileTest::TearDown();
    }

    // Shows `folder`, whose listing is `entries` (as the device would send them), in list or
    // grid mode.
    void show(const std::string& folder, const Json& entries, bool listMode)
    {
        device.misbehave(PathPattern::exact("/orvanas/fs/file" + folder),
            Misbehaviour::statusAnswer(200, DeviceEnvelope::success(entries).body));
        FileSdk::Services services;
        services.usbModel = std::make_shared<UsbModel>();
        sdk = std::make_unique<FileSdk>(services);
        sdk->listMode.set(listMode);
        ImageLoader::Services loading;
        loading.account = [this] { return ImageAccount {device.options().serial, device.options().uname}; };
        loading.diskRoot = disk.path();
        images = std::make_shared<ImageLoader>(std::move(loading));
        stage = std::make_unique<QWidget>(window.get());
        stage->resize(1000, 600);
        auto* column = new QVBoxLayout(stage.get());
        FileExplorer::Context context;
        context.sdk = sdk.get();
        context.images = images;
        context.listing.sdk = sdk.get();
        context.listing.clock = &clock;
        context.listing.switches = [] { return FileEntryRules::Switches {}; };
        context.listing.toast = [](const QString&, std::chrono::milliseconds) {};
        explorer = new FileExplorer(QString::fromStdString(folder), false, std::move(context), stage.get());
        column->addWidget(explorer);
        stage->show();
        ASSERT_TRUE(waitUntil([this] { return explorer->face() == 2; }));
        drainEvents();
    }

    Json entry(const std::string& folder, const std::string& name, const std::string& lastPart = {},
        const std::string& kind = "DOC") const
    {
        const std::string path = folder + "/" + (lastPart.empty() ? name : lastPart);
        return Json {{"absolute_path", path}, {"absolute_path_parent", folder}, {"file_name", name}, {"is_file", true},
            {"file_type", kind}, {"file_size", 10}, {"create_time", "2024-01-01 00:00:00"},
            {"modify_time", "2024-01-02 00:00:00"}, {"uname", device.options().uname.toStdString()}};
    }

    const FileRow& row(int index) const { return *explorer->model()->rowAt(index); }
    int rowNamed(const QString& fileName) const
    {
        for (int index = 0; index < explorer->model()->rowCount(); ++index) {
            if (row(index).entry.fileName() == fileName) {
                return index;
            }
        }
        return -1;
    }
    // The tooltip the view shows over a row.
    QString tooltipOver(int index)
    {
        QAbstractItemView* view = explorer->view();
        const QPoint at = view->visualRect(explorer->model()->index(index, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    }
    static QImage painted(const FileRow& shown, bool listMode, ImageLoader* loader)
    {
        const QRect box = listMode ? QRect(0, 0, 800, FileListItem::rowHeight) : QRect(0, 0, 140, 172);
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (listMode) {
            FileListItem::paintRow(painter, box, shown, false, false, loader, 1.0);
        } else {
            FileGridItem::paintTile(painter, box, shown, false, loader, 1.0);
        }
        return image;
    }

    QTemporaryDir disk;
    std::unique_ptr<FileSdk> sdk;
    std::shared_ptr<ImageLoader> images;
    std::unique_ptr<QWidget> stage;
    FileExplorer* explorer = nullptr;
};

// Names, in list and grid mode.
class FileBadNames : public FileBadInputTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FileBadNames, LongEmptyAndReorderingNamesAreShownSafely)
{
    const bool listMode = GetParam();
    const std::string stem(1'000, 'n');
    const std::string folder = "/odd";
    show(folder,
        Json::array({entry(folder, stem + "A.txt"), entry(folder, stem + "B.txt"), entry(folder, "", "from-path.txt"),
            entry(folder, "photo\u202Egpj.exe")}),
        listMode);
    // The listing leaves out an entry whose name holds reordering controls (logged through
    // VisibleName) and keeps the rest.
    ASSERT_EQ(explorer->model()->rowCount(), 3);
    EXPECT_LT(rowNamed(QStringLiteral("photo\u202Egpj.exe")), 0);

    // The long names: whole in the tooltip, cut where drawn (so the two differ nowhere painted).
    const int longA = rowNamed(QString::fromStdString(stem + "A.txt"));
    const int longB = rowNamed(QString::fromStdString(stem + "B.txt"));
    ASSERT_GE(longA, 0);
    ASSERT_GE(longB, 0);
    EXPECT_EQ(tooltipOver(longA), QString::fromStdString(stem + "A.txt"));
    FileRow a = row(longA);
    FileRow b = row(longB);
    a.path = b.path; // the pictures' keys aside, only the names differ
    EXPECT_EQ(painted(a, listMode, nullptr), painted(b, listMode, nullptr));

    // No name: the path's last part, drawn and in the tooltip.
    const int unnamed = rowNamed(QString());
    ASSERT_GE(unnamed, 0);
    EXPECT_EQ(row(unnamed).name, QStringLiteral("from-path.txt"));
    EXPECT_EQ(tooltipOver(unnamed), QStringLiteral("from-path.txt"));

    // Should such an entry reach a view, its row writes the controls out instead of obeying them.
    const FileRow bidi = FileRow::of(SdkFileItem(entry(folder, "photo\u202Egpj.exe")));
    EXPECT_EQ(bidi.name, QStringLiteral("photo<U+202E>gpj.exe"));
    EXPECT_NE(painted(bidi, listMode, nullptr), painted(FileRow::of(SdkFileItem(entry(folder, "photogpj.exe"))), listMode, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Modes, FileBadNames, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& mode) { return std::string(mode.param ? "List" : "Grid"); });

TEST(FileBadPictures, AreAsLargeAsTheySay)
{
    for (const QByteArray& bytes : {jpegClaiming(QSize(20'000, 20'000)), blankPng(20'000)}) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(QImageReader(&buffer).size(), QSize(20'000, 20'000));
    }
}

// Thumbnails the device sends, each for the folder's one picture.
struct BadThumbnail {
    std::string name;
    int status;
    QByteArray body;
    bool shown;          // a picture at the drawn size, else the type icon
    int allocationLimit; // megabytes the reader may take for a frame (0: no limit)
};

void PrintTo(const BadThumbnail& thumbnail, std::ostream* out)
{
    *out << thumbnail.name;
}

class FileBadThumbnails : public FileBadInputTest, public ::testing::WithParamInterface<BadThumbnail> {};

TEST_P(FileBadThumbnails, AreDrawnAtTheirSizeOrLeaveTheTypeIcon)
{
    const BadThumbnail& thumbnail = GetParam();
    const std::string folder = "/pics";
    device.misbehave(PathPattern::under("/orvanas/fs/thumbnail"),
        Misbehaviour::statusAnswer(thumbnail.status, thumbnail.body.toStdString(), "image/jpeg"));
    // A whole frame of a 20,000 x 20,000 picture would pass 64 MB; its drawn size does not. With
    // no limit, only the decoder's own bound keeps a picture it cannot shrink while reading out.
    const std::shared_ptr<void> restoreLimit(nullptr,
        [limit = QImageReader::allocationLimit()](void*) { QImageReader::setAllocationLimit(limit); });
    QImageReader::setAllocationLimit(thumbnail.allocationLimit);
    show(folder, Json::array({entry(folder, "picture.jpg", {}, "PIC")}), false);
    ASSERT_EQ(explorer->model()->rowCount(), 1);
    const FileRow shown = row(0);
    ASSERT_TRUE(shown.image.source.isValid());
    const ImageRequest request = FileItemPaint::requestOf(shown.image, QSize(FileGridItem::iconSize, FileGridItem::iconSize), 1.0);
    ASSERT_TRUE(waitUntil([&] { return images->cached(request).has_value() || images->hasFailed(request); }));

    const QImage withLoader = painted(shown, false, images.get());
    const QImage iconOnly = painted(shown, false, nullptr);
    if (thumbnail.shown) {
        ASSERT_TRUE(images->cached(request).has_value());
        EXPECT_EQ(images->cached(request)->size(), QSize(FileGridItem::iconSize, FileGridItem::iconSize));
        EXPECT_NE(withLoader, iconOnly);
    } else {
        EXPECT_TRUE(images->hasFailed(request));
        EXPECT_EQ(withLoader, iconOnly);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, FileBadThumbnails,
    ::testing::Values(BadThumbnail {"NoPicture", 200, QByteArrayLiteral("<html>no picture</html>"), false, 64},
        BadThumbnail {"Huge", 200, jpegClaiming(QSize(20'000, 20'000)), true, 64},
        BadThumbnail {"HugePng", 200, blankPng(20'000), false, 0},
        BadThumbnail {"NotFound", 404, QByteArrayLiteral("{}"), false, 64}),
    [](const ::testing::TestParamInfo<BadThumbnail>& answer) { return answer.param.name; });

} // namespace
