#include "TolvoGui/Extras/Fader.h"

#include "TolvoGui/Extras/ControlVariants.h"
#include "TolvoGui/SkinBitmaps.h"

namespace
{
constexpr UINT kBlinkPeriod = 200;
constexpr int kMeterHeight = 10;
constexpr CSize kVerticalThumbSize(10, 20);
constexpr CSize kHorizontalThumbSize(30, 18);
} // namespace

void CreateSkinFader(TH_Fader& fader, const TSkinContext& skin, const char* key, const TFaderSetup& setup,
                     Placement placement)
{
    if (const std::optional<CRect> rect = CreateSkinWindow(fader, skin, key, setup.id, placement))
        fader.SetupFromSkin(setup, skin.parent, skin.normal, skin.pressed, *rect);
}

void CreateSkinFaderWithScale(TH_Fader& fader, const TSkinContext& skin, const char* key, TFaderSetup setup,
                              float value, Placement placement)
{
    const std::optional<CRect> rect = CreateSkinWindow(fader, skin, key, setup.id, placement);
    if (!rect)
        return;

    const CSize travel(rect->Width() - setup.thumbSize.cx, rect->Height() - setup.thumbSize.cy);
    const bool horizontal = travel.cx > travel.cy;
    setup.style = horizontal ? setup.style | FaderStyle::Horizontal : setup.style & ~FaderStyle::Horizontal;
    setup.maxValue = horizontal ? travel.cx : travel.cy;

    // The scale's points are in the skin's own coordinates.
    const CRect inSkin = *rect - skin.offset;
    const int origin = horizontal ? inSkin.left + setup.thumbSize.cx / 2 : inSkin.bottom - setup.thumbSize.cy / 2;
    fader.Scale().SetRange(0, setup.maxValue);
    fader.LoadScale(skin.section, key, origin, setup.style);
    setup.value = setup.defaultValue = fader.Scale().GetPosition(value);
    fader.SetupFromSkin(setup, skin.parent, skin.normal, skin.pressed, *rect);
}

void CreateSkinFaderWithScaleInFrame(TH_Fader& fader, const TSkinContext& skin, const char* key,
                                     const TFaderSetup& setup, float value)
{
    CreateSkinFaderWithScale(fader, skin, key, setup, value, Placement::StandardFrame);
}

bool TH_Fader::LoadScale(const char* section, const char* key, int origin, uint32_t style)
{
    std::vector<TScalePoint> points = CScale::ReadScalePoints(section, key);
    for (TScalePoint& point : points)
        point.position = style & FaderStyle::Horizontal ? point.position - origin : origin - point.position;
    if (!points.empty())
        m_scale.SetPoints(points);
    return m_scale.IsReady();
}

void TH_Fader::ApplySetup(const TFaderSetup& setup, CWnd* owner)
{
    m_setup = setup;
    m_owner = SafeHandle(owner);
    m_minValue = 0;
    m_value = m_previousValue = setup.value;
    m_pageStep = kDefaultPageStep;
    m_canvas.reset();
    m_parentPixels.reset();
    Invalidate(false);
}

void TH_Fader::SetupFromSkin(const TFaderSetup& setup, CWnd* owner, const CDIB* trackSkin, const CDIB* thumbSkin,
                             const CRect& track)
{
    ApplySetup(setup, owner);
    m_track = CRect({}, track.Size());
    m_background = CutSkinImage(trackSkin, track);
    if (Has(FaderStyle::ThumbIsTrack))
    {
        m_thumb = CutSkinImage(thumbSkin, track);
        return;
    }

    const CRect first(track.TopLeft(), setup.thumbSize);
    const CPoint next = IsHorizontal() ? CPoint(first.Width(), 0) : CPoint(0, first.Height());
    m_thumb = CutSkinImage(thumbSkin, first);
    m_thumbAtDefault = CutSkinImage(thumbSkin, first + next);
    m_blinkImage = CutSkinImage(thumbSkin, first + next + next);
}

