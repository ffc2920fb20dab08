// LumarelDemo.exe: the skinned UI framework on its own, for people and tests to try. It loads the
// default skin library beside it, shows the demonstration window and runs until that closes.
#include "DemoWindow.h"
#include "FixedLanguage.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    static FixedLanguage language;   // the rack programs' texts until their language table is here
    CResourceManager* pResources = CResourceManager::CreateInstance();
    pResources->SetHINSTANCE(hInstance);
    pResources->SetLanguageSupporter(&language);
    CString strSkin = CResourceManager::GetCurrentDir(NULL, 0);
    pResources->SetResourceDLLFileName(strSkin + L"\\SkinResDefault.skn");
    LOGFONTW font = {};
    font.lfHeight = 15;
    font.lfWeight = FW_NORMAL;
    lstrcpynW(font.lfFaceName, L"Arial", LF_FACESIZE);
    pResources->SetDefaultLogFont(font);

    int nExit = 1;
    {
        CDemoWindow window;
        if (window.Create()) {
            MSG msg;
            while (::GetMessageW(&msg, NULL, 0, 0) > 0) {
                if (!AfxPreTranslateMessage(&msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageW(&msg);
                }
            }
            nExit = int(msg.wParam);
        }
    }
    CResourceManager::DeleteInstance();
    return nExit;
}
