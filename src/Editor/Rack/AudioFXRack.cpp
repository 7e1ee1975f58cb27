/*
 * Covers the life of the rack, from stacking its strips to undoing or keeping the edit. The
 * constructor loads the skins and has each module append its strip to two shared composite images,
 * which become the window's bitmaps. Calls for all modules go through Modules(), which is empty
 * once the rack has finished. OK, Cancel, closing and destruction all lead to Finish, so whatever
 * the modules still have to do must come before it.
 */
#include "Editor/Rack/AudioFXRack.h"

#include "DspDllSpecials/Language.h"
#include "DspDllSpecials/Paths.h"
#include "Editor/TempoPitchModule.h"
#include "TolvoGui/SkinBitmaps.h"

namespace
{
constexpr const char* kStripKey = "border";
constexpr size_t kLongestTitle = 255;
} // namespace

CAudioFXRack::CAudioFXRack(const CMRList<TModuleID>& kinds, const TRackEffectRef* reference, IAudioEffect* effect,
                           CWnd* parent, const TRackSkin& skin)
    : CBitmapDialog(skin.templateId, parent), m_givenEffect(effect), m_host(effect ? effect->GetHost() : nullptr),
      m_edit(reference ? reference->slot : nullptr, m_host), m_layout(skin.layout)
{
    const auto skinOff = FindAndLoadBitmap(skin.offName, skin.folder);
    const auto skinOn = FindAndLoadBitmap(skin.onName, skin.folder);
    // Both images are needed, as StackStrips dereferences them. If one is missing the rack has no
    // modules and IsValid answers false.
    m_imagesLoaded = skinOff && skinOn;
    if (m_imagesLoaded)
        StackStrips(kinds, *skinOff, *skinOn);
    g_current = this;
}

CAudioFXRack::~CAudioFXRack()
{
    // Comes before the modules are deleted, because Finish may still clear the flags of their
    // effects.
    Finish(Outcome::Undo);
    // A rack created in the meantime stays the current one.
    if (g_current == this)
        g_current = nullptr;
    // Walks the vector itself, since Modules() is empty after Finish.
    for (IAudioFXModule* module : m_modules)
        HandBack(module);
}

void CAudioFXRack::StackStrips(const CMRList<TModuleID>& kinds, const CDIB& skinOff, const CDIB& skinOn)
{
    const auto appendBorder = [&] {
        m_border =
            AppendSkinStrip(kSection, kStripKey, &skinOff, &skinOn, m_compositeOff, m_compositeOn, m_borderOffset);
    };

    // Strips lie in the order in which they are appended, so the place of this call decides
    // whether the rack's own strip is at the top or the bottom.
    if (m_layout == RackLayout::PowerSwitch)
        appendBorder();
    m_modules.reserve(kMaxModules);
    for (const TModuleID* kind : kinds.Walk())
    {
        // The count is checked first, because creating a module already appends its strip. Kinds
        // that give no module are skipped. For a kind listed twice both panels are kept, and
        // GetModule finds the later one.
        if (IAudioFXModule* module = m_modules.size() < kMaxModules ? CreateModule(*kind, skinOff, skinOn) : nullptr)
            m_moduleOfKind[*kind] = m_modules.emplace_back(module);
    }
    if (m_layout == RackLayout::Standard)
        appendBorder();
    SetBitmaps(m_compositeOff.get(), m_compositeOn.get(), m_layout == RackLayout::Standard);
}

/// The module appends its own strip. Null for the kinds of the sibling modules.
IAudioFXModule* CAudioFXRack::CreateModule(TModuleID kind, const CDIB& skinOff, const CDIB& skinOn)
{
    if (kind != kTimeProcessorModule)
        return nullptr;
    return new CTempoPitchModule(ModuleIndexToSection(kind), kStripKey, &skinOff, &skinOn, m_compositeOff,
                                 m_compositeOn);
}

/// A module is deleted by its effect where there is one, since the two may come from another library than the rack.
void CAudioFXRack::HandBack(IAudioFXModule* module) const
{
    IAudioEffect* work = module->GetFlagA() ? m_edit.WorkEffect() : nullptr;
    IAudioEffect* owner =
        work ? work->FindEffect(ModuleIndexToEffectID(module->GetModuleID()), FindFlag::SkipHidden) : nullptr;
    // The effect answers with the module's own address when it has deleted it. After any other
    // answer, or without an owner, the module is told to delete itself.
    if (!owner || owner->ExtendedCommand(ExtendedCode::DestroyObject, module) != reinterpret_cast<intptr_t>(module))
        module->ScalarDeletingDestructor(kFreeMemory);
}

int CAudioFXRack::DoModal()
{
    // Set before the window exists, because it decides later whether closing ends a dialog or
    // destroys the window, and whether the rack deletes itself.
    m_modal = true;
    return CBitmapDialog::DoModal();
}

