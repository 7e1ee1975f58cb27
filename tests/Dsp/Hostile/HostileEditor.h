/*
 * Opens the editor window on a time chain and works its panel with random, partly malformed input.
 * The constructor builds the chain, offers the object access and then opens the window on the
 * chain's container; after that each call to Work performs one action and lets the window catch
 * up.
 */
#pragma once

#include "Support/Dice.h"
#include "host/EditorWindow.h"
#include "host/ObjectAccess.h"
#include "host/StandInHost.h"

#include <windows.h>

/// A time chain whose panel is open and is worked at random.
class CHostileEditor
{
public:
    CHostileEditor(const host::CModule& module, host::CStandInHost& standIn, const host::TAlgorithm& algorithm)
        : m_chain(module, standIn, algorithm, ContextKind::Object)
    {
        standIn.Offer<IHostObjectAccess>(&m_objects);
        // The window is optional so that it can be made here, after the object access is on offer
        // to the panel.
        m_window.emplace(module, m_chain.Container());
    }

    IAudioEffect& Chain() const { return m_chain.Chain(); }

    /// Does one thing that opens no dialog.
    void Work(CDice& dice)
    {
        IAudioFXModule& panel = m_window->Panel();
        const int knob = host::CEditorWindow::kIdBases.knobs + dice.Between(0, 3);
        const int field = host::CEditorWindow::kIdBases.texts + dice.Between(0, 9);
        switch (dice.Between(0, 4))
        {
        case 0:
            panel.OnKnobChanged(knob, dice.Between(-10, 2000));
            break;
        case 1:
            panel.NudgeValue(dice.Uniform(-30.0f, 30.0f));
            break;
        case 2:
            // Among the texts are a decimal comma, a number too large for a float and printf
            // directives.
            SetDlgItemTextA(m_window->Handle(), field, dice.Of({"", "0", "-1", "1,5", "1e99", "nan", "%s%n"}));
            panel.ApplyEditText(EditFields::All, 0);
            break;
        case 3:
            panel.SetOn(!dice.OneIn(3), true);
            break;
        default:
            panel.UpdateState();
        }
        // Idle work and pending messages are dealt with now, so that the next action meets a
        // settled window.
        panel.OnIdle();
        m_window->Pump();
    }

private:
    host::CTimeChain m_chain;
    // Refers to m_chain and must stay declared after it. Destruction runs backwards: window,
    // object access, chain.
    host::CObjectAccess m_objects{m_chain};
    std::optional<host::CEditorWindow> m_window;
};
