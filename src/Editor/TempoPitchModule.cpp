/*
 * Connects the tempo and pitch panel to the effect it edits and to the host's object service.
 * AttachEffect finds the effect, UpdateState carries its values to the controls, and the notify
 * functions tell the host about changes. Most of this does nothing without an active effect or a
 * host service.
 */
#include "Editor/TempoPitchModule.h"

#include "AudioEffects/Chain/SubEffectSwitch.h"
#include "Base/EffectIds.h"

// Running out of memory becomes a null result; other exceptions pass through.
IAudioFXModule* CreateTempoPitchModule()
try
{
    return new CTempoPitchModule;
}
catch (const std::bad_alloc&)
{
    return nullptr;
}

CTempoPitchModule::~CTempoPitchModule()
{
    // A field that goes loses the focus, and the host passes that on to a panel that is half gone.
    m_effects = {};
}

bool CTempoPitchModule::SetName(int index, const char* text)
{
    // Other indexes are ignored, and the answer is false even when the text was kept.
    if (index == 0 || index == 1)
        KeepText(index == 0 ? m_layoutFolder : m_layoutFile, text);
    return false;
}

TEffectID CTempoPitchModule::AttachEffect()
{
    IAudioEffect* chain = GetObjectChain();
    IAudioEffect* container = chain ? chain->FindEffect(EffectId::Container, 0) : nullptr;
    // The module edits the active effect inside the container, not the container itself. If the
    // chain or the container is missing, the entry becomes null, which also drops an effect
    // attached earlier.
    m_effects[0] = container ? CSubEffectSwitch(container).GetActive() : nullptr;
    return GetEffectID(0);
}

void CTempoPitchModule::UpdateState()
{
    if (!GetActiveEffect())
        return;

    UpdateFromEffect();
    // The values are taken over even with the power off; only the bypass button, pad and caption
    // wait for power.
    if (!IsPowerOn())
        return;

    m_bypassButton.SetState(GetSwitchMask() & Switch::Bypassed);
    SyncPadFromEffect();
    const char* kindName = GetObjectKindName();
    // The name of the object's kind goes first; the effect's own name stands in when there is
    // none.
    m_caption.SetText(kindName ? kindName : GetEffectName(GetEffectID(0)));
}

bool CTempoPitchModule::FocusNextEdit(HWND current)
{
    // Focus outside the two fields is not this module's business, and false lets OnKeyDown ask the
    // next one.
    if (!current || (current != m_tempo.field.Handle() && current != m_pitch.field.Handle()))
        return false;

    CEdit& next = current == m_tempo.field.Handle() ? m_pitch.field : m_tempo.field;
    next.SetFocus();
    // Selects the whole text, so that typing replaces it.
    next.Send(EM_SETSEL, 0, -1);
    next.Send(EM_SCROLLCARET);
    return true;
}

bool CTempoPitchModule::OnCtlColor(HWND control, HDC dc)
{
    const unsigned id = GetDlgCtrlID(control);
    if (!GetActiveEffect() || !(HasId(m_tempo.field, id) || HasId(m_pitch.field, id)))
        return false;

    SetTextColor(dc, m_fieldText);
    SetBkColor(dc, m_fieldBackground);
    SetBkMode(dc, TRANSPARENT);
    return true;
}

void CTempoPitchModule::NotifyObjectChanged()
{
    if (IHostObjectAccess* objects = GetHostObjectService(); objects && GetActiveEffect())
        objects->NotifyObjectChanged(m_objectId);
}

void CTempoPitchModule::NotifyEffectChanged(int flags)
{
    // A negative index names no effect to the host, so nothing is sent.
    if (IHostObjectAccess* objects = GetHostObjectService(); objects && GetActiveEffect() && m_effectIndexes[0] >= 0)
        objects->NotifyEffectChanged(m_objectId, m_effectIndexes[0], flags);
}

void CTempoPitchModule::GetHostObjectInfo()
{
    if (IHostObjectAccess* objects = GetHostObjectService())
        objects->GetObjectInfo(m_objectId);
}

bool CTempoPitchModule::HasId(const CWnd& control, unsigned id)
{
    // The handle is tested first, so a field not yet created matches no id.
    return control.Handle() && static_cast<unsigned>(control.GetDlgCtrlID()) == id;
}