bool CAudioFXRack::HostAllowsIdle() const
{
    return m_host && m_host->QueryHost(HOST_QUERY_ALLOWS_IDLE, nullptr, nullptr, nullptr, 0) != 0;
}

std::span<IAudioFXModule* const> CAudioFXRack::Modules() const
{
    return std::span(m_modules).first(m_finished ? 0 : m_modules.size());
}

IAudioFXModule* CAudioFXRack::GetModule(TModuleID kind) const
{
    const auto entry = m_moduleOfKind.find(kind);
    return !m_finished && entry != m_moduleOfKind.end() ? entry->second : nullptr;
}

void CAudioFXRack::SetRackPower(bool on, int first, int second)
{
    m_powerIndicator.SetState(on);
    for (IAudioFXModule* module : Modules())
        module->SetRackPower(on, first, second);
}

void CAudioFXRack::UpdateAll()
{
    for (IAudioFXModule* module : Modules())
        module->UpdateState();
    SyncPowerSwitch(false, nullptr);
    m_presetLabel.SetText(m_presetName);
}

void CAudioFXRack::AttachAll()
{
    for (IAudioFXModule* module : Modules())
        module->AttachEffect();
    UpdateAll();
}

void CAudioFXRack::BroadcastRackEvent(int code)
{
    for (IAudioFXModule* module : Modules())
        module->OnRackEvent(code);
}

void CAudioFXRack::IdleModules()
{
    for (IAudioFXModule* module : Modules())
        module->OnIdle();
}

void CAudioFXRack::StopModules()
{
    // Works only until Stop has cleared the flag, so OnOK and OnCancel call this first.
    if (!m_initialised)
        return;
    for (IAudioFXModule* module : Modules())
        module->OnRackStop();
}

bool CAudioFXRack::SetPresetName(const char* path, const char* name)
{
    // A name that is given goes before the title of the file, and is cut to 255 characters.
    const std::string title =
        name && *name ? std::string(name).substr(0, kLongestTitle) : SplitDirAndName(path ? path : "").title;
    if (title.empty())
        return false;

    // Such a title leaves the preset without a name, yet still counts as success.
    if (title.find("ResetAll") != std::string::npos)
        m_presetName.clear();
    else
        m_presetName = path && *path ? GetIniDisplayName(path, title, /*useFileTitle*/ true) : title;

    // Menus need an ampersand doubled; a label does not.
    for (size_t at = 0; (at = m_presetName.find("&&", at)) != std::string::npos; ++at)
        m_presetName.erase(at, 1);
    // Each pair has become one ampersand by now: Rock && Roll reads Rock & Roll, and four in a row
    // leave two.
    return true;
}

void CAudioFXRack::FlagEffects(IAudioFXModule& module, bool shown)
{
    for (IAudioEffect* effect : {module.GetEffect(0), module.GetEffect(1)})
    {
        if (effect && shown)
            effect->AddEffectFlags(EffectFlag::ShownInRack);
        else if (effect)
            effect->ClearEffectFlags(EffectFlag::ShownInRack);
    }
}

void CAudioFXRack::Stop()
{
    KillTimer(kIdleTimer);
    m_initialised = false;
}

/// Every way of ending comes here; the first decides.
void CAudioFXRack::Finish(Outcome outcome)
{
    Stop();
    // Has to precede both m_finished, which empties Modules(), and the end of the edit, after
    // which the effects may be gone. A second call therefore flags nothing.
    for (IAudioFXModule* module : Modules())
        FlagEffects(*module, false);
    m_finished = true;

    if (outcome == Outcome::Keep)
        m_edit.Keep();
    else
        m_edit.Undo();
}

void CAudioFXRack::OnOK()
{
    StopModules();
    Stop();
    if (!m_modal)
    {
        // No member may be touched after this call, as the rack has been deleted with its window.
        OnClose();
        return;
    }
    // Must come before Finish, which would leave no modules to apply.
    for (IAudioFXModule* module : Modules())
        module->ApplyEdits();
    Finish(Outcome::Keep);
    EndDialog(IDOK);
}

void CAudioFXRack::OnCancel()
{
    StopModules();
    Stop();
    for (IAudioFXModule* module : Modules())
        module->OnRackClose();
    // For a modeless rack OnClose follows with Keep, so the edit depends on the rule that the
    // first outcome decides.
    Finish(Outcome::Undo);
    OnClose();
}

/// A modeless rack is gone when this returns.
void CAudioFXRack::OnClose()
{
    Finish(m_modal ? Outcome::Undo : Outcome::Keep);
    if (m_modal)
        EndDialog(IDCANCEL);
    else
        DestroyWindow();
}

void CAudioFXRack::PostNcDestroy()
{
    // A modal rack belongs to the caller of DoModal and must outlive its window.
    if (!m_modal)
        delete this;
}
