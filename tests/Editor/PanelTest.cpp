/*
 * Works the panel as a user and a host would and checks the chain's values, the controls' texts
 * and the pictures. Most tests open the fixture's window, act on a control and read the active
 * effect. Two build panels by hand in windows that count knob messages, with freed memory made to
 * fault, to see which window the knobs report to after a rebuild. The last ones cover leaks, the
 * window class and the parsing of typed numbers.
 */
#include "Editor/ParameterSteps.h"
#include "Editor/TempoPitchModule.h"
#include "EditorFixture.h"
#include "GuardedHeap.h"
#include "Platform/Geometry.h"

#include <TempoPitch/EditorMessages.h>

#include <cmath>

using namespace Control;
using Panel = CEditorFixture;
using PanelSlow = CEditorFixture;

namespace
{
// The knob's centre in its own client pixels, the same for x and y.
constexpr int kKnobCentre = 52;

int CountWindows()
{
    int count = 0;
    // The callback returns the new count, which is never 0 here, so the enumeration goes on to the
    // last window.
    const auto add = [](HWND, LPARAM total) CALLBACK -> BOOL { return ++*reinterpret_cast<int*>(total); };
    EnumThreadWindows(GetCurrentThreadId(), add, reinterpret_cast<LPARAM>(&count));
    return count;
}

/// Asks about every possible handle, because Wine does not count a process's objects.
int CountGdiObjects()
{
    // GetObjectType gives 0 for a value that names no object, so each live handle adds 1.
    int count = 0;
    for (uintptr_t index = 1; index <= 0xFFFF; ++index)
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    return count;
}
} // namespace

TEST_F(Panel, DraggingTheTempoKnobSwitchesTheEffectOn)
{
    // The effect has to be off before the window opens, because the test also checks how the panel
    // first shows that state: no tempo text and no usable bypass button.
    chain.Active().SetEnabled(false);
    Open();
    EXPECT_FALSE(IsDown(Power));
    EXPECT_FALSE(IsWindowEnabled(Item(Bypass)));
    EXPECT_EQ(Text(Bpm), "");
    const host::CPicture before = host::CPicture::Capture(Item(TempoKnob));

    Mouse(TempoKnob, WM_LBUTTONDOWN, kKnobCentre, 80);
    Mouse(TempoKnob, WM_MOUSEMOVE, kKnobCentre, 20);
    Mouse(TempoKnob, WM_LBUTTONUP, kKnobCentre, 20);
    window->Screenshot();
    EXPECT_TRUE(chain.Active().IsEnabled());
    EXPECT_TRUE(IsDown(Power));
    // The drag goes 60 pixels up and gives half an octave: 2^0.5 = 1.41421. A tempo of 1 is shown
    // as 120, so the field reads 120 * 1.41421 = 169.7.
    EXPECT_NEAR(Tempo(), 1.41421, 1e-5);
    EXPECT_EQ(Text(Bpm), "169.7");
    EXPECT_FALSE(host::CPicture::Capture(Item(TempoKnob)) == before);
}

TEST_F(Panel, KnobsTakeTheWheelADoubleClickAndAnAngularDrag)
{
    standIn.flags.insert(HOST_FLAG_GUI_5);
    Open();
    // A wheel message carries screen coordinates and goes to the host's window here, not to the
    // knob. The knob under the cursor has to be found from the point.
    CPoint overKnob(kKnobCentre, kKnobCentre);
    ClientToScreen(Item(PitchKnob), &overKnob);
    SendMessageA(window->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), overKnob.ToParam());
    EXPECT_EQ(Text(Semitones), "-1.0");

    Mouse(PitchKnob, WM_LBUTTONDBLCLK, kKnobCentre, kKnobCentre);
    EXPECT_EQ(Pitch(), 0.0);

    // The first two moves put the cursor on the rim. Three o'clock is 90 of 150 degrees.
    Mouse(PitchKnob, WM_LBUTTONDOWN, kKnobCentre, 10);
    // The point (100, 52) lies straight to the right of the centre, after a press straight above
    // it. Of the 12 semitones, 90 / 150 makes 7.2.
    for (int move = 0; move < 3; ++move)
        Mouse(PitchKnob, WM_MOUSEMOVE, 100, kKnobCentre);
    Mouse(PitchKnob, WM_LBUTTONUP, 100, kKnobCentre);
    EXPECT_NEAR(Pitch(), 7.2, 0.11);
}

