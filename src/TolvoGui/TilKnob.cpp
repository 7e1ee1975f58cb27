#include "TolvoGui/TilKnob.h"

#include "DspDllSpecials/Messages.h"
#include "TolvoGui/SkinBitmaps.h"

#include <cmath>

namespace
{
constexpr int kSkinKnobSteps = 240;
constexpr COLORREF kSkinPointerColour = RGB(0, 0, 100);
constexpr COLORREF kSkinDefaultPositionColour = RGB(100, 0, 0);
constexpr double kRadiansPerDegree = 3.1416 / 180;
} // namespace

void ReadKnobColors(CTilKnob& knob, const char* section, const char* key, COLORREF pointer, COLORREF defaultPosition)
{
    knob.SetColors(ReadSkinColourOr(section, PropertyKey(key, "Color").c_str(), pointer),
                   ReadSkinColourOr(section, PropertyKey(key, "ColorDefPos").c_str(), defaultPosition));
}

void CreateSkinPointerKnob(CTilKnob& knob, const TSkinContext& skin, const char* key, UINT id, int value,
                           Placement placement)
{
    const std::optional<CRect> rect = CreateSkinWindow(knob, skin, key, id, placement);
    knob.InitWithImage({id, kSkinKnobSteps, value, value, skin.parent}, rect ? skin.normal : nullptr,
                       rect.value_or(kUnplacedRect));
    ReadKnobColors(knob, skin.section, key, kSkinPointerColour, kSkinDefaultPositionColour);
}

void CreateSkinKnob(CTilKnob& knob, const TSkinContext& skin, const char* key, UINT id, int value, uint32_t style)
{
    if (!(style & KnobStyle::Filmstrip))
    {
        CreateSkinPointerKnob(knob, skin, key, id, value);
        knob.AddStyle(style & KnobStyle::AngularDrag);
        return;
    }

    knob.Create("", kControlWindowStyle, kUnplacedRect, skin.parent, id);
    TFilmstripDesc filmstrip;
    if (ReadFilmstripDesc(key, filmstrip, true))
        knob.PlaceInDialogFrame(filmstrip.placement + skin.offset);
    knob.InitFilmstrip({id, kSkinKnobSteps, value, value, skin.parent, style}, filmstrip);
}

void CTilKnob::Init(const TKnobSetup& setup, COLORREF backgroundKey)
{
    m_setup = setup;
    m_setup.style &= ~KnobStyle::Filmstrip;
    m_value = m_previousValue = setup.value;
    m_backgroundKey = backgroundKey;
    Repaint();
}

void CTilKnob::InitWithImage(const TKnobSetup& setup, const CDIB* skin, const CRect& rect)
{
    Init(setup, kTransparentColour);
    if (skin)
        m_background = CutSkinImage(skin, rect.Width() == 0 || rect.Height() == 0 ? CRect({}, skin->GetSize()) : rect);
}

bool CTilKnob::InitFilmstrip(const TKnobSetup& setup, const TFilmstripDesc& filmstrip)
{
    Init(setup, kTransparentColour);
    m_setup.style = setup.style & ~(KnobStyle::SpinCorners | KnobStyle::KeepWindowEnabled);
    m_framesX = filmstrip.framesX;
    m_framesY = filmstrip.framesY;
    m_filmstrip = FindAndLoadBitmap(filmstrip.bitmapName, GetSkinFolder());
    return m_filmstrip != nullptr;
}

void CTilKnob::PlaceInDialogFrame(const CRect& rect, bool repaint)
{
    PlaceControl(*this, rect, Placement::StandardFrame, repaint);
}

void CTilKnob::PlaceInBorder(const CRect& rect, bool repaint)
{
    PlaceControl(*this, rect, Placement::Border, repaint);
}

void CTilKnob::SetValue(int value)
{
    m_value = value;
    Repaint();
}

void CTilKnob::SetValueIfChanged(int value)
{
    if (value != m_value)
        SetValue(value);
}

