#pragma once
// The XML document class the framework exports to the programs (plug-in lists, downloaded
// indexes, plug-in UI descriptions). Texts are UTF-16; files are written in UTF-8.
//
// Navigation keeps three positions, as the programs' list code relies on:
// - the parent: the element whose children are being walked (at first the document itself);
// - the main position: the current element among the parent's children (none at first);
// - the child position: the current child of the main element (none at first).
// FindElem moves the main position to the next element after it (the first when there is none)
// of that name and clears the child position; FindChildElem does the same one level down (first
// taking the parent's first element when there is no main position); IntoElem makes the main
// element the parent and the child position the main position; OutOfElem goes back up, leaving
// the element it left as the child position. AddElem puts the new element after the main
// position (at the end when there is none) and makes it the main position; RemoveElem deletes
// the main element and moves the main position back to the element before it, so a following
// FindElem continues with the element after the removed one.
#include <QxMfc.h>
#include "LumarelExport.h"

class LUMAREL_API CMarkup
{
public:
    CMarkup();
    ~CMarkup();

    bool Load(const wchar_t* pszPath);   // whether the file was read and parsed
    bool SetDoc(const wchar_t* pszDoc);  // whether the text parsed into a document with a root
    bool Save(const wchar_t* pszPath);   // UTF-8, with an XML declaration saying so

    void ResetPos();       // back to the document level, no main or child position
    void ResetMainPos();   // no main or child position under the current parent

    bool FindElem(const wchar_t* pszName = NULL);        // null or empty: any element
    bool FindChildElem(const wchar_t* pszName = NULL);
    bool IntoElem();
    bool OutOfElem();

    bool AddElem(const wchar_t* pszName, const wchar_t* pszData = NULL);
    bool RemoveElem();
    bool SetAttrib(const wchar_t* pszAttrib, const wchar_t* pszValue);
    bool SetAttrib(const wchar_t* pszAttrib, int nValue);

    // Empty when there is no such element or attribute.
    CString GetAttrib(const wchar_t* pszAttrib) const;
    CString GetChildAttrib(const wchar_t* pszAttrib) const;
    CString GetData() const;
    CString GetChildData() const;

private:
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    struct Document;        // the parsed tree and the three positions (XML library types)
    Document* m_pDocument;  // owned
};