TEST_F(Panel, ATypedTempoSurvivesPowerAndBypass)
{
    Open();
    Type(Bpm, "90");
    // The field counts in BPM with 120 as the original speed, so 90 gives 90 / 120 = 0.75.
    EXPECT_EQ(Tempo(), 0.75);

    Click(Power);
    EXPECT_FALSE(chain.Active().IsEnabled());
    Click(Power);
    Click(Bypass);
    EXPECT_TRUE(chain.Active().IsBypassed());
    Click(Bypass);
    EXPECT_FALSE(chain.Active().IsBypassed());
    EXPECT_EQ(Tempo(), 0.75);
    EXPECT_EQ(Text(Bpm), " 90.0");
}

TEST_F(Panel, TheBypassButtonRisesWhenAnEditEndsTheBypass)
{
    Open();
    // The three edits take different ways into the panel: a typed field, a direct call from the
    // host and a click on the pad. Each must end the bypass and also redraw the button.
    const std::function<void()> edits[] = {[this] { Type(Bpm, "90"); }, [this] { window->Panel().NudgeValue(1.0f); },
                                           [this] { Click(Pad); }};
    for (const auto& edit : edits)
    {
        Click(Bypass);
        // Without this check, a click that failed to set the bypass would let the expectations
        // below pass for nothing.
        ASSERT_TRUE(chain.Active().IsBypassed());
        edit();
        EXPECT_FALSE(chain.Active().IsBypassed());
        EXPECT_FALSE(IsDown(Bypass));
    }
}

TEST_F(Panel, FieldsTakeNumbersWithinReach)
{
    // The steps run in order on one panel, and "fast" relies on the 1.0 left by the step before
    // it: text without a number changes no value and stays in the field. Numbers out of reach are
    // clamped, and the field then shows the limit: 2000 becomes 4.0, shown as 480.0, and 20
    // becomes 0.25, shown as 30.0.
    const struct
    {
        int field;
        const char* typed;
        double value;
        const char* shown;
    } steps[] = {
        {Bpm, "90", 0.75, " 90.0"},       {Bpm, "120.0", 1.0, "120.0"},     {Bpm, "fast", 1.0, "fast"},
        {Bpm, "2000", 4.0, "480.0"},      {Bpm, "20", 0.25, " 30.0"},       {Semitones, "-3.5", -3.5, "-3.5"},
        {Semitones, "20", 12.0, " 12.0"}, {Semitones, " 0.0", 0.0, " 0.0"},
    };

    Open();
    for (const auto& [field, typed, value, shown] : steps)
    {
        Type(field, typed);
        EXPECT_EQ(field == Bpm ? Tempo() : Pitch(), value) << typed;
        EXPECT_EQ(Text(field), shown);
    }
}

TEST_F(Panel, AppliesBothFieldsTogetherAndOneThatTabLeaves)
{
    Open();
    Click(Power);
    // Setting the texts directly, with no Return, leaves both edits pending until ApplyEdits takes
    // them in one go. Applying the first must not refresh the second field and lose its text.
    SetWindowTextA(Item(Bpm), "60");
    SetWindowTextA(Item(Semitones), "5.03");
    window->Panel().ApplyEdits();
    EXPECT_EQ(Tempo(), 0.5);
    // Compared with a float literal, since the double 5.03 differs from the float nearest to it.
    EXPECT_EQ(Pitch(), 5.03f);
    EXPECT_TRUE(IsDown(Power));

    SetFocus(Item(Bpm));
    SetWindowTextA(Item(Bpm), "180");
    PressKey(Item(Bpm), VK_TAB);
    window->Pump();
    EXPECT_EQ(GetFocus(), Item(Semitones));
    EXPECT_EQ(Tempo(), 1.5);
}

TEST_F(Panel, ARefreshThatSwitchesOnKeepsWhatTheHostSet)
{
    Open();
    Click(Power);
    // The values change behind the panel's back. UpdateState has to take them over and must not
    // write the panel's older ones into the effect.
    chain.Set(ParameterId::Tempo, 1.3f);
    chain.Set(ParameterId::Pitch, 4.0f);
    window->Panel().UpdateState();
    EXPECT_TRUE(chain.Active().IsEnabled());
    EXPECT_EQ(Tempo(), 1.3f);
    EXPECT_EQ(Pitch(), 4.0);
}

TEST_F(Panel, ThePadSetsBothValuesAndResetClearsThem)
{
    Open();
    Click(Power);
    Click(Pad, 180, 120);
    // One click sets both values, the tempo to half an octave up and the pitch to half an octave
    // down.
    EXPECT_NEAR(Tempo(), std::sqrt(2.0), 1e-5);
    EXPECT_EQ(Pitch(), -6.0);

    Click(Reset);
    EXPECT_EQ(Tempo(), 1.0);
    EXPECT_EQ(Pitch(), 0.0);

    PressKey(window->Handle(), VK_SUBTRACT);
    window->Pump();
    EXPECT_EQ(Text(Semitones), "-0.4");
}

