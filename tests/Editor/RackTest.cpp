/*
 * Opens racks, the windows that hold effect panels, and checks what becomes of the edited effect
 * when they close. The fixture's slot plays the host's pointer: a rack puts a copy there for
 * editing and, depending on how it ends, leaves the copy or puts the original back. The fixture
 * holds its own reference to both, so that its destructor can prove that no reference was kept or
 * released twice. Further tests cover keys, help, the power switch, the preset's name and the
 * functions that a host calls.
 */
#include "AudioEffects/Core/AudioEffect.h"
#include "DspDllSpecials/Paths.h"
#include "Editor/DialogIds.h"
#include "Editor/Rack/RackInterface.h"
#include "EditorFixture.h"
#include "Platform/Module.h"

#include <cmath>

namespace
{
// The panel takes 270 of the 306 pixels. The other 36 are the rack's own strip, below the panel in
// the standard layout and above it with the power switch.
constexpr CSize kRackSize(640, 306);
constexpr int kPanelHeight = 270;

// The ids that the panel gives its controls in a rack.
constexpr int kTempoKnob = 51000;
constexpr int kBpmField = 51201;
constexpr int kSemitonesField = 51202;
constexpr int kResetButton = 51605;

/// Notes what the rack passes on to the host.
class CHelpfulHost : public host::CStandInHost
{
public:
    std::vector<int> helpedKinds;
    int spaceKeys = 0;

    void AE_CALL NotifyModuleHit(int, int kind) override { helpedKinds.push_back(kind); }
    void AE_CALL HandleSpaceKey(int) override { ++spaceKeys; }
};

class CSiblingEffect : public CAudioEffect
{
public:
    // Takes any effect id, so that a test can pose as a chain member without the real effect.
    explicit CSiblingEffect(TEffectID id) : CAudioEffect(0, EffectFlag::CalcInPlace, nullptr) { m_effectId = id; }
};

/// The rack is linked into the test; the effects come from the built module.
class Rack : public CEditorFixture
{
protected:
    // The test keeps a reference of its own to each effect, and so sees how often the rack released it.
    Rack() { slot = original->Duplicate(0); }

    ~Rack() override
    {
        EXPECT_EQ(CAudioFXRack::Current(), nullptr);
        slot->Release();
        // Release returns the references that remain. After the test's own is given up, 0 means
        // that the rack returned exactly what it took.
        for (host::TEffectPtr* effect : {&original, &copy})
            EXPECT_EQ(*effect ? effect->release()->Release() : 0, 0);
    }

    void NoteCopy()
    {
        // Has to run while the rack is open, when the slot holds the copy. The extra reference
        // keeps the copy alive for comparison after the rack has closed.
        ASSERT_NE(slot, original.get());
        copy.reset(slot->Duplicate(0));
    }

    static void ClickButton(HWND rack, int id)
    {
        const HWND button = GetDlgItem(rack, id);
        ASSERT_TRUE(button) << id;
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }

    int RunModal(const std::function<void(HWND)>& end)
    {
        // The rack's opening does not return until the rack ends, so the visitor does the work
        // from inside the modal loop. The given action must end the rack, or the call would never
        // come back.
        const CModalVisitor visitor([&](HWND rack) {
            EXPECT_TRUE(IsFXRackModalActive());
            NoteCopy();
            end(rack);
        });
        return OpenTimeProcessorRack(&reference, slot, true);
    }

    /// A rack whose panel knows its object in the host, and so builds its controls.
    CAudioFXRack& OpenWithControls(RackLayout layout)
    {
        // The rack is not deleted here: it deletes itself when it closes, so a test that opens one
        // has to call CloseFXRack.
        CAudioFXRack& rack = *new CAudioFXRack(Kinds(), nullptr, &chain.Container(), nullptr, Skin(layout));
        const int top = layout == RackLayout::Standard ? 0 : kRackSize.cy - kPanelHeight;
        // Init has to come before Create, because the object's id decides whether the panel builds
        // its controls.
        rack.GetModule(kind)->Init(nullptr, 0, top, kRackSize.cx, top + kPanelHeight, 0, top, nullptr, nullptr,
                                   host::CObjectAccess::kObjectId, host::CObjectAccess::kEffectIndex, -1);
        rack.Create();
        rack.ShowWindow(SW_SHOW);
        return rack;
    }

    const CMRList<TModuleID>& Kinds()
    {
        // Each call appends another entry, so a test should call this once.
        kinds.AddTail(&kind);
        return kinds;
    }

    static TRackSkin Skin(RackLayout layout)
    {
        return {IDD_FX_RACK, GetBitmapsFolder(), "FXRack_off", "FXRack_on", layout};
    }

    static bool Key(WPARAM key)
    {
        // Hands the key to the rack the way a message loop would before dispatching it. True means
        // that the rack consumed it.
        MSG message{GetFXRackWindow(), WM_KEYDOWN, key, 0, 0, {}};
        return CWnd::PreTranslateTree(&message);
    }

