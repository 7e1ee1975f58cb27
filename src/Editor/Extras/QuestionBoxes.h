#pragma once

/// Boxes with two or three buttons that size themselves to their text and keep the system's look.

#include "Platform/BeautyDialog.h"

#include <string>
#include <string_view>

namespace BoxFlag
{
inline constexpr unsigned AskAgain = 0x1; ///< Two buttons only: offers not to show the message again.
inline constexpr unsigned Icon = 0x2;     ///< Two buttons only.
inline constexpr unsigned LeftAligned = 0x4;
inline constexpr unsigned Large = 0x8;
} // namespace BoxFlag

struct TMessageExtent
{
    int widestPiece = 0; ///< What wrapping cannot break: a word, or a phrase in double quotes.
    int lines = 0;       ///< Before wrapping.
};

TMessageExtent MeasureMessageText(HDC dc, std::string_view text);

/// Ends with `IDOK` or `IDCANCEL`.
class CTwoReq : public CKW_BeautyDialog
{
public:
    CTwoReq(std::string text, std::string okCaption, std::string cancelCaption, unsigned flags, CWnd* parent);

    /// After the box has closed: it had the check box, and that was left clear.
    bool AskAgain() const { return m_askAgain; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowIcon();
    void FitToText();
    void Grow(int eachSide, int taller);
    void ReadAskAgain();

    std::string m_text;
    std::string m_okCaption;
    std::string m_cancelCaption;
    unsigned m_flags;
    bool m_askAgain = false;
    bool m_escapeHeldAtStart = false;
};

/// Ends with `IDOK`, `IDCANCEL` or, for the third button, `IDIGNORE`.
class CThreeReq : public CKW_BeautyDialog
{
public:
    CThreeReq(std::string text, std::string okCaption, std::string cancelCaption, std::string thirdCaption,
              CWnd* parent, unsigned flags);

protected:
    bool OnInitDialog() override;
    bool OnClicked(UINT id) override;

private:
    void OnButton5() { EndDialog(IDIGNORE); }
    void FitToText();

    std::string m_text;
    std::string m_okCaption;
    std::string m_cancelCaption;
    std::string m_thirdCaption;
    unsigned m_flags;
};
