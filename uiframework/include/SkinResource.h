#pragma once
// Loads a skin resource library by itself and walks a plug-in UI description stored in it (an
// "XML" resource: text in the ANSI code page, ending with a NUL byte).
//
// Ownership: the object owns the library it loaded (freed by UnloadSkinResDLL or the destructor)
// and its XML document (created by the constructor, deleted by the destructor). One thread uses
// one object.
#include <QxMfc.h>
#include "LumarelExport.h"
#include "UIElement.h"

class CMarkup;

class LUMAREL_API CSkinResource
{
public:
    CSkinResource();
    virtual ~CSkinResource();

    BOOL LoadSkinResDll(const wchar_t* pszPath);   // FALSE while a library is loaded
    void UnloadSkinResDLL();
    HINSTANCE GetSkinRegDLLHandle() const;

    // Loads the "XML" resource of that name as the document; FALSE leaves no document loaded.
    BOOL LoadPluginUIXml(const wchar_t* pszResName);
    // Moves to the next "Element" child and fills the record; FALSE when there is none (the
    // record is cleared either way).
    BOOL GetNextUIElement(_UIElement& element);

private:
    CSkinResource(const CSkinResource&) = delete;
    CSkinResource& operator=(const CSkinResource&) = delete;

    HINSTANCE m_hSkinRes;
    CMarkup* m_pXml;
    BOOL m_bXmlLoaded;
};
