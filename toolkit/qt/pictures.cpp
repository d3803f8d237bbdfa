#include "toolkit/qt/pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>
#include <array>
#include <cstdio>
#include <span>

#include "toolkit/picture_table.h"
#include "toolkit/placeable_metafile.h"

namespace zoddle::qt {
namespace {

constexpr std::size_t kPictureCount = static_cast<std::size_t>(Picture::PortraitPicture) + 1;

// The icons are stored as PNG files beside the names the table gives their icon files, the portrait as
// it is.
QString resourceFor(const PictureRow& row) {
    const QString file = QString::fromLatin1(row.file.data(), static_cast<qsizetype>(row.file.size()));
    return QStringLiteral(":/") + (row.icon ? file.left(file.lastIndexOf(u'.')) + QStringLiteral(".png") : file);
}

// Qt reads no metafiles: the portrait goes through our own decoder.
QPixmap decodePortrait(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    const MetafileResult result = decodePlaceableMetafile(
        std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())));
    if (!result.bitmap) {
        std::fprintf(stderr, "zoddle: %s: %s\n", qPrintable(resource), result.error.c_str());
        return {};
    }
    const Bitmap& bitmap = *result.bitmap;
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            image.setPixel(x, y, bitmap.argb[static_cast<std::size_t>(y * bitmap.width + x)]);
    return QPixmap::fromImage(image);
}

// The icons are PNG files (converted from the icon files at build time), read by Qt's own PNG reader:
// no image format plugin is looked for or loaded.
QPixmap readPng(const QString& resource) {
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// Pixmaps must go before the application object does: the cache is emptied when it is destroyed.
struct PictureCache {
    std::array<QPixmap, kPictureCount> pixmaps;
    std::array<bool, kPictureCount> loaded{};
    std::array<QIcon, kPictureCount> icons;
};

PictureCache& cache() {
    static PictureCache* instance = nullptr;
    if (instance == nullptr) {
        instance = new PictureCache;
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

}  // namespace

const QPixmap& pixmapFor(Picture picture) {
    PictureCache& pictures = cache();
    const auto index = static_cast<std::size_t>(picture);
    if (!pictures.loaded[index]) {
        pictures.loaded[index] = true;
        if (const PictureRow* row = pictureRow(picture)) {
            const QString resource = resourceFor(*row);
            pictures.pixmaps[index] = row->icon ? readPng(resource) : decodePortrait(resource);
        }
    }
    return pictures.pixmaps[index];
}

const QIcon& iconFor(Picture picture) {
    QIcon& icon = cache().icons[static_cast<std::size_t>(picture)];
    if (icon.isNull() && !pixmapFor(picture).isNull()) icon = QIcon(pixmapFor(picture));
    return icon;
}

}  // namespace zoddle::qt
