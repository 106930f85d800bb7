// Small project files that ask for huge or endless drawing. Each is opened in a child process
// whose time and peak memory the parent measures: it must be refused within a second and a
// couple of hundred megabytes, or open within the budget it was given.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "../child_run.h"
#include "base/byte_stream.h"
#include "base/resource_ids.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "model/project_file.h"

namespace animotra {
namespace {

// Raw little-endian bytes, as someone writing a file by hand would lay them out.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    Bytes& u16(uint16_t x) { return u8(uint8_t(x)).u8(uint8_t(x >> 8)); }
    Bytes& u32(uint32_t x) { return u16(uint16_t(x)).u16(uint16_t(x >> 16)); }
    Bytes& f64(double d) {
        uint64_t x = std::bit_cast<uint64_t>(d);
        return u32(uint32_t(x)).u32(uint32_t(x >> 32));
    }
    Bytes& raw(const Bytes& o) {
        v.insert(v.end(), o.v.begin(), o.v.end());
        return *this;
    }
};

Bytes Common(double lineWidth = 0, bool filled = true) {
    Bytes b;
    return b.f64(0).u32(filled ? 1 : 0).f64(lineWidth).u32(0xFF0000).u32(0x00FF00).u16(0).u16(0);
}
Bytes Rect(double w, double h, double lineWidth = 0) {
    return Common(lineWidth).f64(0).f64(w).f64(h);
}
Bytes Ellipse(double rx, double ry, double sweep) {
    return Common(4).u32(1).f64(0).f64(sweep).f64(rx).f64(ry);
}
// A 1 x 1 source drawn at the scale with the filter.
Bytes ImageShape(double scale, int filter) {
    Bytes b;
    b.u32(uint32_t(filter)).f64(0).f64(scale).f64(scale).u32(1).u32(1);
    for (int c = 0; c < 4; ++c) b.u8(0).u8(200);
    return b;
}
// Two lines of two spaces, spread by the spacing, inside an outline.
Bytes Text(int spacing, int lineSpacing, double thickness, int smoothness) {
    Bytes b = Common();
    b.u32(uint32_t(lineSpacing)).u32(0).f64(1).f64(1).f64(0).f64(0);
    b.u32(1).u32(0x0000FF).f64(thickness).u32(0).u32(uint32_t(smoothness)).u32(2);
    for (int end : {1, 0}) {
        char face[32] = "DejaVu Sans";
        for (char c : face) b.u8(uint8_t(c));
        b.u32(480).u32(0).u32(0).u32(0).u32(0).u32(uint32_t(spacing)).u32(3).u32(2);
        b.u16(' ').u16(' ').u32(uint32_t(end)).u32(1);
    }
    return b;
}

struct Object {
    uint32_t kind;
    int body;                // index into the bodies
    uint8_t shadowType = 0;  // 0: none
    uint8_t shadowBlur = 0;
};

// A version 2003 project of one frame showing every object.
std::vector<uint8_t> Project(const std::vector<Object>& objects, const std::vector<Bytes>& bodies) {
    const uint32_t n = uint32_t(objects.size());
    Bytes head;
    for (char c : std::string("AMT 2003")) head.u8(uint8_t(c));
    head.u32(0).u32(0).u32(0).u32(100).u32(100).u32(1).u32(n);
    uint32_t offset = uint32_t(head.v.size()) + 88 * n + 16 + 12 * n;
    std::vector<uint32_t> offsets;
    for (const Bytes& b : bodies) offsets.push_back(offset), offset += uint32_t(b.v.size());
    for (const Object& o : objects) {
        head.u32(offsets[size_t(o.body)]).u32(uint32_t(bodies[size_t(o.body)].v.size()));
        head.u32(o.kind).u32(5);
        for (int i = 0; i < 48; ++i) head.u8(0);
        head.u32(0).u8(o.shadowType).u8(0).u8(100).u8(o.shadowBlur).u32(5).u32(5).u16(0).u16(0);
        head.u32(o.shadowType ? 1 : 0);
    }
    head.u16(0).u16(10).u32(0).u8(0).u8(0).u8(0).u8(0).u32(n);
    for (uint32_t k = 0; k < n; ++k) head.u32(0).u32(0).u8(1).u8(0).u8(0).u8(0);
    for (const Bytes& b : bodies) head.raw(b);
    return head.v;
}

enum Outcome { kOpened = 0, kDamaged = 1, kTooLarge = 2, kOutOfMemory = 3 };

// Opens the bytes in a child with the budget; addressLimit, when set, caps the child's memory
// so that drawing itself runs out.
test::ChildRun OpenInChild(const std::vector<uint8_t>& file, uint64_t budget,
                           uint64_t addressLimit = 0) {
    return test::RunInChild(
        [&] {
            CAnimation animation;
            MemorySource source(file);
            LoadFlags flags;
            flags.memoryBudget = budget;
            if (animation.ReadProject(source, nullptr, &flags)) return int(kOpened);
            return int(flags.failureReason == IDS_FILE_TOO_LARGE_TO_OPEN ? kTooLarge
                       : flags.failureReason == IDS_OPEN_OUT_OF_MEMORY   ? kOutOfMemory
                                                                         : kDamaged);
        },
        addressLimit);
}

constexpr uint64_t kMB = uint64_t(1) << 20;

TEST(HostileProjects, RefusedQuicklyOrOpenedWithinTheBudget) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        Outcome expected;
    };
    const Bytes huge = Rect(16383, 16383);
    const Bytes spread = Text(1638, 1638, 100, 150);  // at the caps: each one draws a lot
    const std::vector<Case> cases = {
        {"filled 16383 x 16383 rectangle", Project({{2, 0}}, {huge}), kTooLarge},
        {"the same with a blurred drop shadow", Project({{2, 0, 5, 255}}, {huge}), kTooLarge},
        {"1 x 1 image at scale 16383, Lanczos", Project({{4, 0}}, {ImageShape(16383, 15)}),
         kTooLarge},
        {"38 objects sharing one rectangle record",
         Project(std::vector<Object>(38, {2, 0}), {huge}), kTooLarge},
        {"37 texts spread as far as the caps allow",
         Project(std::vector<Object>(37, {5, 0}), {spread}), kTooLarge},
        // Fields past what the editor makes are damage, refused before any drawing.
        {"letter and line spacing 15000", Project({{5, 0}}, {Text(15000, 15000, 3, 0)}), kDamaged},
        {"outline smoothness 255", Project({{5, 0}}, {Text(0, 0, 3, 255)}), kDamaged},
        {"line width 500", Project({{2, 0}}, {Rect(10, 10, 500)}), kDamaged},
        {"arc sweep of a billion degrees", Project({{1, 0}}, {Ellipse(100, 100, 1e9)}), kDamaged},
        // Within the budget a large picture still opens.
        {"3000 x 2000 rectangle", Project({{2, 0}}, {Rect(3000, 2000)}), kOpened},
        {"one text at the caps", Project({{5, 0}}, {spread}), kOpened},
    };
    const uint64_t budget = 512 * kMB;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.file.size(), 4096u);
        test::ChildRun run = OpenInChild(c.file, budget);
        EXPECT_EQ(run.exitCode, c.expected);
        if (c.expected == kOpened) {
            EXPECT_LT(uint64_t(run.peakKB) * 1024, budget);
        } else {
            EXPECT_LT(run.seconds, 1.0);
            EXPECT_LT(run.peakKB, 200 * 1024);
        }
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// The sanitiser reserves far more address space than any limit set here, so this runs in the
// plain build only.
TEST(HostileProjects, AShapeThatCannotBeDrawnFailsTheOpen) {
    // 8000 x 8000 fits the budget but not the child's memory: the open must fail and say
    // why, not show a one-pixel stand-in.
    const std::vector<uint8_t> file = Project({{2, 0}}, {Rect(8000, 8000)});
    const uint64_t limit = uint64_t(test::VirtualKB()) * 1024 + 128 * kMB;
    test::ChildRun run = OpenInChild(file, uint64_t(3) << 30, limit);
    EXPECT_EQ(run.exitCode, kOutOfMemory);
    // With memory to spare the same file opens.
    EXPECT_EQ(OpenInChild(file, uint64_t(3) << 30).exitCode, kOpened);
}
#endif

}  // namespace
}  // namespace animotra