void TH_Fader::SetupFromResources(const TFaderSetup& setup, CWnd* owner, const TFaderResources& resources)
{
    ApplySetup(setup, owner);
    LoadOptionalResource(m_background, resources.background);
    LoadOptionalResource(m_thumb, resources.thumb);
    LoadOptionalResource(m_thumbAtDefault, resources.thumbAtDefault);
    LoadOptionalResource(m_disabledOverlay, resources.disabledOverlay);

    const bool sized = Has(FaderStyle::SizeToBackground) && !m_background.IsEmpty();
    m_track = sized ? CRect({}, m_background.GetSize()) : GetClientRect();
    if (Has(FaderStyle::Meter))
    {
        m_track.bottom = kMeterHeight;
        m_showFill = true;
    }
    SetWindowPos(Handle(), nullptr, 0, 0, m_track.right, m_track.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (!IsHorizontal())
        m_setup.thumbSize = kVerticalThumbSize;
    else if (Has(FaderStyle::Meter))
        m_setup.thumbSize = {};
    else
        m_setup.thumbSize = m_thumbAtDefault.IsEmpty() ? kHorizontalThumbSize : m_thumbAtDefault.GetSize();
}

void TH_Fader::SetFillImage(const CDIB* skin, const CRect* rect)
{
    CRect inOwner;
    if (!rect && ::GetWindowRect(m_owner, &inOwner))
        inOwner = GetWindowRect() - inOwner.TopLeft();
    m_fillImage = CutSkinImage(skin, rect ? *rect : inOwner);
}

void TH_Fader::SetPosition(int value, bool notify)
{
    if (value > GetMax() || value == m_value || m_dragging)
        return;
    SetValueQuiet(value);
    if (notify)
        Notify(SB_LINEUP);
}

void TH_Fader::StepPosition(int delta)
{
    SetPosition(Clamped(int64_t{m_value} + delta), true);
}

void TH_Fader::SetValueQuiet(int value)
{
    m_value = value;
    Invalidate(false);
}

void TH_Fader::SetRange(int min, int max)
{
    m_minValue = min;
    m_setup.maxValue = max;
    Invalidate(false);
}

void TH_Fader::SetDefault(int value)
{
    m_setup.defaultValue = value;
    Invalidate(false);
}

void TH_Fader::SetSnap(int step, int distance)
{
    m_snapStep = step;
    m_snapDistance = distance;
}

void TH_Fader::SetShowFill(bool show)
{
    m_showFill = show;
    Invalidate(false);
}

void TH_Fader::SetBlink(bool blink)
{
    if (blink)
    {
        SetTimer(m_setup.id, kBlinkPeriod);
        return;
    }
    KillTimer(m_setup.id);
    m_blinkPhase = false;
    Invalidate(false);
}

void TH_Fader::SetEnabled(bool enabled)
{
    // A disabled fader would not hear the release that ends a drag.
    if (!enabled)
        ReleaseMouse(*this);
    m_enabled = enabled;
    if (!Has(FaderStyle::KeepWindowEnabled))
        EnableWindow(enabled);
    Invalidate(false);
}

void TH_Fader::SetColors(std::optional<COLORREF> fill, COLORREF bar, std::optional<COLORREF> barAtDefault)
{
    m_fillColour = fill;
    m_barColour = bar;
    m_barDefaultColour = barAtDefault;
    Invalidate(false);
}

void TH_Fader::Recolor(const TColourChange& change)
{
    for (CRecolourableImage* image : {&m_background, &m_thumb, &m_thumbAtDefault, &m_fillImage})
        image->Recolor(change);
    Invalidate(false);
}

void TH_Fader::Notify(WORD code) const
{
    if (!m_owner)
        return;
    const bool horizontal = IsHorizontal() && !(m_dragging && Has(FaderStyle::ReportVertical));
    SendMessageA(m_owner, horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, m_value),
                 reinterpret_cast<LPARAM>(Handle()));
    SendMessageA(m_owner, horizontal ? WM_FADER_H_CHANGED : WM_FADER_V_CHANGED, m_setup.id, m_value);
}

int TH_Fader::PixelMin() const
{
    return (IsHorizontal() ? m_setup.thumbSize.cx : m_setup.thumbSize.cy) / 2;
}

int TH_Fader::PixelMax() const
{
    return std::max((IsHorizontal() ? m_track.Width() : m_track.Height()) - PixelMin(), PixelMin());
}

int TH_Fader::PixelOfValue(int value) const
{
    if (GetMax() <= GetMin())
        return PixelMax();
    const int64_t along = IsHorizontal() ? int64_t{Clamped(value)} - GetMin() : int64_t{GetMax()} - Clamped(value);
    return PixelMin() + static_cast<int>(along * (PixelMax() - PixelMin()) / (int64_t{GetMax()} - GetMin()));
}

int TH_Fader::ValueOfPixel(double pixel) const
{
    if (PixelMax() == PixelMin())
        return m_value;
    const double range = static_cast<double>(GetMax()) - GetMin();
    const auto along = static_cast<int64_t>(range * (pixel - PixelMin()) / (PixelMax() - PixelMin()));
    return Clamped(IsHorizontal() ? GetMin() + along : GetMax() - along);
}

int TH_Fader::Clamped(int64_t value) const
{
    return static_cast<int>(std::max<int64_t>(std::min<int64_t>(value, GetMax()), GetMin()));
}

int TH_Fader::Snapped(int value) const
{
    if (m_snapStep <= 0)
        return value;
    const int64_t nearest = GetMin() + (int64_t{value} - GetMin() + m_snapStep / 2) / m_snapStep * m_snapStep;
    return std::abs(nearest - value) <= m_snapDistance ? Clamped(nearest) : value;
}

CRect TH_Fader::GetThumbRect() const
{
    const CSize size = m_setup.thumbSize;
    const int start = PixelOfValue(m_value) - PixelMin();
    if (IsHorizontal())
        return {CPoint(start, (m_track.Height() - size.cy) / 2), size};
    return {CPoint((m_track.Width() - size.cx) / 2, start), size};
}

LRESULT TH_Fader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SIZE:
        m_canvas.reset();
        break;
    case WM_TIMER:
        m_blinkPhase ^= wParam == m_setup.id;
        Invalidate(false);
        return 0;
    case WM_CAPTURECHANGED:
        EndDrag();
        break;
    case WM_MOUSEMOVE:
        PostMouseMove(*this, m_setup.id, CPoint::FromParam(lParam));
        break;
    }

    const bool isInput = (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) || message == WM_KEYDOWN ||
                         message == WM_KEYUP || message == WM_WHEEL_STEP;
    if (!isInput)
        return CStatic::WindowProc(message, wParam, lParam);
    if (m_enabled)
        HandleInput(message, wParam, lParam);
    return message == WM_WHEEL_STEP;
}
