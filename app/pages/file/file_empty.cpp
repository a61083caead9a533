/*
 * Fills an empty folder view with either a plain notice or three tiles for making and uploading
 * things. The path given at construction decides once which of the two is built; the other stays
 * null or empty, and the later methods test for that. Texts are set apart from the building, so a
 * language change can renew them in place, and a press on a tile leaves as a signal for the owner
 * to act on.
 */
#include "app/pages/file/file_empty.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "app/util/app_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One tile: the label in the band at its top, the picture below it.
class EmptyTile final : public QPushButton {
public:
    EmptyTile(QString picture, QWidget* parent)
        : QPushButton(parent)
        , picture_(std::move(picture))
    {
        setFixedSize(FileEmpty::tileWidth, FileEmpty::tileHeight);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the tile when the pointer enters or leaves, which the border colour in
        // paintEvent relies on.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const NasPalette& palette = NasPalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole border
        // inside the widget: 146 across gives a card from 0.5 to 145.5.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(underMouse() ? palette.accent : palette.accentLine, 1));
        painter.setBrush(palette.accentPale);
        painter.drawRoundedRect(card, 10, 10);
        painter.setFont(NasTextStyles::font(14, 500));
        painter.setPen(palette.accent);
        const QRect band(0, 0, width(), FileEmpty::bandHeight);
        painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
        const int side = 72;
        // Centres the picture in the space below the band: left (146 - 72) / 2 = 37, top 50 + (176
        // - 50 - 72) / 2 = 77.
        const QRect picture((width() - side) / 2, FileEmpty::bandHeight + (height() - FileEmpty::bandHeight - side) / 2,
            side, side);
        painter.drawPixmap(picture, AssetLoader::pixmap(picture_, picture.size(), devicePixelRatioF(), palette.accent));
    }

private:
    QString picture_;
};

} // namespace

FileEmpty::FileEmpty(QString path, QWidget* parent)
    : QWidget(parent)
    , path_(std::move(path))
{
    setObjectName(QStringLiteral("fileEmpty"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    if (takesNoUploads(path_)) {
        noData_ = new QLabel(this);
        noData_->setObjectName(QStringLiteral("noDataAvailable"));
        noData_->setAlignment(Qt::AlignCenter);
        NasTextStyles::get909399Style(14).applyTo(noData_);
        column->addWidget(noData_);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(tileGap);
        row->addStretch(1);
        // Pictures, object names, the connections below and the labels in retranslate share one
        // index order; change it in all four together.
        const QStringList pictures {QStringLiteral("file/bg_create_folder"), QStringLiteral("file/bg_upload_file"),
            QStringLiteral("file/bg_upload_folder")};
        const QStringList names {QStringLiteral("newFolderTile"), QStringLiteral("uploadFileTile"), QStringLiteral("uploadFolderTile")};
        for (int index = 0; index < 3; ++index) {
            auto* tile = new EmptyTile(pictures.at(index), this);
            tile->setObjectName(names.at(index));
            row->addWidget(tile);
            tiles_.push_back(tile);
        }
        row->addStretch(1);
        column->addLayout(row);
        connect(tiles_[0], &QPushButton::clicked, this, &FileEmpty::newFolderPressed);
        connect(tiles_[1], &QPushButton::clicked, this, &FileEmpty::uploadFilePressed);
        connect(tiles_[2], &QPushButton::clicked, this, &FileEmpty::uploadFolderPressed);
    }
    // With 1 part of the free height above and 2 below, the content sits above the middle.
    column->addStretch(2);
    retranslate();
}

bool FileEmpty::takesNoUploads(const QString& path)
{
    // A prefix test, so folders below these areas match as well.
    return path.startsWith(QLatin1String("/m3u8")) || path.startsWith(QLatin1String("/Camera_Record"))
        || path.startsWith(QStringLiteral("/摄像头收录"));
}

QPushButton* FileEmpty::tile(int index) const
{
    // Gives null for an index out of range, and for every index when the notice is shown instead
    // of tiles.
    return index >= 0 && index < static_cast<int>(tiles_.size()) ? tiles_[static_cast<std::size_t>(index)] : nullptr;
}

void FileEmpty::retranslate()
{
    const auto& t = appTexts(this);
    if (noData_ != nullptr) {
        noData_->setText(t.lately().noDataAvailable());
    }
    if (tiles_.size() == 3) {
        tiles_[0]->setText(t.file().newFolder());
        tiles_[1]->setText(t.file().uploadFile());
        tiles_[2]->setText(t.file().uploadFolder());
    }
}

void FileEmpty::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
