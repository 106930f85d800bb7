// Pictures that other programs put on the clipboard: a bitmap whose header cannot be meant is
// refused with the reason rather than read with its numbers turned round.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <cstring>

#include "../gui_test_app.h"
#include "base/resource_ids.h"
#include "gui/platform/clipboard_adapter.h"
#include "model/name_counters.h"

namespace animotra::gui {
namespace {

QByteArray Png(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A BMP file of a 24-bit picture whose header gives the width and height as they stand.
QByteArray Bmp(int32_t w, int32_t h) {
    const int32_t stride = (std::abs(w) * 3 + 3) & ~3;
    QByteArray b(14 + 40 + stride * std::abs(h), char(0x5A));
    const auto put = [&](int at, int32_t v, int size) { std::memcpy(b.data() + at, &v, size); };
    b[0] = 'B', b[1] = 'M';
    put(2, int32_t(b.size()), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int at = 30; at < 54; ++at) b[at] = 0;
    return b;
}

TEST(PastePictures, WhatCannotBeReadIsRefusedWithTheReason) {
    test::App();
    CNameCounters counters;
    struct Case {
        const char* name;
        QString type;
        QByteArray bytes;
        int width;  // 0: refused
    } cases[] = {
        {"png", "image/png", Png(100, 50), 100},
        {"bmp", "image/bmp", Bmp(100, 50), 100},
        {"bmp rows from the top", "image/bmp", Bmp(100, -50), 100},
        {"bmp of a negative width", "image/bmp", Bmp(-5, 5), 0},
        {"bmp cut short", "image/bmp", Bmp(100, 50).left(600), 0},
        {"png cut short", "image/png", Png(100, 50).left(40), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(c.type, c.bytes);
        int refusal = -1;
        const std::vector<CObjectPasteRecord> records = PasteRecordsFrom(&data, counters, &refusal);
        EXPECT_EQ(refusal, c.width ? 0 : IDS_PASTE_UNREADABLE);
        ASSERT_EQ(records.size(), c.width ? 1u : 0u);
        if (c.width) {
            EXPECT_EQ(DibWidth(records[0].object->GetImage()), c.width);
        }
    }
}

}  // namespace
}  // namespace animotra::gui
