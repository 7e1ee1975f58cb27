#pragma once

/// The window messages that pass between the panel and the window that holds it.

inline constexpr unsigned kFirstUserMessage = 0x400;

/// Sent by a knob: its control id and its value.
inline constexpr unsigned WM_KNOB_CHANGED = kFirstUserMessage + 0xDF;
/// For the control under the cursor when the wheel turns: the signed turn in `wParam`.
inline constexpr unsigned WM_WHEEL_STEP = kFirstUserMessage + 0xE0;
/// Posted by a pad: the pad's object in `wParam`.
inline constexpr unsigned WM_DUALRING_CHANGED = kFirstUserMessage + 0xFF;
/// Posted by a button or a label: its control id, and the point with x in the high word.
inline constexpr unsigned WM_STATIC_MOUSEMOVE = kFirstUserMessage + 0x11C;
/// Sent by a module that was switched on or off: the module in `wParam`.
inline constexpr unsigned WM_FXMODULE_STATE_CHANGED = kFirstUserMessage + 0x176;
/// Sent by a module that asks for its effect to be swapped: the module in `wParam`.
inline constexpr unsigned WM_FXMODULE_SWAP_EFFECT = kFirstUserMessage + 0x178;
