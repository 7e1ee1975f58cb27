/*
 * Wraps the general creation functions for skinned controls, fixing the placement or adding a text
 * style read from the skin. The styled variants first create the button and then let
 * `ReadUniButtonTextStyle` set its text properties. Two further helpers load bitmaps from
 * resources, one into a new image and one into the caller's.
 */
#include "TolvoGui/Extras/ControlVariants.h"

void ReadUniButtonTextStyle(TH_UniButton& button, const char* section, const char* key, TTextStyle fallback)
{
    // The colour is set in any case, from the skin or the fallback. Height and deflate are set
    // only when their reads yield a value; otherwise the button keeps what it had.
    button.SetTextColor(ReadSkinColourOr(section, PropertyKey(key, "Color").c_str(), fallback.colour));
    if (const std::optional<int> height = ReadTextHeight(section, key, fallback.height))
        button.SetTextHeight(*height);
    if (TSkinValues deflate; ReadSkinValues(section, PropertyKey(key, "Deflate").c_str(), deflate))
        button.SetActiveDeflate({deflate[0], deflate[1]});
}

void CreateSkinUniButtonAuto(TH_UniButton& button, const TSkinContext& skin, const char* key, UINT id, uint32_t style,
                             const CDIB* hoverSkin, CPoint textOffset)
{
    CreateSkinUniButton(button, skin, key, id, style, hoverSkin, textOffset, Placement::AutoBorder);
}

void CreateSkinUniButtonStyled(TH_UniButton& button, const TSkinContext& skin, const char* key, UINT id, uint32_t style,
                               TTextStyle fallback, const CDIB* hoverSkin, CPoint textOffset)
{
    CreateSkinUniButton(button, skin, key, id, style, hoverSkin, textOffset);
    // Comes after creation, so the text colour read here replaces any set before.
    ReadUniButtonTextStyle(button, skin.section, key, fallback);
}

void CreateSkinUniButtonAutoStyled(TH_UniButton& button, const TSkinContext& skin, const char* key, UINT id,
                                   uint32_t style, TTextStyle fallback, const CDIB* hoverSkin, CPoint textOffset)
{
    CreateSkinUniButtonAuto(button, skin, key, id, style, hoverSkin, textOffset);
    ReadUniButtonTextStyle(button, skin.section, key, fallback);
}

void CreateSkinStaticAuto(TH_Static& label, const TSkinContext& skin, const char* key, const TLabelSetup& setup)
{
    CreateSkinStatic(label, skin, key, setup, Placement::AutoFrame);
}

void CreateSkinPointerKnobAuto(CTilKnob& knob, const TSkinContext& skin, const char* key, UINT id, int value)
{
    CreateSkinPointerKnob(knob, skin, key, id, value, Placement::AutoBorder);
}

std::unique_ptr<CDIB> CreateDIBFromResource(UINT resourceId)
{
    auto image = std::make_unique<CDIB>(nullptr);
    // When loading fails, the image is not moved out and is freed on return.
    return image->LoadFromResource(MAKEINTRESOURCEA(resourceId)) ? std::move(image) : nullptr;
}

bool LoadOptionalResource(CDIB& image, UINT resourceId)
{
    // For an id of 0 the load is skipped, so `image` keeps its present content.
    return resourceId == 0 || image.LoadFromResource(MAKEINTRESOURCEA(resourceId));
}