void CTilKnob::StepValue(int delta)
{
    m_value += delta;
    if (Has(KnobStyle::FullCircle) && m_setup.maxValue > 0)
    {
        while (m_value < 0)
            m_value += m_setup.maxValue;
        while (m_value > m_setup.maxValue)
            m_value -= m_setup.maxValue;
    }
    SetValue(ClampedValue());

    if (m_setup.owner)
        Notify();
    else
        ShowMessage("Parent==0", MB_OK);
}

void CTilKnob::SetColors(COLORREF pointer, COLORREF defaultPosition)
{
    m_pointerColour = pointer;
    m_defaultPositionColour = defaultPosition;
}

void CTilKnob::SetEnabled(bool enabled)
{
    m_inputEnabled = enabled;
    if (!Has(KnobStyle::KeepWindowEnabled))
        EnableWindow(enabled);
    RedrawWindow();
}

int CTilKnob::ClampedValue() const
{
    return std::clamp(m_value, 0, std::max(m_setup.maxValue, 0));
}

void CTilKnob::Notify() const
{
    if (m_setup.owner)
        m_setup.owner->Send(WM_KNOB_CHANGED, GetId(), m_value);
}

LRESULT CTilKnob::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_WHEEL_STEP:
        if (const int steps = WheelSteps(wParam))
            StepValue(steps);
        return TRUE;
    case WM_TIMER:
        if (wParam == GetId())
            OnSpinTimer();
        return 0;
    case WM_CAPTURECHANGED:
        m_drag = Drag::None;
        [[fallthrough]];
    case WM_KILLFOCUS:
        KillTimer(GetId());
        break;
    default:
        if (m_inputEnabled)
            HandleMouse(message, wParam, CPoint::FromParam(lParam));
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CTilKnob::OnPaint()
{
    const CPaintDC dc(Handle());
    const int side = GetClientRect().Width();
    if (m_setup.maxValue <= 0)
        return;
    if (Has(KnobStyle::Filmstrip))
    {
        DrawFrame(dc, side);
        return;
    }

    if (m_backgroundKey == kTransparentColour && Has(KnobStyle::KeyedBackground))
        m_background.DrawTransparent(dc, {});
    else if (m_backgroundKey == kTransparentColour)
        m_background.DrawAt(dc);
    if (IsWindowEnabled() && m_inputEnabled)
        DrawPointer(dc, side);
}

void CTilKnob::DrawFrame(HDC dc, int side) const
{
    if (!m_filmstrip || m_framesX <= 0 || m_framesY <= 0)
        return;

    const int64_t frameCount = int64_t{m_framesX} * m_framesY;
    const int64_t frame = std::min(frameCount * ClampedValue() / m_setup.maxValue, frameCount - 1);
    const int64_t left = frame % m_framesX * side;
    const int64_t bottom = (m_framesY - 1 - frame / m_framesX) * side;
    if (left < m_filmstrip->GetWidth() && bottom < m_filmstrip->GetHeight())
        m_filmstrip->Draw(dc, CRect(0, 0, side, side), CPoint(static_cast<int>(left), static_cast<int>(bottom)));
}

void CTilKnob::DrawPointer(HDC dc, int side) const
{
    // The angle grows clockwise from straight down.
    const int sweep = Has(KnobStyle::FullCircle) ? 360 : 300;
    const double degrees = static_cast<double>(ClampedValue()) * sweep / m_setup.maxValue + (360 - sweep) / 2;
    const double angle = static_cast<float>(degrees * kRadiansPerDegree);

    const int centre = side / 2;
    const int length = centre - (Has(KnobStyle::FullPointer) ? 0 : Has(KnobStyle::LongPointer) ? 3 : 6);
    const CPen pen = MakePen(2, m_value == m_setup.defaultValue ? m_defaultPositionColour : m_pointerColour);
    const CSelection selection(dc, pen);
    DrawLine(
        dc, {centre, centre},
        {static_cast<int>(centre - length * std::sin(angle)), static_cast<int>(centre + length * std::cos(angle))});
}
