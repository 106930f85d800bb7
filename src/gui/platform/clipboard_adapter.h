// The system clipboard for the canvas's copy and paste: the program's own records under their
// MIME type, with a picture beside them for other programs; and on paste, those records or,
// failing them, a picture another program offered (PNG keeps its alpha; a packed bitmap is
// read as one).
#pragma once

#include <QString>
#include <vector>

#include "actions/canvas_commands.h"
#include "model/clipboard_records.h"

class QMimeData;

namespace animotra {
class CNameCounters;
}

namespace animotra::gui {

// The MIME type of the program's own records, and the description it is registered under.
inline constexpr char kClipboardMimeType[] = "application/x-orvanta-animotra";
inline constexpr char kClipboardFormatName[] = "Orvanta Animotra";

// The content as clipboard data: the records and, when there is one, the picture as PNG and
// as a Qt image.
QMimeData* MimeDataOf(const ClipboardContent& content);
void PutOnClipboard(const ClipboardContent& content);

// Whether the data offers something Paste can use.
bool CanPasteFrom(const QMimeData* data);
bool ClipboardCanPaste();

// The records of the data: the program's own when offered and readable, else one picture
// object; empty when there is neither. A picture of another program that cannot be read gives
// no records and its reason in refusal (a message id; 0 when nothing was refused).
std::vector<CObjectPasteRecord> PasteRecordsFrom(const QMimeData* data, CNameCounters& counters,
                                                 int* refusal = nullptr);
std::vector<CObjectPasteRecord> ReadClipboardRecords(CNameCounters& counters,
                                                     int* refusal = nullptr);

}  // namespace animotra::gui
