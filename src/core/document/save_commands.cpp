/*
 * Turns the choices made for a save into stored settings and a CSaveExtraData, then lets the
 * document write the file. Icon and cursor formats pass through IconCanvasFits first and return
 * before any setting or file is touched. Choices kept as settings are stored before writing, so
 * they stay changed when the save fails. Flash and frame exports use their own document methods
 * instead of SaveWithProgress.
 */
#include "document/save_commands.h"

#include <algorithm>

#include "base/progress.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "files/avi_export.h"
#include "files/frame_export.h"

namespace animotra {

namespace {

constexpr int kIconMaxSide = 255;

// Zero marks a format without a size limit, which IconCanvasFits lets through.
int IconSizeMessage(ImageIOFormat format) {
    switch (format) {
        case kFormatICO:
            return IDS_ICO_TOO_LARGE;
        case kFormatCUR:
            return IDS_CUR_TOO_LARGE;
        case kFormatANI:
            return IDS_ANI_TOO_LARGE;
        default:
            return 0;
    }
}

}  // namespace

bool SaveCommandEnabled(const CAnimotraDoc& doc, int commandId) {
    constexpr int kExportFramesPcx = 32965;
    return commandId == kExportFramesPcx || doc.GetFrameCount() > 0;
}

bool IconCanvasFits(CAnimotraDoc& doc, ImageIOFormat format) {
    const int message = IconSizeMessage(format);
    // Both sides must fit: 255 x 255 passes, 256 x 10 shows the message.
    if (!message || (doc.m_nWidth <= kIconMaxSide && doc.m_nHeight <= kIconMaxSide)) return true;
    if (doc.Windows()) doc.Windows()->ShowMessage(message, {});
    return false;
}

std::filesystem::path DefaultExportFileName(const CAnimotraDoc& doc, const std::string& extension) {
    std::filesystem::path name = doc.GetDefaultExportName();
    if (name.empty()) return {};
    // Appends instead of replacing an extension, so a name "a.b" becomes "a.b.gif"; the argument
    // must bring its own dot.
    name += extension;
    return name;
}

bool DefaultSelectedOnly(const CAnimotraDoc& doc) {
    return !doc.m_session.selectedFrames.IsEmpty();
}

bool OnSaveAsGif(CAnimotraDoc& doc, const GifSaveChoice& choice) {
    doc.Settings().ConstructGlobalPalette = choice.globalPalette ? 1 : 0;
    CSaveExtraData extra;
    extra.globalPalette = choice.globalPalette;
    return doc.SaveWithProgress(choice.path, extra);
}

bool OnSaveAsPsd(CAnimotraDoc& doc, const std::filesystem::path& path) {
    CSaveExtraData extra;
    extra.frame = doc.m_session.currentFrame.get();
    // With no frames at all the pointer stays null.
    if (!extra.frame && doc.GetFrameCount() > 0) extra.frame = doc.GetFrame(0);
    return doc.SaveWithProgress(path, extra);
}

bool OnSaveAsAni(CAnimotraDoc& doc, const AniSaveChoice& choice) {
    if (!IconCanvasFits(doc, kFormatANI)) return false;
    CSaveExtraData extra;
    extra.hotSpotWord = MakeHotSpotWord(choice.hotX, choice.hotY);
    return doc.SaveWithProgress(choice.path, extra);
}

bool OnSaveAsCur(CAnimotraDoc& doc, const CurSaveChoice& choice) {
    if (!IconCanvasFits(doc, kFormatCUR)) return false;
    CSaveExtraData extra;
    extra.hotSpots = choice.hotSpots;
    return doc.SaveWithProgress(choice.path, extra);
}

bool OnSaveAsIco(CAnimotraDoc& doc, const std::filesystem::path& path) {
    if (!IconCanvasFits(doc, kFormatICO)) return false;
    return doc.SaveWithProgress(path, CSaveExtraData{});
}

bool OnSaveAsAvi(CAnimotraDoc& doc, const std::filesystem::path& path,
                 const AviSaveSettings& settings) {
    // Stored before the audio check, so the colour is kept even when the audio file is refused.
    doc.Settings().DefaultBackgroundColor = int32_t(settings.fill);
    if (!settings.audio.empty() && !AviCanCopyAudio(settings.audio)) {
        if (doc.Windows()) doc.Windows()->ShowMessage(IDS_NO_AUDIO_STREAM, settings.audio.string());
        return false;
    }
    CSaveExtraData extra;
    // Only the address is passed, so settings must live until SaveWithProgress returns.
    extra.avi = &settings;
    return doc.SaveWithProgress(path, extra);
}

bool OnSaveAsSwf(CAnimotraDoc& doc, const SwfSaveChoice& choice) {
    CSettings& settings = doc.Settings();
    settings.FlashEncode = choice.jpeg ? 0 : 1;
    // A lossless save leaves the stored JPEG quality alone; a quality of 0 is stored as 1.
    if (choice.jpeg) settings.FlashJPGQuality = std::clamp(choice.quality, 1, 100);
    CProgressCallback* progress = doc.Windows() ? doc.Windows()->StatusProgress() : nullptr;
    const bool saved =
        doc.SaveSwf(choice.path, settings.FlashEncode != 0, settings.FlashJpegQualityForUse(),
                    std::clamp(choice.frameRate, 1, 30), progress);
    if (!saved && doc.Windows()) doc.Windows()->ShowMessage(IDS_SAVE_FAILED, choice.path.string());
    return saved;
}

bool OnExportFrames(CAnimotraDoc& doc, int formatCode, const FramesExportChoice& choice) {
    const FrameExportFormat* format = FindFrameExportFormat(formatCode);
    if (!format) return false;
    if (!IconCanvasFits(doc, format->format)) return false;
    CSettings& settings = doc.Settings();
    // Reached only after the format is found and the canvas fits, so a refused export leaves the
    // previous code in place.
    settings.CurrentFilter = formatCode;
    // What option means depends on the format: a JPEG quality, a packed hot spot for CUR and ANI,
    // otherwise the format's fixed value.
    int option = format->fixedOption;
    if (format->format == kFormatJPEG) {
        option = std::clamp(choice.jpegQuality, 1, 100);
        settings.JPGQuality = option;
    } else if (format->format == kFormatCUR || format->format == kFormatANI) {
        option = int(MakeHotSpotWord(choice.hotX, choice.hotY));
    }
    return doc.ExportFrames(choice.path, option, choice.selectedOnly);
}

int ProposedSwfFrameRate(const CAnimation& animation) {
    const int count = animation.GetFrameCount();
    const int total = animation.GetTotalDelay();
    if (count <= 0 || total <= 0) return 1;
    // The mean delay per frame in milliseconds is total * 10 / count; computed in floating
    // point so a mean below 1 ms cannot become a division by zero.
    const double rate = 1000.0 / (double(total) * 10.0 / count) + 0.5;
    // Delays count hundredths of a second: 3 frames totalling 20 average 66.7 ms, giving 15 + 0.5,
    // cut to 15. Clamping before the cast keeps a huge rate within int.
    return int(std::clamp(rate, 1.0, 30.0));
}

}  // namespace animotra
