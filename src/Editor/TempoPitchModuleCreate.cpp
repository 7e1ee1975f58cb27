/*
 * Builds the panel's windows from a section of the skin and gives them their first state. Create
 * finds the host, the effect and the kind of object, in that order, and then makes the controls,
 * which take their ids from the running counters in TAudioFXModuleIds. The kind of object decides
 * which controls and menu entries exist. A field or pad whose rectangle is absent from the skin is
 * still created, at kUnplacedRect, so the other methods can go on using it.
 */
#include "Base/EffectIds.h"
#include "Editor/SkinMenu.h"
#include "Editor/TempoPitchModule.h"

#include <cmath>

namespace
{
constexpr int kCaptionHeight = 12;
constexpr COLORREF kCaptionColour = 0x00FFFF;
constexpr COLORREF kCrossColour = 0xF0F0F0;

/// How a field's window lies inside its rectangle of the skin.
constexpr CRect kFieldMargins(-3, 2, 2, 2);
} // namespace

void CTempoPitchModule::Create(IAudioEffect** effect, CWnd* parent, CDIB* image1, CDIB* image2, int*, int*,
                               TAudioFXModuleIds* ids)
{
    // The host is set first because AttachEffect finds the effect through it.
    if (effect && *effect)
        SetHost((*effect)->GetHost());
    // A nonzero result is what allows m_effects[0] to be used below and in MakeFieldFont.
    if (!ids || AttachEffect() == 0)
        return;

    m_parent = parent;
    m_contextKind = m_effects[0]->GetContextKind();
    // ReadObjectKind looks at m_contextKind, so it has to follow the line above. The kind in turn
    // must be known before any control is created.
    m_objectKind = ReadObjectKind();

    const char* section = m_skinSection.empty() ? "timeprocessor" : m_skinSection.c_str();
    const TSkinContext skin{parent, section, image1, image2, m_origin};
    CreateButtons(skin, ids->buttons);
    CreateSubEffectMenu(skin, ids->menuCommands);
    CreateTexts(skin, ids->texts);
    CreateKnobs(skin, ids->knobs);
    CreatePad(skin, ids->pads++);

    // ShowValue writes nothing while the power is off, so the button starts as on for the first
    // update. If the effect turns out to be disabled, the button goes off afterwards and
    // OnPowerButton clears the texts again.
    m_powerButton.SetState(true);
    UpdateState();
    if (IAudioEffect* active = GetActiveEffect(); active && !active->IsEnabled())
        m_powerButton.SetState(false);

    // A button that the skin lacks cannot be off, and must not switch the effect on.
    if (!IsPowerOn())
        OnPowerButton();
}

CTempoPitchModule::ObjectKind CTempoPitchModule::ReadObjectKind()
{
    // Outside an object context the kind counts as 0, which is Audio. Rounding comes before the
    // cast, which would cut 1.9999 down to 1 (Synthesizer) instead of giving 2 (Midi).
    const double kind =
        m_contextKind == ContextKind::Object ? std::round(GetHostParameter(HOST_OBJECT_KIND, 0.0)) : 0.0;
    // Negative numbers, NaN and anything from 3 up fail the test and become Unknown.
    return kind >= 0.0 && kind < static_cast<int>(ObjectKind::Unknown) ? static_cast<ObjectKind>(static_cast<int>(kind))
                                                                       : ObjectKind::Unknown;
}

const char* CTempoPitchModule::GetObjectKindName() const
{
    if (m_objectKind == ObjectKind::Synthesizer)
        return "Synthesizer";
    // Unknown gives null just as Audio does, so its menu gets no entry at all.
    return m_objectKind == ObjectKind::Midi ? "MIDI" : nullptr;
}

void CTempoPitchModule::CreateButtons(const TSkinContext& skin, int& nextId)
{
    // Only a button that is created takes an id, so later ids depend on the kind of object. For a
    // synthesizer without the find button, reset is the third id; for audio with every button it
    // is the sixth.
    const bool isAudio = m_objectKind == ObjectKind::Audio;
    CreateSkinUniButton(m_powerButton, skin, "PowerBtn", nextId++, ButtonStyle::Toggle);
    CreateSkinUniButton(m_bypassButton, skin, "BypassBtn", nextId++, ButtonStyle::Toggle);
    if (isAudio)
        CreateSkinUniButton(m_setupButton, skin, "SetupBtn", nextId++, ButtonStyle::Toggle);
    if (TestHostFlag(HOST_FLAG_GUI_3) && m_contextKind == ContextKind::Object)
        CreateSkinUniButton(m_findButton, skin, "FindBtn", nextId++, ButtonStyle::Toggle);
    if (isAudio)
        CreateSkinUniButton(m_presetButton, skin, "PresetBtn", nextId++, 0);
    CreateSkinUniButton(m_resetButton, skin, "ResetBtn", nextId++, 0);
}

