/*
 * Runs the two kinds of question box and fits each to its message. OnInitDialog sets the texts
 * first and then calls FitToText, where MeasureNeeds compares the widest unbreakable piece of the
 * message with the text control and answers in pixels and lines. The two-button box is then
 * resized and centred on the screen, while the three-button box grows to the right and downwards.
 * The two-button box also reads its check box before it ends, so that the choice outlives the
 * window.
 */
#include "Editor/Extras/QuestionBoxes.h"

#include "DspDllSpecials/Language.h"
#include "Editor/DialogIds.h"
#include "Editor/Extras/DialogTools.h"
#include "Platform/Module.h"

#include <algorithm>

namespace
{
constexpr int kLinesThatFit = 6;
constexpr size_t kShortText = 80;

// In pixels.
constexpr int kLargeBoxWidening = 40;
constexpr int kLargeBoxHeightening = 35;
// A two-button box gains this much for a message of many lines and loses it for a short one.
constexpr int kHeightStep = 25;

struct TTextNeeds
{
    // In pixels; CTwoReq::Grow adds it on both sides, so that box becomes twice this much wider.
    int widening;
    int lines;
};

/// Gives a box its caption and its message.
void SetUpMessage(CWnd& box, const std::string& text, unsigned flags)
{
    // Without a localized caption the box keeps the one of its template.
    if (const std::string caption = GetLocalizedString(IDS_REQ_CAPTION); !caption.empty())
        box.SetText(caption);

    const HWND control = box.GetDlgItem(IDC_REQ_TEXT);
    // SS_LEFT is zero, so clearing the other two alignments is what aligns the text to the left.
    if (flags & BoxFlag::LeftAligned)
        SetWindowLongA(control, GWL_STYLE, GetWindowLongA(control, GWL_STYLE) & ~(SS_CENTER | SS_RIGHT));
    SetWindowTextA(control, text.c_str());
}

// An excess of 31 pixels gives 31 / 2 + 1 = 16 for each side, the 1 making up for the half lost in
// division. The needs of the text go before BoxFlag::Large, whose fixed widening counts only when
// every piece fits already.
TTextNeeds MeasureNeeds(const CWnd& box, HDC dc, const std::string& text, unsigned flags)
{
    const TMessageExtent extent = MeasureMessageText(dc, text);
    const int excess = extent.widestPiece - GetDlgItemClientRect(&box, IDC_REQ_TEXT).Width();
    if (excess > 0)
        return {excess / 2 + 1, extent.lines + 1};
    return {flags & BoxFlag::Large ? kLargeBoxWidening : 0, extent.lines};
}
} // namespace

TMessageExtent MeasureMessageText(HDC dc, std::string_view text)
{
    if (text.empty())
        return {};

    TMessageExtent extent{.lines = static_cast<int>(std::ranges::count(text, '\n')) + 1};
    bool quoted = false;
    size_t start = 0;
    for (size_t end = 0; end <= text.size(); ++end)
    {
        // A line break imagined behind the end closes the last piece, so the loop needs no extra
        // step after it.
        const char character = end < text.size() ? text[end] : '\n';
        quoted ^= character == '"';
        // A space that directly follows a line break stays with the word behind it, as its indent.
        // Quotes hold spaces together but not line breaks: Open "My Song" now is measured as Open,
        // "My Song" and now.
        const bool indents = end > 0 && text[end - 1] == '\n';
        if (character == '\n' || (character == ' ' && !quoted && !indents))
        {
            extent.widestPiece = std::max<int>(extent.widestPiece, MeasureText(dc, text.substr(start, end - start)).cx);
            start = end + 1;
        }
    }
    return extent;
}

CTwoReq::CTwoReq(std::string text, std::string okCaption, std::string cancelCaption, unsigned flags, CWnd* parent)
    : CKW_BeautyDialog(flags & BoxFlag::AskAgain ? IDD_TWO_REQ_ASK_AGAIN : IDD_TWO_REQ, parent),
      m_text(std::move(text)), m_okCaption(std::move(okCaption)), m_cancelCaption(std::move(cancelCaption)),
      m_flags(flags)
{
}

bool CTwoReq::OnInitDialog()
{
    SetUpMessage(*this, m_text, m_flags);
    SetDlgItemTextChecked(this, IDOK, m_okCaption.c_str());
    SetDlgItemTextChecked(this, IDCANCEL, m_cancelCaption.c_str());
    if (m_flags & BoxFlag::Icon)
        ShowIcon();
    FitToText();
    // The high bit, and so a negative value, means that the key is down at this moment. OnCancel
    // uses this to tell an old press from a new one.
    m_escapeHeldAtStart = GetAsyncKeyState(VK_ESCAPE) < 0;
    return true;
}

