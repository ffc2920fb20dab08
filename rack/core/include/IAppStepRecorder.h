#pragma once
// Told each step of the rack application object's start-up and shut-down as it is taken, by
// name ("Folders", "OLE", "Mutex", ...). Diagnostics hand one to CVeltaphonApp before the object
// is constructed; the program itself has none. Borrowed; called on the UI thread only.
class IAppStepRecorder
{
public:
    virtual void OnAppStep(const wchar_t* pszStep) = 0;

protected:
    ~IAppStepRecorder() = default;
};
