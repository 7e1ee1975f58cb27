/*
 * Reads and changes the text, colours and font of a static control after it has been set up. Both
 * number setters format their value and pass through SetText; the colour and font setters
 * invalidate the control themselves.
 */
#include "Base/Text.h"
#include "TolvoGui/Static.h"

int TH_Static::GetText(char* destination, int size) const
{
    if (!destination || size < 1)
        return 0;
    return static_cast<int>(std::string_view(SafeStrCopy(destination, m_setup.text.c_str(), size)).size());
}

void TH_Static::SetInt(int value)
{
    SetText(Format("%d", value));
}

void TH_Static::SetFloat(float value, int decimals)
{
    // Indexed by decimals, so that tiny negatives lose their sign: -0.004 with 2 decimals shows
    // "0.00", not "-0.00". Other counts of decimals use entry 0 and print one decimal.
    constexpr float kZeroAbove[] = {-0.1f, -0.095f, -0.01f, -0.001f, -0.0001f};
    const bool known = decimals >= 0 && decimals < std::ssize(kZeroAbove);
    if (value < 0 && value > kZeroAbove[known ? decimals : 0])
        value = 0;
    SetText(Format("%.*f", known ? decimals : 1, value));
}

COLORREF TH_Static::SetTextColor(COLORREF colour)
{
    Invalidate(false);
    return std::exchange(m_setup.colour, colour);
}

void TH_Static::SetFillColor(COLORREF colour)
{
    m_fillColour = colour;
    Invalidate(false);
}

void TH_Static::SetFontHeight(int height)
{
    if (CFont font = MakeFontWithHeight(m_font, height))
    {
        m_font = std::move(font);
        m_setup.fontHeight = height;
    }
    SetFont(m_font);
    Invalidate(false);
}
