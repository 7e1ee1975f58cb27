#pragma once

/// Ways to put a message or a question to the user. The host's dialog state tells it while a question, or a message
/// of `ShowMessageById`, is open.

#include "Editor/Extras/QuestionBoxes.h"
#include "Editor/Extras/TextOrId.h"

// Plain boxes: flags and answers are those of `MessageBox`.

int ShowMessageOk(const char* text);
int ShowMessageByIdPlain(int textId, unsigned flags);
int ShowMessageById(int textId, unsigned flags);

/// Asks with two buttons, and `BoxFlag`s; true for the first button. When `*askAgain` is set the box offers not to
/// ask again, and `*askAgain` is cleared when the user takes that up.
bool ShowTwoReq(const char* text, const char* okCaption, const char* cancelCaption, bool* askAgain, unsigned flags);

/// The same with texts of the string table. An Escape meant for another window does not cancel the box, and the one
/// that cancels the box reaches no other window.
bool ShowTwoReqByIds(const char* text, int okId, int cancelId, bool* askAgain, unsigned flags);
bool ShowTwoReqById(int textId, int okId, int cancelId, bool* askAgain, unsigned flags);

/// Asks with three buttons; answers `IDOK`, `IDCANCEL` or `IDIGNORE`.
int ShowThreeReq(const char* text, const TTextOrId& ok, const TTextOrId& cancel, const TTextOrId& third,
                 unsigned flags);
int ShowThreeReqById(int textId, const TTextOrId& ok, const TTextOrId& cancel, const TTextOrId& third, unsigned flags);
