#pragma once

/// The frame and the caption, in pixels, that skin images are drawn with.
inline constexpr int StandardDlgBorderWidth = 3;
inline constexpr int StandardCaptionHeight = 24;

/// Readies the system's controls for the dialogs. The language set-up calls it once.
bool InitGuiLibrary();
