#pragma once
// What the compact program's engines and parameter store ask of the application: its folders,
// the two effect engines, and the hidden rack frame that opens mode projects. The compact
// application object implements it and outlives the effector set; everything runs on the UI
// thread.
#include <windows.h>

class SonaferDealEntry;

class ICplShell
{
public:
    // "<local application data>\Mirvok QX47" when it holds "SimplifiedEffect", else the program
    // folder; no trailing backslash.
    virtual LPCWSTR GetLibraryRoot() = 0;
    // The folder of "Param.ini"; no trailing backslash.
    virtual LPCWSTR GetDataFolder() = 0;
    // Index 0 the VST engine, 1 the KX engine; null before they exist.
    virtual SonaferDealEntry* GetEngine(int nIndex) = 0;
    // Switches the hidden frame to the project's view and has it open the file (".spj" and
    // ".rack" the VST view, ".hpj" the KX view): 1 opened, 0 refused or not a mode project.
    virtual int OpenProjectByExtension(LPCWSTR pszPath) = 0;
    // The frame's side switch (1 the KX view, 0 the VST view); quiet 0 also switches the card's
    // rack mode.
    virtual void SwitchSide(int nSide, int bQuiet) = 0;

protected:
    ~ICplShell() = default;
};
