// The clipboard's private entry can be written by any program. Whatever the bytes, reading must
// end cleanly, and every object it gives must hold a picture whose size its header tells.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/clipboard_records.h"
#include "model/name_counters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace animotra;
    CNameCounters counters;
    std::vector<CObjectPasteRecord> records;
    if (!ReadClipboardObjects(data, size, counters, records)) {
        if (!records.empty()) {
            std::fprintf(stderr, "read_clipboard: refused data left records behind\n");
            std::abort();
        }
        return 0;
    }
    for (const CObjectPasteRecord& r : records) {
        const Image* img = r.object ? r.object->GetImage() : nullptr;
        if (!img || !DibIsSane(img) || r.transparency < 0 || r.transparency > 255) {
            std::fprintf(stderr, "read_clipboard: a pasted object without a sound picture\n");
            std::abort();
        }
    }
    // The foreign-bitmap road reads the same bytes as a packed bitmap.
    ImageFromPackedDib(data, size);
    return 0;
}
