// One simulated web view: records what its host does with it and paints a fixed pattern.
#pragma once
#include <string>

#include "wke.h"

class CSimView final : public wke::IWebView
{
public:
    CSimView();
    ~CSimView();

    void destroy() override;
    // Points into m_name, so it is good only until the next setName or the view's end.
    const char* name() const override { return m_name.c_str(); }
    void setName(const char* name) override;
    void loadURL(const wchar_t* url) override;
    void loadFile(const wchar_t* path) override;
    void loadHTML(const wchar_t* html) override;
    // Stored without taking ownership: the handler has to outlive the view or be replaced with
    // null first.
    void setClientHandler(wke::IClientHandler* handler) override { m_pHandler = handler; }
    bool canGoBack() const override { return m_nBack > 0; }
    bool goBack() override;
    bool canGoForward() const override { return m_nForward > 0; }
    bool goForward() override;
    jsValue runJS(const wchar_t* script) override;
    // The view's own address serves as its script state, so the state is unusable once the view is
    // destroyed.
    jsExecState globalExec() override { return this; }
    void resize(int w, int h) override;
    bool isDirty() const override { return m_bDirty; }
    // Changes only the mark and adds nothing to the record, unlike a load or resize.
    void setDirty(bool dirty) override { m_bDirty = dirty; }
    void paint(void* bits, int pitch) override;
    bool mouseEvent(unsigned message, int x, int y, unsigned flags) override;
    bool contextMenuEvent(int x, int y, unsigned flags) override;
    bool mouseWheel(int x, int y, int delta, unsigned flags) override;
    bool keyDown(unsigned code, unsigned flags, bool systemKey) override;
    bool keyUp(unsigned code, unsigned flags, bool systemKey) override;
    bool keyPress(unsigned code, unsigned flags, bool systemKey) override;
    void focus() override;
    void unfocus() override;
    wkeRect getCaret() override { return wkeRect{20, 40, 2, 16}; }

    // Each entry ends with a newline. Adding one can move the text, so a character pointer taken
    // from Events() must not be kept across it.
    void Record(const std::wstring& line) { m_events += line + L"\n"; }
    const std::wstring& Events() const { return m_events; }
    void ClearEvents() { m_events.clear(); }
    int Paints() const { return m_nPaints; }
    wke::IClientHandler* Handler() const { return m_pHandler; }

private:
    // Shared by the three load calls, which differ only in the kind word they record.
    void Load(const wchar_t* kind, const wchar_t* what);

    std::string m_name;
    wke::IClientHandler* m_pHandler = nullptr;
    std::wstring m_events;
    int m_nWidth = 0, m_nHeight = 0;
    bool m_bDirty = false;
    int m_nPaints = 0;
    // Steps available in each direction. goBack and goForward move one from one counter to the
    // other, so their sum changes only on a load.
    int m_nBack = 0, m_nForward = 0;
    // Keeps the first load from counting as a step to go back to.
    bool m_bLoaded = false;
};
