#pragma once

/// Shows a plain message box with no owner and no caption. `flags` and the answer are those of `MessageBox`.
int ShowMessage(const char* text, unsigned flags);

/// The same, and hands the text to the debug sink.
int LogAndShowMessage(const char* text, unsigned flags);
