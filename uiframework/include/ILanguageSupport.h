#pragma once
// How the framework reaches the host program's user-interface texts: the program's application
// object implements it and hands itself to CResourceManager::SetLanguageSupporter; it lives for
// the whole process and is never deleted through this interface.
class ILanguageSupport
{
public:
    // The text with that number in the current language, or null.
    virtual const wchar_t* GetString(int nID) = 0;

protected:
    ~ILanguageSupport() = default;
};