    host::TEffectPtr original = Create(EffectId::Container);
    host::TEffectPtr copy;
    IAudioEffect* slot = nullptr;
    const TRackEffectRef reference{.slot = &slot};
    TModuleID kind = kTimeProcessorModule;
    CMRList<TModuleID> kinds;
};

TEST_F(Rack, KeepsTheEditedCopyOnOk)
{
    EXPECT_EQ(RunModal([](HWND rack) { ClickButton(rack, RackCommand::Ok); }), IDOK);
    EXPECT_EQ(slot, copy.get());
}

TEST_F(Rack, PutsTheOriginalBackOnEveryOtherEndOfAModalRack)
{
    const std::function<void(HWND)> ends[] = {
        [](HWND rack) { ClickButton(rack, RackCommand::Close); },
        [](HWND rack) { PressKey(rack, VK_ESCAPE); },
        [](HWND) { EXPECT_EQ(OpenTimeProcessorRack(nullptr, nullptr, true), kNoRackResult); },
    };
    for (const auto& end : ends)
    {
        EXPECT_EQ(RunModal(end), IDCANCEL);
        EXPECT_EQ(slot, original.get());
        // Gives up the test's reference in each round, and 0 shows that the rack has dropped its
        // own.
        EXPECT_EQ(copy.release()->Release(), 0);
    }
}

TEST_F(Rack, ModelessKeepsTheCopyWhenASecondOpenClosesIt)
{
    OpenTimeProcessorRack(&reference, slot, false);
    ASSERT_TRUE(IsFXRackModelessActive());
    NoteCopy();
    EXPECT_EQ(GetFXRackDialog()->GetWindowRect().Size(), kRackSize);
    EXPECT_EQ(GetFXRackDialog()->GetDlgItem(RackCommand::Ok), nullptr);
    EXPECT_EQ(GetFXRackModule(kTimeProcessorModule), nullptr);

    // The second call only closes the open rack. Unlike the close button, it keeps the edited copy
    // in the slot.
    OpenTimeProcessorRack(&reference, slot, false);
    EXPECT_EQ(slot, copy.get());
}

TEST_F(Rack, ModelessUndoesWhenItsOwnButtonDeletesItOrItsWindowIsDestroyed)
{
    // Both ways out must undo the edit and free the rack, whether the rack starts the closing
    // itself or loses its window from outside.
    for (const bool byButton : {true, false})
    {
        OpenTimeProcessorRack(&reference, slot, false);
        NoteCopy();
        if (byButton)
            ClickButton(GetFXRackWindow(), RackCommand::Close);
        else
            DestroyWindow(GetFXRackWindow());
        EXPECT_FALSE(IsFXRackActive());
        EXPECT_EQ(slot, original.get());
        EXPECT_EQ(copy.release()->Release(), 0);
    }
}

TEST_F(Rack, EditsInPlaceWhenTheHostSaysSo)
{
    // With this flag the rack makes no copy, so the slot holds the original throughout and there
    // is nothing for NoteCopy to note.
    standIn.flags.insert(HOST_FLAG_RACK_EDITS_IN_PLACE);
    OpenTimeProcessorRack(&reference, slot, false);
    EXPECT_EQ(slot, original.get());
    ClickButton(GetFXRackWindow(), RackCommand::Close);
}

TEST_F(Rack, ReportsMissingBitmapsAndLeavesTheOriginal)
{
    // The skin lies beside the module, and there is none beside this one.
    const HINSTANCE instance = GetModuleInstance();
    SetModuleInstance(GetModuleHandleA("kernel32.dll"));
    EXPECT_EQ(OpenTimeProcessorRack(&reference, slot, true), IDCANCEL);
    // The instance is global to the program, so it is put back before any expectation is checked.
    SetModuleInstance(instance);
    EXPECT_EQ(boxes.Take(), std::vector<std::string>{"Unable to load FXRack bitmaps."});
    EXPECT_EQ(slot, original.get());
}

TEST_F(Rack, HoldsSixModulesAtMost)
{
    // Ten entries go in, and those beyond the limit are dropped without an error.
    TModuleID wanted[] = {5, 3, 5, 21, 5, 5, 7, 5, 5, 5};
    for (TModuleID& entry : wanted)
        kinds.AddTail(&entry);
    const CAudioFXRack rack(kinds, nullptr, nullptr, nullptr, Skin(RackLayout::Standard));
    EXPECT_EQ(rack.Modules().size(), 6u);
}

TEST_F(Rack, PassesControlsAndKeysToItsModuleAndFlagsItsEffectMeanwhile)
{
    CAudioFXRack& rack = OpenWithControls(RackLayout::Standard);
    EXPECT_TRUE(chain.Active().TestEffectFlags(EffectFlag::ShownInRack));

    SendMessageA(rack.GetDlgItem(kTempoKnob), WM_WHEEL_STEP, WHEEL_DELTA, 0);
    // One wheel step moves the tempo by a semitone's ratio, 2^(1/12) = 1.05946.
    EXPECT_NEAR(Tempo(), std::exp2(1.0 / 12), 1e-5);
    EXPECT_TRUE(Key(VK_ADD));
    EXPECT_NEAR(Pitch(), 0.3, 1e-4);

    SetFocus(rack.GetDlgItem(kBpmField));
    SetDlgItemTextA(rack.Handle(), kBpmField, "90");
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_EQ(Tempo(), 0.75);
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(GetFocus(), rack.GetDlgItem(kSemitonesField));
    ClickButton(rack.Handle(), kResetButton);
    EXPECT_EQ(Tempo(), 1);

    CloseFXRack();
    // The flag must not outlast the rack, or the effect would still count as shown.
    EXPECT_FALSE(chain.Active().TestEffectFlags(EffectFlag::ShownInRack));
}

TEST_F(Rack, AsksTheHostForHelpOnTheModuleUnderTheCursorAndPassesSpaceOn)
{
    CHelpfulHost helpful;
    helpful.Offer<IHostObjectAccess>(&objects);
    // Both the container and its active member get the new host. It is a local object, so the test
    // has to restore the old one at the end, before the chain is used again.
    chain.Container().SetHost(&helpful);
    chain.Active().SetHost(&helpful);
    CAudioFXRack& rack = OpenWithControls(RackLayout::Standard);

    // Over the panel, over the rack's own strip, and beside the rack.
    for (const auto& [point, helped] : {std::pair(CPoint(200, 100), true), {{200, 285}, true}, {{700, 100}, false}})
    {
        const CPoint cursor = rack.ClientToScreen(point);
        SetCursorPos(cursor.x, cursor.y);
        EXPECT_EQ(Key(VK_F1), helped);
        // The exchange empties the list for the next point. The flag serves as the vector's
        // length, so one entry is expected where help is due and none beside the rack.
        EXPECT_EQ(std::exchange(helpful.helpedKinds, {}), std::vector<int>(helped, kTimeProcessorModule));
    }
    EXPECT_TRUE(Key(VK_SPACE));
    EXPECT_EQ(helpful.spaceKeys, 1);

    CloseFXRack();
    chain.Container().SetHost(&standIn);
    chain.Active().SetHost(&standIn);
}

TEST_F(Rack, PowerSwitchTurnsItsModulesOffAndBackOn)
{
    chain.Active().SetEnabled(true);
    CAudioFXRack& rack = OpenWithControls(RackLayout::PowerSwitch);
    EXPECT_EQ(IsDlgButtonChecked(rack.Handle(), RackCommand::PowerSwitch), UINT{BST_CHECKED});
    // The switch starts checked, so the first click turns the module off and the second turns it
    // on again.
    for (const bool on : {false, true})
    {
        ClickButton(rack.Handle(), RackCommand::PowerSwitch);
        EXPECT_EQ(chain.Active().IsEnabled(), on);
    }

    // Only the rack's own strip, on top, drags the window.
    for (const auto& [y, moved] : {std::pair(10, 5), {100, 0}})
    {
        const CRect before = rack.GetWindowRect();
        rack.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, y));
        rack.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(205, y));
        rack.Send(WM_LBUTTONUP);
        EXPECT_EQ(rack.GetWindowRect(), before + CPoint(moved, 0));
    }
    CloseFXRack();
}

