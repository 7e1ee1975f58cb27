/*
 * Changes the look of a button at run time, sends two messages to its parent, and sets the button
 * up from bitmap resources. Setters that alter the picture store the new state and then
 * invalidate; the colour and height setters also hand back the previous value.
 */
#include "TolvoGui/Extras/ControlVariants.h"

namespace
{
constexpr UINT kFirstOwnerMessage = WM_USER + 0xDB;
constexpr UINT kSecondOwnerMessage = WM_USER + 0xDE;
} // namespace

void TH_UniButton::SetText(const char* text)
{
    m_hasText = true;
    StoreText(text);
}

COLORREF TH_UniButton::SetTextColor(COLORREF colour)
{
    Invalidate(false);
    return std::exchange(m_textColour, colour);
}

int TH_UniButton::SetTextHeight(int height)
{
    m_font = MakeFontWithHeight(m_font, height);
    Invalidate(false);
    return std::exchange(m_fontHeight, height);
}

void TH_UniButton::SetPressedVariant(bool variant)
{
    m_pressedVariant = variant;
    Invalidate(false);
}

void TH_UniButton::SelectImageSet(int set)
{
    // An index out of range or the set already shown changes nothing and causes no repaint.
    if (set < 0 || set >= std::ssize(m_imageSets) || set == m_imageSet)
        return;
    m_imageSet = set;
    Invalidate(false);
}

void TH_UniButton::Recolor(const TColourChange& change)
{
    // Of the image sets only the first is recoloured; the others and the disabled image keep their
    // colours.
    for (CRecolourableImage* image : {&m_imageSets.front(), &m_pressedImage, &m_hoverImage})
        image->Recolor(change);
    Invalidate(false);
}

void TH_UniButton::SendFirstUserMessage(LPARAM value) const
{
    SendToParent(kFirstOwnerMessage, GetId(), value);
}

void TH_UniButton::SendSecondUserMessage(LPARAM value) const
{
    SendToParent(kSecondOwnerMessage, GetId(), value);
}

void TH_UniButton::SetupFromResources(const TButtonSetup& setup, const TButtonSources<UINT>& resources,
                                      UINT pressedVariant)
{
    ApplySetup(setup);
    m_setup.style &= ~ButtonStyle::IgnoreMouse;
    // Recorded before the early return, so the flag is right even when no image gets loaded.
    m_noPressedImage = resources.pressed == 0;
    if (resources.normal == 0)
        return;

    const std::pair<CDIB*, UINT> wanted[] = {
        {&m_imageSets[0], resources.normal},    {&m_pressedImage, resources.pressed},
        {&m_imageSets[1], resources.set1},      {&m_imageSets[2], resources.set2},
        {&m_disabledImage, resources.disabled}, {&m_pressedVariantImage, pressedVariant},
    };
    // Loading stops at the first image that fails, so the order of the list decides which images
    // are still filled.
    for (const auto& [image, resourceId] : wanted)
    {
        if (!LoadOptionalResource(*image, resourceId))
            return;
    }
}