TEST_F(Panel, TheMenuSwapsToResamplingWhichLinksPitchAndTempo)
{
    Open();
    Type(Bpm, "90");
    {
        // The click on the button does not return while the menu is open, so the visitor that
        // presses the keys has to exist beforehand. Two steps down and Return choose the second
        // entry.
        const CModalVisitor user([](HWND menu) {
            for (const WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN})
                PressKey(menu, key);
        });
        Click(Preset);
    }
    EXPECT_EQ(chain.Active().GetEffectID(), EffectId::Resample);
    EXPECT_TRUE(chain.Active().IsEnabled());
    EXPECT_EQ(Tempo(), 0.75);
    // Resampling ties the pitch to the speed: 12 * log2(0.75) = -4.98, shown as -5.0. The other
    // way round, 12 semitones double the tempo, and 2 * 120 = 240.
    EXPECT_EQ(Text(Semitones), "-5.0");

    Type(Semitones, "12");
    EXPECT_EQ(Text(Bpm), "240.0");
    Click(Pad, 180, 150);
    // An x of 180 gave a tempo of 1.41421 in the pad test above, and 12 * log2(1.41421) = 6. The
    // pitch now follows from that tempo.
    EXPECT_NEAR(Pitch(), 6.0, 1e-4);
}

TEST_F(Panel, ShowsTheMemberOnWhichAStoredContainerComesBack)
{
    const host::CTimeChain stored(module, standIn, host::FindAlgorithm("resample"), ContextKind::Object);
    stored.Set(ParameterId::Tempo, 1.5f);
    const host::CTimeChain restored(module, standIn, host::CTimeChain::Settings(stored.Container()),
                                    ContextKind::Object);
    // The fixture's own access belongs to its standard chain, so the host has to offer one for the
    // restored chain before the window is built.
    CObjects access(restored);
    standIn.Offer<IHostObjectAccess>(&access);
    window.emplace(module, restored.Container());
    window->Pump();
    EXPECT_EQ(Text(Bpm), "180.0");
    // A tempo of 1.5 under resampling gives 12 * log2(1.5) = 7.02 semitones, which also proves
    // that the resampling member came back.
    EXPECT_EQ(Text(Semitones), " 7.0");
}

TEST_F(Panel, FollowsTheRealEffectWhenTheHostRefusesASwap)
{
    Open();
    objects.refusesSwaps = true;
    const host::CPicture caption = host::CPicture::Capture(Item(Caption));
    // The command counts as handled even though the swap is refused. The caption must therefore
    // show what the chain holds, not what was asked for.
    EXPECT_TRUE(window->Panel().OnMenuCommand(kBases.menuCommands + 1, 0));
    window->Screenshot();
    EXPECT_TRUE(host::CPicture::Capture(Item(Caption)) == caption);
    Type(Bpm, "60");
    // Under resampling, 60 BPM would have pulled the pitch to -12. It stays at 0, so the panel
    // still treats the two values as independent.
    EXPECT_EQ(Pitch(), 0.0);

    objects.refusesSwaps = false;
    window->Panel().OnMenuCommand(kBases.menuCommands + 1, 0);
    window->Screenshot();
    EXPECT_FALSE(host::CPicture::Capture(Item(Caption)) == caption);
}

TEST_F(Panel, BuildsOnlyWhatSuitsTheHostAndItsObject)
{
    objects.objectKind = 1;
    Open();
    EXPECT_FALSE(Item(PitchKnob));
    // IsWindowVisible is also false for a null handle, so this holds whether the field is hidden
    // or was never made.
    EXPECT_FALSE(IsWindowVisible(Item(Semitones)));
    EXPECT_TRUE(Item(Power + 3) && !Item(Power + 4));

    // Without access to the host's objects the panel builds no controls, so the window has no
    // child at all.
    standIn.Offer<IHostObjectAccess>(nullptr);
    Open();
    EXPECT_FALSE(GetWindow(window->Handle(), GW_CHILD));
}

TEST_F(Panel, OutlivesTheHostsWindow)
{
    Open();
    SetFocus(Item(Bpm));
    // The controls go with their parent, the focused field among them. The panel object lives on
    // and must still take a nudge, which here moves the pitch from 0 to 0.3.
    DestroyWindow(window->Handle());
    window->Panel().NudgeValue(1.0f);
    EXPECT_EQ(Pitch(), 0.3f);
}