TEST_F(Rack, NamesItsPreset)
{
    CAudioFXRack rack(kinds, nullptr, nullptr, nullptr, Skin(RackLayout::Standard));
    EXPECT_FALSE(rack.SetPresetName(nullptr, ""));
    EXPECT_TRUE(rack.SetPresetName(nullptr, "Drum && Bass"));
    // A doubled ampersand, as menu texts write it, is stored as a single one.
    EXPECT_EQ(rack.GetPresetName(), "Drum & Bass");
    EXPECT_TRUE(rack.SetPresetName("C:\\presets\\xResetAll.afx", nullptr));
    // A path to this file name is accepted, but it clears the preset's name instead of supplying
    // one.
    EXPECT_EQ(rack.GetPresetName(), "");
}

TEST(RackInterface, PreparesOnlyTheChainMemberThatIsMeant)
{
    for (const TEffectID id : {kChainMemberA, kChainMemberB})
    {
        host::TEffectPtr effect(new CSiblingEffect(id));
        IAudioEffect* holder = effect.get();
        PrepareChainMemberA(&holder);
        // For the second id the first function must leave the flag alone, so that only the second
        // function can set it.
        EXPECT_EQ(effect->TestEffectFlags(EffectFlag::PreparedForHost), id == kChainMemberA);
        PrepareChainMemberB(&holder);
        EXPECT_TRUE(effect->TestEffectFlags(EffectFlag::PreparedForHost));
    }

    // Neither a null effect in the holder nor a null holder may crash these functions.
    IAudioEffect* none = nullptr;
    PrepareChainMemberA(&none);
    PrepareChainMemberB(nullptr);
}

TEST(ModuleKinds, KnowOnlyTheTimeProcessor)
{
    EXPECT_EQ(ModuleIndexToEffectID(kTimeProcessorModule), EffectId::Container);
    // A kind without an effect gives 0 rather than an error.
    EXPECT_EQ(ModuleIndexToEffectID(21), 0);
    EXPECT_EQ(EffectIDToModuleIndex(EffectId::Container), 0);
    EXPECT_EQ(EffectIDToModuleIndex(0), 0);
}
} // namespace
