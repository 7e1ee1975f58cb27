// The editor window and the host's frame around it.

#include "AudioEffects/Core/AudioEffect.h"
#include "Platform/Window.h"

#include <TempoPitch/IAudioEffectHost.h>

namespace
{
constexpr UINT kValueMessage = WM_USER + 0x174;
constexpr UINT kRefreshMessage = WM_USER + 0x175;
constexpr int kUnset = TDialogRecord::kUnsetPosition;

bool IsShowing(const CWnd* dialog)
{
    return dialog && dialog->IsWindowVisible();
}

/// Where the window is when it is neither minimised nor maximised.
RECT NormalRectangle(HWND window)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement.rcNormalPosition;
}

/// A rectangle larger than the area ends up aligned with its bottom right.
void ShiftInto(RECT& rectangle, const RECT& area)
{
    OffsetRect(&rectangle, std::max(area.left - rectangle.left, 0L), std::max(area.top - rectangle.top, 0L));
    OffsetRect(&rectangle, std::min(area.right - rectangle.right, 0L), std::min(area.bottom - rectangle.bottom, 0L));
}
} // namespace

CWnd* CAudioEffect::PlaceDialogWindow(CWnd* dialog, CWnd** reference, int kind, bool place)
{
    CWnd* previous = std::exchange(m_dialog.dialog, dialog);
    m_dialog.kind = kind;
    if (reference)
        m_dialog.reference = reference;
    if (m_dialog.reference)
        *m_dialog.reference = dialog;

    if (place && SafeHandle(dialog) && !(m_host && m_host->ManagesEffectWindows()))
        ShowDialogInFrame(*dialog);
    return previous;
}

void CAudioEffect::ShowDialogInFrame(CWnd& dialog)
{
    const bool hasPosition = m_dialog.x != kUnset && m_dialog.y != kUnset;
    if (hasPosition && !GetHostFrame(/*create*/ false))
        SetWindowPos(dialog.Handle(), nullptr, m_dialog.x, m_dialog.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_host)
        return;

    RECT rectangle = NormalRectangle(dialog.Handle());
    if (hasPosition)
    {
        if (m_dialog.hostFrame)
            OffsetRect(&rectangle, m_dialog.x - rectangle.left, m_dialog.y - rectangle.top);
        RECT workArea = rectangle;
        m_host->GetWorkArea(&workArea);
        ShiftInto(rectangle, workArea);
    }
    m_host->EffectWindowCommand(EFFECT_WINDOW_SHOW, m_dialog.hostFrame, &rectangle, 0, 1);
    AttachDialogToHostFrame(&dialog);
}

int CAudioEffect::CloseDialog(IAudioEffect* chain)
{
    if (SafeHandle(m_dialog.dialog))
        StoreDialogPosition(kUnset, kUnset);

    bool closed = false;
    std::string title;
    if (IsShowing(m_dialog.dialog))
    {
        title = m_dialog.dialog->GetText();
        m_dialog.dialog->Send(WM_COMMAND, IDOK);
        ClearEffectFlags(EffectFlag::EditorVisible);
        closed = !IsShowing(m_dialog.dialog);
    }
    if (!m_dialog.dialog && m_dialog.reference)
        *m_dialog.reference = nullptr;
    CloseHostFrame();

    if (closed && !title.empty() && chain && chain->GetEffectID() == EffectId::Chain)
    {
        IAudioEffect* heir = chain->FindEffect(GetEffectID(), 0);
        if (heir && IsShowing(heir->GetDialogWindow()))
            heir->GetDialogWindow()->SetText(title);
    }
    return closed;
}

// A dialog that has a window deletes itself along with that.
void CAudioEffect::DestroyDialog()
{
    CloseDialog(nullptr);
    if (TestEffectFlags(EffectFlag::EditorVisible))
        ClearEffectFlags(EffectFlag::EditorVisible);

    CWnd* dialog = m_dialog.dialog;
    if (IsShowing(dialog))
        dialog->Send(WM_COMMAND, IDOK);
    else if (SafeHandle(dialog))
        dialog->DestroyWindow();
    else
        delete dialog;

    m_dialog.dialog = nullptr;
    if (m_dialog.reference)
        *std::exchange(m_dialog.reference, nullptr) = nullptr;
}

bool CAudioEffect::IsDialogVisible(IAudioEffect* mirror)
{
    const bool visible = IsShowing(m_dialog.dialog);
    if (mirror && mirror->TestEffectFlags(EffectFlag::EditorVisible) != visible)
    {
        if (visible)
            mirror->AddEffectFlags(EffectFlag::EditorVisible);
        else
            mirror->ClearEffectFlags(EffectFlag::EditorVisible);
    }
    return visible;
}

int CAudioEffect::RepaintDialog()
{
    if (!IsShowing(m_dialog.dialog))
        return AE_ERR_MISSING;

    m_dialog.dialog->Send(WM_PAINT);
    return AE_OK;
}

void CAudioEffect::SendDialogValue(int value)
{
    if (value >= 0 && m_dialog.kind == TDialogRecord::kTakesValues && IsShowing(m_dialog.dialog))
        m_dialog.dialog->Send(kValueMessage, 0, value);
}

void CAudioEffect::SendDialogRefresh()
{
    if (m_dialog.kind == TDialogRecord::kTakesValues && IsShowing(m_dialog.dialog))
        m_dialog.dialog->Send(kRefreshMessage);
}

int CAudioEffect::TakeOverDialog(IAudioEffect* other)
{
    const TDialogRecord* record = other ? other->GetDialogRecord() : nullptr;
    if (!record)
        return AE_ERR_MISSING;

    const TDialogRecord taken = *record;
    if (taken.reference)
        *taken.reference = nullptr;
    other->ResetDialogRecord();
    m_dialog = {taken.dialog, m_dialog.x, m_dialog.y, taken.kind, nullptr, taken.hostFrame};
    return AE_OK;
}

int CAudioEffect::StoreDialogPosition(int x, int y)
{
    if (x == kUnset || y == kUnset)
    {
        const HWND window = SafeHandle(m_dialog.dialog);
        if (!window)
            return AE_ERR_MISSING;

        const RECT rectangle = NormalRectangle(m_dialog.hostFrame ? m_dialog.hostFrame : window);
        x = rectangle.left;
        y = rectangle.top;
    }
    SetDialogPosition(x, y);
    return AE_OK;
}

void CAudioEffect::SetDialogPosition(int x, int y)
{
    m_dialog.x = x;
    m_dialog.y = y;
}

void CAudioEffect::GetDialogPosition(int* x, int* y)
{
    if (x)
        *x = m_dialog.x;
    if (y)
        *y = m_dialog.y;
}

HWND CAudioEffect::GetHostFrame(bool create)
{
    if (!m_dialog.hostFrame && create && m_host)
        m_dialog.hostFrame = m_host->EffectWindowCommand(EFFECT_WINDOW_CREATE, nullptr, nullptr, 0, 1);
    return m_dialog.hostFrame;
}

void CAudioEffect::CloseHostFrame()
{
    if (m_dialog.hostFrame && m_host)
        m_dialog.hostFrame = m_host->EffectWindowCommand(EFFECT_WINDOW_CLOSE, m_dialog.hostFrame, nullptr, 0, 0);
}

void CAudioEffect::AttachDialogToHostFrame(CWnd* dialog)
{
    if (m_host && SafeHandle(dialog) && GetHostFrame(/*create*/ true))
        m_host->EffectWindowCommand(EFFECT_WINDOW_ATTACH, m_dialog.hostFrame, dialog->Handle(), 0, 0);
}
