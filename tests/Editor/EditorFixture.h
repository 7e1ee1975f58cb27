/*
 * Gives the editor tests a panel in a host's window, together with the effect chain that it edits.
 * The constructor sets the host's flag and offers the object access, and Open then builds the
 * window on the chain's container. Tests act through messages or panel calls and read the result
 * from the chain's active effect, so they check the sound settings and not only the display.
 */
#pragma once

#include "Support/Windows/ModalVisitor.h"
#include "Support/Windows/ModuleFixture.h"
#include "host/EditorWindow.h"
#include "host/ObjectAccess.h"

#include <TempoPitch/TimeParameters.h>

#include <optional>

/// The ids that the panel gives its controls in the stand-in host's window.
namespace Control
{
inline constexpr TAudioFXModuleIds kBases = host::CEditorWindow::kIdBases;

inline constexpr int Power = kBases.buttons;
inline constexpr int Bypass = Power + 1;
inline constexpr int Setup = Power + 2;
inline constexpr int Find = Power + 3;
inline constexpr int Preset = Power + 4;
inline constexpr int Reset = Power + 5;
inline constexpr int Caption = kBases.texts;
inline constexpr int Bpm = Caption + 1;
inline constexpr int Semitones = Caption + 2;
inline constexpr int TempoKnob = kBases.knobs;
inline constexpr int PitchKnob = TempoKnob + 1;
inline constexpr int Pad = kBases.pads;
} // namespace Control

/// The built module's panel, with the shipped skin, worked through window messages.
class CEditorFixture : public CModuleFixture
{
protected:
    class CObjects : public host::CObjectAccess
    {
    public:
        using CObjectAccess::CObjectAccess;

        bool refusesSwaps = false;
        int spaceKeys = 0;

        void AE_CALL HandleSpaceKey(int) override { ++spaceKeys; }
        // A refused swap just returns. The method has no result, so the panel can learn of the
        // refusal only from the chain itself.
        void AE_CALL SwapTimeEffect(int, int objectId, int, int, int) override
        {
            if (!refusesSwaps)
                CObjectAccess::SwapTimeEffect(0, objectId, 0, 0, 0);
        }
    };

    CEditorFixture()
    {
        standIn.flags.insert(HOST_FLAG_GUI_3);
        standIn.Offer<IHostObjectAccess>(&objects);
    }

    void Open()
    {
        // Destroys a window from an earlier call before it builds the new one, so a test may open
        // twice.
        window.emplace(module, chain.Container());
        window->Screenshot();
    }

    HWND Item(int id) const { return GetDlgItem(window->Handle(), id); }
    std::string Text(int id) const;
    bool IsDown(int button) const { return SendMessageA(Item(button), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    double Get(int parameter) const { return chain.Active().GetParameterValueByID(parameter); }
    double Tempo() const { return Get(ParameterId::Tempo); }
    double Pitch() const { return Get(ParameterId::Pitch); }

    /// A mouse message at a point of a control.
    void Mouse(int id, UINT message, int x, int y);
    void Click(int id, int x = 5, int y = 5);
    /// Replaces a field's text and presses Return.
    void Type(int id, std::string_view text);

    // The order of these three members matters: the objects refer to the chain and the window uses
    // both, so the window has to be destroyed first and the chain last.
    host::CTimeChain chain{module, standIn, host::FindAlgorithm("standard"), ContextKind::Object};
    CObjects objects{chain};
    std::optional<host::CEditorWindow> window;
};
