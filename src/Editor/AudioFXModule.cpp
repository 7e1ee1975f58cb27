#include "Editor/AudioFXModule.h"

#include "TolvoGui/DualRingCtrl.h"
#include "TolvoGui/Skin.h"
#include "TolvoGui/SkinBitmaps.h"

#include <cmath>
#include <optional>
#include <utility>

namespace
{
struct TLevelSteps
{
    int middle;
    int level;
};

std::optional<TLevelSteps> ReadLevelSteps(IAudioEffect& effect, int index)
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    float middle = 0.0f;
    if (!effect.GetLevelRange(index, &minimum, &maximum, &middle))
        return std::nullopt;

    const auto stepOf = [&](double level) {
        return static_cast<int>(
            std::fmin(std::fmax((level - minimum) * kStepCount / (maximum - minimum), 0), kStepCount));
    };
    return TLevelSteps{stepOf(middle), stepOf(effect.GetLevel(index))};
}
} // namespace

CAudioFXModule::CAudioFXModule(const char* section, const char* key, const CDIB* skinOff, const CDIB* skinOn,
                               std::unique_ptr<CDIB>& compositeOff, std::unique_ptr<CDIB>& compositeOn)
{
    m_hitRect = AppendSkinStrip(section, key, skinOff, skinOn, compositeOff, compositeOn, m_origin);
}

IAudioFXModule* CAudioFXModule::ScalarDeletingDestructor(unsigned flags)
{
    IAudioFXModule* self = this;
    ClearSkinFolderOverride();
    if (flags & kFreeMemory)
        delete this;
    else
        this->~CAudioFXModule();
    return self;
}

void CAudioFXModule::KeepText(std::string& kept, const char* text)
try
{
    if (text && *text)
        kept = text;
}
catch (const std::bad_alloc&)
{
    // The text that was there stays.
}

bool CAudioFXModule::Init(IAudioEffect*, int left, int top, int right, int bottom, int x, int y, const char* skinFolder,
                          const char* skinSection, int objectId, int effectIndex0, int effectIndex1)
{
    m_hitRect = CRect(left, top, right, bottom);
    m_origin = CPoint(x, y);
    KeepText(m_skinFolder, skinFolder);
    KeepText(m_skinSection, skinSection);
    m_objectId = objectId;
    m_effectIndexes = {effectIndex0, effectIndex1};
    return true;
}

void CAudioFXModule::CreateGUI(IAudioEffect** effect, HWND parent, const BITMAPINFO* info1, const void* bits1,
                               const BITMAPINFO* info2, const void* bits2, TAudioFXModuleIds* ids)
{
    if (!effect || !*effect || !parent)
        return;

    m_compound = (*effect)->GetEffectType() == EffectType::Wrapper;
    std::unique_ptr<CWnd> replaced;
    bool built = false;
    try
    {
        if (SafeHandle(m_hostWindow.get()) != parent)
        {
            // So that keeping the window that is given up cannot fail.
            m_controlsWindows.reserve(m_controlsWindows.size() + 1);
            replaced = std::exchange(m_hostWindow, CWnd::FromHandle(parent));
        }
        m_hostImages[0].CreateFromMemory(info1, bits1);
        m_hostImages[1].CreateFromMemory(info2, bits2);

        int out1 = 0;
        int out2 = 0;
        SetSkinFolderOverride(m_skinFolder.c_str());
        Create(effect, m_hostWindow.get(), &m_hostImages[0], &m_hostImages[1], &out1, &out2, ids);
        built = true;
    }
    catch (const std::bad_alloc&)
    {
        // The panel makes do with the controls that it has, wherever they are.
    }
    ClearSkinFolderOverride();
    KeepControlsWindow(std::move(replaced), built);
}

void CAudioFXModule::KeepControlsWindow(std::unique_ptr<CWnd> replaced, bool built)
{
    // A build that stopped half way leaves controls in the windows before, and may have moved `m_parent` already.
    if (built && m_parent == m_hostWindow.get())
        m_controlsWindows.clear();
    else if (replaced && (!built || replaced.get() == m_parent))
        m_controlsWindows.push_back(std::move(replaced));
}

void CAudioFXModule::Create(IAudioEffect** effect, CWnd* parent, CDIB* image1, CDIB* image2, int* out1, int* out2,
                            TAudioFXModuleIds* ids)
{
    CreateControls(effect ? *effect : nullptr, parent, image1, image2, out1, out2, ids);
}

bool CAudioFXModule::HitTest(int x, int y, bool force)
{
    IAudioEffectHost* host = m_effects[0] ? m_effects[0]->GetHost() : nullptr;
    if (!host || !(force || m_hitRect.Contains({x, y})))
        return false;

    host->NotifyModuleHit(0, GetModuleID());
    return true;
}

void CAudioFXModule::SetNotifyMessage(int index, unsigned message)
{
    if (index >= 0 && index < std::ssize(m_notifyMessages) && message != 0)
        m_notifyMessages[index] = message;
}

void CAudioFXModule::NotifyParent(int notice)
{
    if (m_parent)
        m_parent->Send(m_notifyMessages[notice], reinterpret_cast<WPARAM>(static_cast<IAudioFXModule*>(this)));
}

void CAudioFXModule::InitPadFromLevels(IAudioEffect* effect, CDualRingCtrl* pad)
{
    if (!effect || !pad)
        return;

    if (const auto x = ReadLevelSteps(*effect, 0))
    {
        pad->SetXRange(0, kStepCount, x->middle);
        pad->SetX(x->level);
    }
    if (const auto y = ReadLevelSteps(*effect, 1))
    {
        pad->SetYRange(0, kStepCount, y->middle);
        pad->SetY(y->level);
    }
}

uint32_t CAudioFXModule::GetDualRingDesign()
{
    TSkinValues design;
    return ReadSkinValues("audiofxrack", "DualRing_Design", design) && design[0] == 1 ? PadStyle::MaskBlend
                                                                                      : PadStyle::BlueTint;
}