void CTempoPitchModule::CreateSubEffectMenu(const TSkinContext& skin, int& nextId)
{
    CreateStyledPopup(m_subEffectMenu, ReadMenuStyle(skin.section));
    // The first id is noted before the entries are added and the count is taken from the
    // difference afterwards: two for audio, one for a synthesizer or MIDI, none for an unknown
    // kind. OnMenuCommand relies on both numbers, and on the entries following the order of
    // kSubEffects.
    m_firstMenuCommand = nextId;
    if (m_objectKind == ObjectKind::Audio)
        for (const TEffectID id : kSubEffects)
            m_subEffectMenu.AppendItem(MF_STRING, nextId++, GetEffectName(id));
    if (const char* kindName = GetObjectKindName())
        m_subEffectMenu.AppendItem(MF_STRING, nextId++, kindName);
    m_menuCommandCount = nextId - m_firstMenuCommand;
}

void CTempoPitchModule::CreateTexts(const TSkinContext& skin, int& nextId)
{
    CreateSkinStatic(m_caption, skin, "PresetTxt",
                     {.id = static_cast<UINT>(nextId++),
                      .fontHeight = kCaptionHeight,
                      .colour = kCaptionColour,
                      .windowStyle = SS_CENTER});

    // The present colour is passed as the fallback, so a skin without the key leaves it unchanged.
    m_fieldText = ReadSkinColourOr(skin.section, "TempoPitchEdtColor", m_fieldText);
    m_fieldBackground = ReadSkinColourOr(skin.section, "TempoPitchEdtBG", m_fieldBackground);
    // The font has to exist before the fields, because CreateField hands it to them.
    m_fieldFont = MakeFieldFont(skin.section);
    CreateField(m_tempo.field, skin, "BPMEdit", nextId++, true);
    // A synthesizer's pitch field is created hidden and still uses up an id.
    CreateField(m_pitch.field, skin, "TonesEdit", nextId++, m_objectKind != ObjectKind::Synthesizer);
}

CFont CTempoPitchModule::MakeFieldFont(const char* section)
{
    // Zeroed, so that the face stays empty when there is no host to fill it in.
    char face[256] = {};
    if (IAudioEffectHost* host = m_effects[0]->GetHost())
        host->GetGuiFontName(face, sizeof(face), 0);
    // A Windows font face has room for LF_FACESIZE characters including the terminator, so a
    // longer name from the host is cut to fit.
    face[LF_FACESIZE - 1] = '\0';

    CRect size;
    ReadSkinRect(section, "FontSize", size);
    // Of the FontSize rectangle only the left number counts, as the size. Without a face from the
    // host the font is bold.
    return *face ? MakeFont(size.left, FW_DONTCARE, face) : MakeFont(size.left, FW_BOLD);
}

/// The rectangle of a field or the pad. The host decides whether the section's offset applies to these.
std::optional<CRect> CTempoPitchModule::ReadPlace(const TSkinContext& skin, const char* key)
{
    TSkinValues values;
    if (!ReadSkinValues(skin.section, key, values, TestHostFlag(HOST_FLAG_GUI_4)))
        return std::nullopt;
    return values.Rect() + skin.offset;
}

void CTempoPitchModule::CreateField(CEdit& field, const TSkinContext& skin, const char* key, int id, bool visible)
{
    const std::optional<CRect> place = ReadPlace(skin, key);
    field.Create(ES_WANTRETURN | ES_CENTER | (visible ? WS_VISIBLE : 0),
                 place ? place->Deflated(kFieldMargins) : kUnplacedRect, skin.parent, id);
    if (place)
        field.SetFont(m_fieldFont);
}

void CTempoPitchModule::CreateKnobs(const TSkinContext& skin, int& nextId)
{
    const uint32_t style = KnobStyle::Filmstrip | (TestHostFlag5() ? KnobStyle::AngularDrag : 0);
    // The knob starts at kCentreStep, the position that PowerOnUnlessNeutral treats as no change.
    CreateSkinKnob(m_tempo.knob, skin, "TempoKnb", nextId++, kCentreStep, style);

    // A pitch knob of an earlier build must not stay behind, sending to a window that the panel may have left.
    if (m_objectKind != ObjectKind::Synthesizer)
        CreateSkinKnob(m_pitch.knob, skin, "PitchKnb", nextId++, kCentreStep, style);
    else
        m_pitch.knob.DestroyWindow();
}

void CTempoPitchModule::CreatePad(const TSkinContext& skin, int id)
{
    // The window is created before its rectangle is looked up. Without a SensorArea in the skin it
    // exists, but is neither set up, placed nor filled.
    m_pad.Create("TempoPitch", kControlWindowStyle, kUnplacedRect, skin.parent, id);
    const std::optional<CRect> place = ReadPlace(skin, "SensorArea");
    if (!place)
        return;

    const COLORREF crossColour = ReadSkinColourOr(skin.section, "SensorArea_CrossColor", kCrossColour);
    m_pad.Setup(skin.normal, skin.pressed, *place, crossColour, GetDualRingDesign());
    m_pad.PlaceInDialogFrame(*place);
    InitPadFromLevels(GetActiveEffect(), &m_pad);
}
