/*
 * Turns copied canvas content into Qt mime data, and mime data back into paste records.
 * MimeDataOf, CanPasteFrom and PasteRecordsFrom do the work on a QMimeData; thin wrappers connect
 * them to the application's clipboard. Reading tries the program's own records first, then PNG,
 * Qt's image and last a BMP file, and no state is kept between calls.
 */
#include "gui/platform/clipboard_adapter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "base/resource_ids.h"
#include "gui/platform/image_qt.h"

namespace animotra::gui {
namespace {

const QString kPng = QStringLiteral("image/png");
const QStringList kBitmapTypes = {QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp")};
// A BMP file is its 14-byte file header in front of a packed bitmap.
constexpr int kBmpFileHeader = 14;

QString OwnType() {
    return QString::fromLatin1(kClipboardMimeType);
}

}  // namespace

// The caller owns the result. PutOnClipboard passes it to QClipboard, which takes ownership, so
// nothing here deletes it.
QMimeData* MimeDataOf(const ClipboardContent& content) {
    auto* data = new QMimeData;
    data->setData(OwnType(), QByteArray(reinterpret_cast<const char*>(content.objects.data()),
                                        qsizetype(content.objects.size())));
    if (content.picture) {
        const QImage image = DibToQImage(content.picture.get());
        data->setImageData(image);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The buffer writes into png, and the entry is added only when encoding succeeded, so a
        // failed save offers no PNG.
        if (image.save(&buffer, "PNG")) data->setData(kPng, png);
    }
    return data;
}

void PutOnClipboard(const ClipboardContent& content) {
    QGuiApplication::clipboard()->setMimeData(MimeDataOf(content));
}

bool CanPasteFrom(const QMimeData* data) {
    if (!data) return false;
    if (data->hasFormat(OwnType()) || data->hasImage() || data->hasFormat(kPng)) return true;
    for (const QString& type : kBitmapTypes)
        if (data->hasFormat(type)) return true;
    return false;
}

bool ClipboardCanPaste() {
    return CanPasteFrom(QGuiApplication::clipboard()->mimeData());
}

std::vector<CObjectPasteRecord> PasteRecordsFrom(const QMimeData* data, CNameCounters& counters,
                                                 int* refusal) {
    // Cleared first, so the early returns below leave 0 rather than a value from an earlier call.
    if (refusal) *refusal = 0;
    std::vector<CObjectPasteRecord> records;
    if (!data) return records;
    if (data->hasFormat(OwnType())) {
        const QByteArray bytes = data->data(OwnType());
        if (ReadClipboardObjects(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 size_t(bytes.size()), counters, records))
            return records;
    }
    // A picture from another program: PNG and Qt's own image carry real alpha and keep it.
    QImage image;
    if (data->hasFormat(kPng)) image.loadFromData(data->data(kPng), "PNG");
    // A PNG that was offered but did not decode also leaves the image null, so Qt's image is still
    // tried.
    if (image.isNull() && data->hasImage()) image = qvariant_cast<QImage>(data->imageData());
    ImagePtr picture;
    if (!image.isNull()) {
        picture = QImageToDib(image);
    } else {
        for (const QString& type : kBitmapTypes) {
            const QByteArray bmp = data->data(type);
            // A type that is not offered gives an empty array and is skipped here. The size test
            // also keeps the length below positive: a 70-byte file passes on 56 bytes, starting at
            // offset 14.
            if (bmp.size() <= kBmpFileHeader || !bmp.startsWith("BM")) continue;
            picture = ImageFromPackedDib(
                reinterpret_cast<const uint8_t*>(bmp.constData()) + kBmpFileHeader,
                size_t(bmp.size() - kBmpFileHeader));
            if (picture) break;
        }
    }
    if (picture)
        records.push_back(PasteRecordOfImage(std::move(picture), counters));
    else if (refusal && CanPasteFrom(data))
        *refusal = IDS_PASTE_UNREADABLE;  // a picture was offered, and none could be read
    return records;
}

std::vector<CObjectPasteRecord> ReadClipboardRecords(CNameCounters& counters, int* refusal) {
    return PasteRecordsFrom(QGuiApplication::clipboard()->mimeData(), counters, refusal);
}

}  // namespace animotra::gui
