#pragma once
// What the project panes' tests share: a pane whose file and folder choices a test queues (the
// system's dialogs themselves are driven once, in their own test), the library list written
// as a test wants it and read back as text, and the skinned boxes answered in turn while an
// action runs, their texts collected.
#include <gtest/gtest.h>
#include <EffPrjTreeData.h>
#include <Language.h>
#include <PaneEffPrj.h>
#include <uitest/UiTest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "TestFolder.h"
#include "PaneTreeText.h"

// The pane with the user's choices in its file and folder dialogs queued by the test.
template <class PANE>
class CScriptedPane : public PANE
{
public:
    std::vector<std::wstring> m_Files;  // chosen in the next file dialog (none: cancelled)
    std::wstring m_strFolder;           // chosen in the next folder dialog (empty: cancelled)
    bool m_bRealDialogs = false;

protected:
    bool ChooseFiles(CStringArray& files) override
    {
        if (m_bRealDialogs)
            return PANE::ChooseFiles(files);
        for (const std::wstring& f : m_Files)
            files.Add(f.c_str());
        return !m_Files.empty();
    }
    bool ChooseFolder(CString& strFolder) override
    {
        strFolder = m_strFolder.c_str();
        return !m_strFolder.empty();
    }
};

namespace prjpane
{
inline std::wstring Format(int nID, const std::wstring& arg)
{
    CString s;
    s.Format(CLanguage::GetInstance().GetString(nID), arg.c_str());
    return (LPCWSTR)s;
}

inline std::string Utf8(const std::wstring& text)
{
    return std::string(CW2A(text.c_str(), CP_UTF8));
}

// A group of a section as the list file holds it: its name and its entries' (name, path).
struct SGroup
{
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> items;
};

// The sections' XML (each a name and its groups) in a list document.
inline std::string ListXml(const std::vector<std::pair<std::wstring, std::vector<SGroup>>>& sections)
{
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Veltaphon>";
    for (const auto& section : sections)
    {
        xml += L"<" + section.first + L">";
        for (const SGroup& g : section.second)
        {
            xml += L"<Items Name=\"" + g.name + L"\">";
            for (const auto& item : g.items)
                xml += L"<Item Name=\"" + item.first + L"\" Path=\"" + item.second + L"\"/>";
            xml += L"</Items>";
        }
        xml += L"</" + section.first + L">";
    }
    return Utf8(xml + L"</Veltaphon>");
}

// The section of the list file as "group[entry;entry;]group[]", or "(none)".
inline std::wstring ListText(const std::wstring& listFile, const wchar_t* pszSection)
{
    CEffPrjTreeData root;
    if (!CTreeData::LoadFromXml(&root, listFile.c_str(), pszSection))
        return L"(none)";
    std::wstring text;
    for (int g = 0; g < root.GetChildCount(); ++g)
    {
        text += std::wstring(root.GetChildAt(g)->GetName()) + L"[";
        for (int i = 0; i < root.GetChildAt(g)->GetChildCount(); ++i)
            text += std::wstring(root.GetChildAt(g)->GetChildAt(i)->GetName()) + L";";
        text += L"]";
    }
    return text;
}

inline HTREEITEM FindItem(CTreeCtrl& tree, const std::wstring& caption)
{
    for (HTREEITEM g = tree.GetRootItem(); g != nullptr; g = tree.GetNextSiblingItem(g))
    {
        if (caption == (LPCWSTR)tree.GetItemText(g))
            return g;
        for (HTREEITEM e = tree.GetChildItem(g); e != nullptr; e = tree.GetNextSiblingItem(e))
        {
            if (caption == (LPCWSTR)tree.GetItemText(e))
                return e;
        }
    }
    return nullptr;
}

// Runs the action while the skinned boxes that come up are answered in turn with the buttons
// given; the texts and captions of the boxes answered. A box beyond the answers given stays
// unanswered and fails the script after its bound.
class CBoxAnswers
{
public:
    struct SBox
    {
        std::wstring caption;
        std::wstring text;
    };

    // bMustCome: every answer given must have been used; otherwise they stand ready for boxes that
    // should not come (a test then finds what came in the result).
    std::vector<SBox> Run(const std::function<void()>& action, const std::vector<int>& buttons, bool bMustCome = true)
    {
        std::vector<SBox> shown;
        uitest::ModalScript script;
        for (int nButton : buttons)
        {
            script.When("a message box", [this] { return Box() != nullptr; },
                        [this, nButton, &shown] {
                            const HWND hBox = Box();
                            wchar_t szText[1024] = {};
                            wchar_t szCaption[256] = {};
                            ::GetWindowTextW(uitest::FindDescendant(hBox, L"Static", nullptr), szText, 1024);
                            ::GetWindowTextW(hBox, szCaption, 256);
                            shown.push_back({szCaption, szText});
                            m_Answered.push_back(hBox);
                            uitest::PostButtonClick(hBox, nButton);
                        });
        }
        script.Start();
        action();
        if (bMustCome)
        {
            EXPECT_TRUE(script.Finished()) << script.Failure();
        }
        return shown;
    }
    // The texts alone.
    std::vector<std::wstring> Texts(const std::function<void()>& action, const std::vector<int>& buttons)
    {
        std::vector<std::wstring> texts;
        for (const SBox& b : Run(action, buttons))
            texts.push_back(b.text);
        return texts;
    }

private:
    // A skinned box (caption 1 or 2) of this process not answered before (an answered one may
    // still be closing).
    HWND Box() const
    {
        const HWND hLast = m_Answered.empty() ? nullptr : m_Answered.back();
        for (int nCaption : {1, 2})
        {
            const HWND h = uitest::FindTopLevel(nullptr, Text(nCaption), hLast);
            if (h != nullptr && std::find(m_Answered.begin(), m_Answered.end(), h) == m_Answered.end())
                return h;
        }
        return nullptr;
    }
    std::vector<HWND> m_Answered;
};
} // namespace prjpane