void CTwoReq::ShowIcon()
{
    if (const HICON icon = LoadIconA(GetResourceHandle(), MAKEINTRESOURCEA(IDI_REQ)))
    {
        SendDlgItemMessageA(Handle(), IDC_REQ_ICON, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        ShowDlgItem(this, IDC_REQ_ICON, true);
    }
}

void CTwoReq::FitToText()
{
    const CClientDC dc(GetDlgItem(IDC_REQ_TEXT));
    const CSelection font(dc, GetStockObject(ANSI_VAR_FONT));
    const TTextNeeds needs = MeasureNeeds(*this, dc, m_text, m_flags);

    // The first case that fits wins: more than six lines add 25 pixels even to a Large box, which
    // otherwise gets 35. A message of 40 characters on one line, without Large, makes the box 25
    // pixels lower.
    int taller = 0;
    if (needs.lines > kLinesThatFit)
        taller = kHeightStep;
    else if (m_flags & BoxFlag::Large)
        taller = kLargeBoxHeightening;
    else if (m_text.size() < kShortText)
        taller = -kHeightStep;

    if (needs.widening != 0 || taller != 0)
        Grow(needs.widening, taller);
}

// With eachSide 20 the window, the line and the text become 40 wider, OK and the check box move 10
// to the right and Cancel 30, which spreads the buttons over the new width. A negative taller
// moves the controls up and shrinks the text.
void CTwoReq::Grow(int eachSide, int taller)
{
    MoveDlgItemBy(this, IDOK, {eachSide / 2, taller});
    MoveDlgItemBy(this, IDC_REQ_DONT_ASK_AGAIN, {eachSide / 2, taller});
    MoveDlgItemBy(this, IDCANCEL, {eachSide * 3 / 2, taller});
    MoveDlgItemBy(this, IDC_REQ_LINE, {0, taller}, {2 * eachSide, 0});
    MoveDlgItemBy(this, IDC_REQ_TEXT, {}, {2 * eachSide, taller});

    const CSize size(GetWindowRect().Width() + 2 * eachSide, GetWindowRect().Height() + taller);
    const CRect screen = GetScreenRect();
    MoveWindow(CRect(CPoint((screen.Width() - size.cx) / 2, (screen.Height() - size.cy) / 2), size));
}

void CTwoReq::ReadAskAgain()
{
    if (m_flags & BoxFlag::AskAgain)
        m_askAgain = IsDlgButtonChecked(Handle(), IDC_REQ_DONT_ASK_AGAIN) != BST_CHECKED;
}

void CTwoReq::OnOK()
{
    // Has to come before the box ends, since the check box is gone by the time the caller asks for
    // AskAgain.
    ReadAskAgain();
    CDialog::OnOK();
}

// A cancel refused here leaves the box open. The exchange clears the flag, so it holds back one
// cancel at most.
void CTwoReq::OnCancel()
{
    // The press of Escape that brought the box up is not an answer to it.
    if (std::exchange(m_escapeHeldAtStart, false) || !IsWindowVisible())
        return;

    ReadAskAgain();
    CDialog::OnCancel();
}

CThreeReq::CThreeReq(std::string text, std::string okCaption, std::string cancelCaption, std::string thirdCaption,
                     CWnd* parent, unsigned flags)
    : CKW_BeautyDialog(IDD_THREE_REQ, parent), m_text(std::move(text)), m_okCaption(std::move(okCaption)),
      m_cancelCaption(std::move(cancelCaption)), m_thirdCaption(std::move(thirdCaption)), m_flags(flags)
{
}

bool CThreeReq::OnInitDialog()
{
    SetUpMessage(*this, m_text, m_flags);
    SetDlgItemTextChecked(this, IDOK, m_okCaption.c_str());
    SetDlgItemTextChecked(this, IDCANCEL, m_cancelCaption.c_str());
    SetDlgItemTextChecked(this, IDIGNORE, m_thirdCaption.c_str());
    FitToText();
    return true;
}

void CThreeReq::FitToText()
{
    const CClientDC dc(GetDlgItem(IDC_REQ_TEXT));
    const TTextNeeds needs = MeasureNeeds(*this, dc, m_text, m_flags);
    // Each line beyond the sixth adds the height of one line of text: nine lines add three. The
    // word measured does not matter, only its height.
    const CSize growth(needs.widening, std::max(needs.lines - kLinesThatFit, 0) * MeasureText(dc, "DUMMY").cy);

    CRect window = GetWindowRect();
    window.right += growth.cx;
    window.bottom += growth.cy;
    MoveWindow(window);
    // Half the growth in width keeps the buttons in the middle; the full growth in height keeps
    // them below the text.
    for (const int button : {IDOK, IDIGNORE, IDCANCEL})
        MoveDlgItemBy(this, button, CPoint(growth.cx / 2, growth.cy));
    for (const int control : {IDC_REQ_FRAME, IDC_REQ_TEXT})
        MoveDlgItemBy(this, control, {}, growth);
}

bool CThreeReq::OnClicked(UINT id)
{
    // The third button has to end the box itself; the other ids take the usual way of the dialog.
    if (id != IDIGNORE)
        return CDialog::OnClicked(id);

    OnButton5();
    return true;
}
