#pragma once

/// Further ways to create and dress the controls, which the panel does not need.

#include "TolvoGui/Static.h"
#include "TolvoGui/TilKnob.h"
#include "TolvoGui/UniButton.h"

/// The colour and font height that a button's text has when the skin gives none.
struct TTextStyle
{
    COLORREF colour;
    int height;
};

/// Applies the button's "Color", "Height" and "Deflate" properties.
void ReadUniButtonTextStyle(TH_UniButton& button, const char* section, const char* key, TTextStyle fallback);

// "Auto" places a control by its parent's style; "Styled" adds `ReadUniButtonTextStyle`.
void CreateSkinUniButtonAuto(TH_UniButton& button, const TSkinContext& skin, const char* key, UINT id, uint32_t style,
                             const CDIB* hoverSkin = nullptr, CPoint textOffset = {});
void CreateSkinUniButtonStyled(TH_UniButton& button, const TSkinContext& skin, const char* key, UINT id, uint32_t style,
                               TTextStyle fallback, const CDIB* hoverSkin = nullptr, CPoint textOffset = {});
void CreateSkinUniButtonAutoStyled(TH_UniButton& button, const TSkinContext& skin, const char* key, UINT id,
                                   uint32_t style, TTextStyle fallback, const CDIB* hoverSkin = nullptr,
                                   CPoint textOffset = {});
void CreateSkinStaticAuto(TH_Static& label, const TSkinContext& skin, const char* key, const TLabelSetup& setup);
void CreateSkinPointerKnobAuto(CTilKnob& knob, const TSkinContext& skin, const char* key, UINT id, int value);

/// One of the module's bitmap resources; null when it cannot be loaded.
std::unique_ptr<CDIB> CreateDIBFromResource(UINT resourceId);

/// Loads a bitmap resource into `image`. An id of 0 asks for none, which is a success.
bool LoadOptionalResource(CDIB& image, UINT resourceId);