namespace
{
/// A host's window that counts the knobs' messages.
class CKnobListener
{
public:
    CKnobListener()
    {
        m_window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 640, 270, nullptr, nullptr, nullptr, nullptr);
        // The object's address has to be stored before the procedure is replaced, because Receive
        // reads it for each message without a null check.
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_procedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CKnobListener::Receive)));
    }
    // The window holds this object's address, so a copy would destroy the same window twice and
    // leave the address wrong.
    CKnobListener(const CKnobListener&) = delete;
    CKnobListener& operator=(const CKnobListener&) = delete;
    ~CKnobListener() { DestroyWindow(m_window); }

    operator HWND() const { return m_window; }
    int knobMessages = 0;

private:
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<CKnobListener*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        self->knobMessages += message == WM_KNOB_CHANGED;
        // Everything goes on to the procedure that the window had before, so it otherwise behaves
        // like a plain static control.
        return CallWindowProcA(self->m_procedure, window, message, wParam, lParam);
    }

    HWND m_window;
    WNDPROC m_procedure;
};

struct TPanelDeleter
{
    // By the MSVC convention, 1 asks for the memory to be freed as well as the object destroyed.
    void operator()(IAudioFXModule* panel) const { panel->ScalarDeletingDestructor(1); }
};
} // namespace

TEST_F(Panel, KnobsStillReachTheWindowTheyWereBuiltInWhenTheHostGivesAnotherInVain)
{
    const std::string skin = host::ProgramFolder() + "Bitmaps\\";
    const host::CPicture off = host::CPicture::Load(skin + "FXRack_off.bmp");
    const host::CPicture on = host::CPicture::Load(skin + "FXRack_on.bmp");
    const auto build = [&](IAudioFXModule& panel, HWND parent, TAudioFXModuleIds* ids) {
        IAudioEffect* effect = &chain.Container();
        panel.CreateGUI(&effect, parent, off.Info(), off.Bits(), on.Info(), on.Bits(), ids);
    };

    // The panel is this program's own, so that the guard sees its memory.
    const CKnobListener first;
    // Both windows are declared before the panel, so that they outlive it: its destructor may
    // still reach for the controls inside them.
    const CKnobListener second;
    std::unique_ptr<IAudioFXModule, TPanelDeleter> panel;
    {
        // The guard covers only the first build. What that build allocated keeps its own pages
        // afterwards, so a knob that uses an object freed later faults instead of reading stale
        // memory.
        const CGuardedHeap guarded;
        panel.reset(CreateTempoPitchModule());
        panel->Init(&chain.Container(), 0, 0, off.Width(), 270, 0, 0, skin.c_str(), nullptr,
                    host::CObjectAccess::kObjectId, host::CObjectAccess::kEffectIndex, -1);
        TAudioFXModuleIds ids = kBases;
        build(*panel, first, &ids);
    }
    // Without ids this second call builds nothing in the new window. The knobs stay where they are
    // and must go on reporting to the first window.
    build(*panel, second, nullptr);

    const HWND knob = GetDlgItem(first, TempoKnob);
    SendMessageA(knob, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kKnobCentre, 80));
    SendMessageA(knob, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kKnobCentre, 20));
    SendMessageA(knob, WM_LBUTTONUP, 0, MAKELPARAM(kKnobCentre, 20));
    EXPECT_GT(first.knobMessages, 0);
    EXPECT_EQ(second.knobMessages, 0);

    // Built anew where a synthesizer has no pitch, the panel leaves no knob behind.
    objects.objectKind = 1;
    // CreateGUI takes the ids through a pointer that it may write to, so each build gets a fresh
    // copy.
    TAudioFXModuleIds ids = kBases;
    build(*panel, second, &ids);
    EXPECT_FALSE(GetDlgItem(first, TempoKnob) || GetDlgItem(first, PitchKnob));
    EXPECT_TRUE(GetDlgItem(second, TempoKnob));
}

