// Transition effects: one frame, or one object of it, turned into a run of in-between pieces
// that bring it in (entry) or take it away (exit). Two effects compute their pieces themselves
// (Fade changes the transparency, Move Slider the position); the others hand the object's image
// and a progress value to a renderer and wrap the picture that comes back in a new object.
//
// The effects know nothing of windows: the Effects page reaches them through IEffectOptionsBar
// and gives each effect's option page a place there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/object_instance.h"
#include "model/ref_object.h"
#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

enum TransitionFlags : uint32_t {
    TF_WHOLE_FRAME = 0x01,      // may apply to the whole frame
    TF_OBJECT_ALLOWED = 0x02,   // may apply to the selected object
    TF_FADE_ALLOWED = 0x04,     // the fade check is offered
    TF_FADE = 0x08,             // fade the pieces
    TF_APPLY_TO_OBJECT = 0x10,  // apply to the selected object; clear: to the whole frame
    TF_TEXT_ONLY = 0x20,        // offered only when the selected object is a text
    TF_ENTRY = 0x40,            // entry event; clear: exit event
    TF_SPIN_HORIZONTAL = 0x80,  // Spin3D: horizontal push; clear: vertical
    TF_SPIN_REVERSE = 0x100,    // Spin3D: the other direction
};

// The fade check of the options bar; Fade takes it away while it is chosen.
constexpr int IDC_EFFECT_FADE = 1519;

class CTransitionEffect;
class CEffectOptionsPage;  // defined by the window side

// What an effect asks of the Effects options bar while it is the chosen effect.
class IEffectOptionsBar {
public:
    virtual ~IEffectOptionsBar() = default;
    // Sets the bar's radios and checks from the effect's flags.
    virtual void ApplyEffectState(CTransitionEffect& effect) = 0;
    // Creates the effect's option page (dialog template id) centred in the options area; null
    // when it cannot be made.
    virtual CEffectOptionsPage* CreateOptionPage(CTransitionEffect& effect, int templateId) = 0;
    virtual void DestroyOptionPage(CEffectOptionsPage* page) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
};

// One editable parameter of an effect: its value, range and (for flag bits) the bit.
struct EffectParam {
    const char* name;
    int32_t* value = nullptr;      // a 32-bit parameter
    uint8_t* byteValue = nullptr;  // a byte flag (0 or 1)
    uint32_t flagBit = 0;          // a bit of the effect's flags
    int min = 0;
    int max = 0;
};

class CTransitionEffect {
public:
    CTransitionEffect(uint32_t flags, int32_t effectId, int pageTemplate)
        : m_nFlags(flags), m_nEffectId(effectId), m_nPageTemplate(pageTemplate) {}
    CTransitionEffect(const CTransitionEffect&) = delete;
    CTransitionEffect& operator=(const CTransitionEffect&) = delete;
    virtual ~CTransitionEffect() = default;

    virtual std::string GetName() const { return {}; }
    // Applies the effect's state to the bar and shows its option page.
    virtual bool ShowOptions(IEffectOptionsBar& bar);
    // Destroys the option page, if any.
    virtual bool HideOptions(IEffectOptionsBar& bar);
    // Piece i (from 0) of n from the base placement; null when the piece is empty or cannot be
    // made. The piece shares nothing with the base that a later edit of it could reach.
    virtual RefPtr<CObjectInstance> MakeFrame(const CObjectInstance& base, int i, int n);
    // The parameters an option page edits, in the order the effect holds them.
    virtual std::vector<EffectParam> Params() { return {}; }

    bool Has(uint32_t flag) const { return (m_nFlags & flag) != 0; }
    void Set(uint32_t flag, bool on) { m_nFlags = on ? (m_nFlags | flag) : (m_nFlags & ~flag); }
    bool IsEntry() const { return Has(TF_ENTRY); }
    int OptionPageTemplate() const { return m_nPageTemplate; }

    // Progress of piece i of n: entry (i + 1) / (n + 1), exit 1 - (i + 1) / n.
    double Progress(int i, int n) const;
    // The piece's transparency: with the fade on, entry 255 - (255 - t)(i + 1) / (n + 1) and exit
    // t + (255 - t)(i + 1) / n in unsigned arithmetic; otherwise the base's t.
    int FadeTransparency(const CObjectInstance& base, int i, int n) const;
    // The part of the placement's image inside the rectangle as a placement of a new object
    // (with the source's shadow settings and a rebuilt shadow); null when they do not overlap.
    static RefPtr<CObjectInstance> ClipInstanceToRect(const CObjectInstance& instance,
                                                      const Rect& rect);

    uint32_t m_nFlags;
    int32_t m_nEffectId;
    CEffectOptionsPage* m_pOptionPage = nullptr;

private:
    int m_nPageTemplate;
};

// Effects whose pieces a renderer draws.
class CRenderTransition : public CTransitionEffect {
public:
    using CTransitionEffect::CTransitionEffect;
    // A new 32-bit picture of the source at the progress; null when it cannot be made.
    virtual ImagePtr Render(const Image* source, double& progress) = 0;
    RefPtr<CObjectInstance> MakeFrame(const CObjectInstance& base, int i, int n) override;

protected:
    // Moves the piece after rendering (Slide Roll keeps its far edge on the object's).
    virtual void AdjustPosition(const CObjectInstance& base, CObjectInstance& piece) {
        (void)base, (void)piece;
    }
};

// A placement copied with its own copy of the object, so a piece never shares the user's object.
RefPtr<CObjectInstance> CopyInstanceWithOwnObject(const CObjectInstance& base);

}  // namespace animotra
