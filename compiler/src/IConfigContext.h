#pragma once
// A DSP model's address spaces, I/O addresses and constants as read from its configuration.
class IConfigContext
{
public:
    virtual ~IConfigContext() {}
    // Null reads the default file of the program folder. Answers 1.
    virtual int Load(const wchar_t* pszPath) = 0;
    virtual int Reserved(int) { return 0; } // no caller
};