TEST_F(Panel, KnobsReachTheWindowThatTheyWereLeftInWhenARebuildRunsOutOfMemory)
{
    const std::string skin = host::ProgramFolder() + "Bitmaps\\";
    const host::CPicture off = host::CPicture::Load(skin + "FXRack_off.bmp");
    const host::CPicture on = host::CPicture::Load(skin + "FXRack_on.bmp");
    const auto build = [&](IAudioFXModule& panel, HWND parent) {
        IAudioEffect* effect = &chain.Container();
        TAudioFXModuleIds ids = kBases;
        panel.CreateGUI(&effect, parent, off.Info(), off.Bits(), on.Info(), on.Bits(), &ids);
    };

    // Each round lets the rebuild in the second window run out of memory one allocation later, until it has enough.
    int failing = 1;
    // The loop ends after the first round in which no allocation failed. The cap of 100 stops it
    // if the rebuild never gets through.
    for (bool failed = true; failed && failing < 100; ++failing)
    {
        SCOPED_TRACE(failing);
        CKnobListener first;
        CKnobListener second;
        std::unique_ptr<IAudioFXModule, TPanelDeleter> panel;
        {
            const CGuardedHeap guarded;
            panel.reset(CreateTempoPitchModule());
            panel->Init(&chain.Container(), 0, 0, off.Width(), 270, 0, 0, skin.c_str(), nullptr,
                        host::CObjectAccess::kObjectId, host::CObjectAccess::kEffectIndex, -1);
            build(*panel, first);
        }
        {
            // Counting starts here, after the first build, so the number refers to allocations of
            // the rebuild alone. The call must cope with the failure itself, as an exception that
            // escapes it would end the test.
            const CFailingAllocation failure(failing);
            build(*panel, second);
            failed = failure.HasFailed();
        }

        // A knob that the rebuild did not reach still reaches the window that it was built in. One that the rebuild
        // did not finish may not work; the others must.
        for (const int id : {TempoKnob, PitchKnob})
        {
            const HWND knob = GetDlgItem(first, id);
            if (!knob)
                continue;
            // The count includes messages from the first build and from the other knob, so only
            // the growth during this drag tells anything.
            const int before = first.knobMessages;
            SendMessageA(knob, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kKnobCentre, 80));
            SendMessageA(knob, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kKnobCentre, 20));
            SendMessageA(knob, WM_LBUTTONUP, 0, MAKELPARAM(kKnobCentre, 20));
            EXPECT_GT(first.knobMessages, before) << "knob " << id;
        }
    }
    // The counter also goes up after the round that succeeds. With two allocations, rounds 1 and 2
    // fail, round 3 gets through and the counter ends at 4, the least that passes.
    EXPECT_GT(failing, 3) << "allocations that the rebuild makes";
}

TEST_F(PanelSlow, LeaksNothingInAHundredOpenings)
{
    const int objectsBefore = CountGdiObjects();
    Open();
    // Shows that the count notices the panel's objects at all. Otherwise the comparison at the end
    // could not fail.
    EXPECT_GT(CountGdiObjects(), objectsBefore);
    window.reset();

    // The baseline is taken after one full opening, so that whatever is made once and kept does
    // not count as a leak.
    const int windows = CountWindows();
    const int gdiObjects = CountGdiObjects();
    for (int round = 0; round < 100; ++round)
    {
        Open();
        Type(Bpm, "100");
        window.reset();
    }
    EXPECT_EQ(CountWindows(), windows);
    EXPECT_EQ(CountGdiObjects(), gdiObjects);
}

TEST(PanelWindowClass, GoesWithTheModule)
{
    // This does without the fixture, because the module has to be unloaded within the test. The
    // inner block destroys the window, the chain and then the module, and the saved handle serves
    // afterwards only to look up the class.
    WNDCLASSA description{};
    HINSTANCE instance = nullptr;
    {
        host::CStandInHost standIn;
        const host::CModule module;
        const host::CTimeChain chain(module, standIn, host::FindAlgorithm("standard"));
        host::CObjectAccess objects(chain);
        standIn.Offer<IHostObjectAccess>(&objects);
        const host::CEditorWindow window(module, chain.Container());
        instance = module.handle;
        EXPECT_TRUE(GetClassInfoA(instance, "TempoPitchWindow", &description));
    }
    EXPECT_FALSE(GetClassInfoA(instance, "TempoPitchWindow", &description));
}

TEST(ParseDecimal, ReadsWhatAPersonTypes)
{
    // Characters that do not belong to a number are skipped rather than ending it, so "1 2 0 BPM"
    // gives 120 and "3-4" gives 34. A second point is dropped too, which makes 12.53 of "12.5.3".
    // An empty optional stands for text that must be refused.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"120", 120.0f}, {"-3.5", -3.5f}, {".25", 0.25f}, {"1 2 0 BPM", 120.0f}, {"12.5.3", 12.53f}, {"1,5", 15.0f},
        {"000", 0.0f},   {"7.", 7.0f},    {"3-4", 34.0f}, {"-0.05", -0.05f},     {"", std::nullopt}, {"-", {}},
        {".", {}},       {"-0", {}},      {"1\n", {}},
    };
    for (const auto& [text, expected] : cases)
    {
        float value = 0.0f;
        EXPECT_EQ(ParseDecimal(text, &value) ? std::optional(value) : std::nullopt, expected) << text;
    }
}
