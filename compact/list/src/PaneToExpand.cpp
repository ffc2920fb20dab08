/*
 * Shows a block of text where the base class would show its tree. Creation empties and hides that
 * tree and loads the text once; painting wraps it inside the client area, in the hidden tree's
 * font.
 */
#include "PaneToExpand.h"
#include <clocale>
#include <cstdio>
#include <string>
#include "ICplListHost.h"

BEGIN_MESSAGE_MAP(CPaneToExpand, CPaneAudioTree2)
    ON_WM_CREATE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPaneToExpand::CPaneToExpand(ICplListHost* pHost) : CPaneAudioTree2(KIND_KX, pHost) {}

int CPaneToExpand::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base class goes first: its failure ends the creation before m_Tree is touched.
    if (CPaneAudioTree2::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_Tree.DeleteAllItems();
    m_Tree.ShowWindow(SW_HIDE);
    if (m_pHost != nullptr)
        m_strText = ReadText(m_pHost->GetProgramFolder() + L"\\data\\EffectExp.text");
    return 0;
}

// The file is text in the Chinese code page; the locale is put back afterwards.
CString CPaneToExpand::ReadText(const CString& strPath)
{
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string previous = setlocale(LC_ALL, nullptr) != nullptr ? setlocale(LC_ALL, nullptr) : "C";
    setlocale(LC_ALL, "chs");
    CString strText;
    if (FILE* pFile = _wfopen(strPath, L"rt"))
    {
        wchar_t szLine[1024];
        bool bFirst = true;
        while (fgetws(szLine, _countof(szLine), pFile) != nullptr)
        {
            CString strLine(szLine);
            strLine.TrimRight(L"\r\n");
            // The break goes before every line but the first, so blank lines survive and none
            // trails: "a", "", "b" become "a\r\n\r\nb".
            if (!bFirst)
                strText += L"\r\n";
            strText += strLine;
            bFirst = false;
        }
        fclose(pFile);
    }
    setlocale(LC_ALL, previous.c_str());
    return strText;
}

void CPaneToExpand::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    rc.DeflateRect(15, 10);
    CFont* pOld = dc.SelectObject(m_Tree.GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(26, 134, 185));
    dc.DrawText(m_strText, rc, DT_WORDBREAK | DT_EDITCONTROL | DT_NOFULLWIDTHCHARBREAK);
    dc.SelectObject(pOld);
}
