/*
 * Keeps an XML document in a pugixml tree and walks it with a three-part cursor: a parent, a main
 * element among its children, and a child of that main element. The find calls move main or child
 * forward, IntoElem and OutOfElem shift the cursor by one level, and edits apply at main. An empty
 * main means the position before the parent's first child. Wide strings are converted to UTF-8 on
 * the way in and back on the way out.
 */
#include "Markup.h"

#include <string>

#include <pugixml.hpp>

// The three nodes are handles into doc and own nothing, so the cursor is reset whenever doc is
// emptied.
struct CMarkup::Document
{
    pugi::xml_document doc;
    pugi::xml_node parent;
    pugi::xml_node main;
    pugi::xml_node child;
};

namespace {

std::string ToUtf8(const wchar_t* psz)
{
    if (!psz || !*psz)
        return std::string();
    // The length -1 makes the count include the terminator, which the resize below cuts off: L"ab"
    // gives n = 3 and a string of size 2. A failed conversion ends as an empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, NULL, 0, NULL, NULL);
    std::string out(size_t(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, psz, -1, &out[0], n, NULL, NULL);
    out.resize(strlen(out.c_str()));
    return out;
}

CString FromUtf8(const char* psz)
{
    CString out;
    if (!psz || !*psz)
        return out;
    int n = MultiByteToWideChar(CP_UTF8, 0, psz, -1, NULL, 0);
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, psz, -1, out.GetBuffer(n), n);
        out.ReleaseBuffer();
    }
    return out;
}

bool NameMatches(const pugi::xml_node& node, const std::string& name)
{
    // An empty name matches any element, while declarations, comments and text never match.
    return node.type() == pugi::node_element && (name.empty() || name == node.name());
}

// The first element from 'from' on (its later siblings included) that has the name.
pugi::xml_node NextElement(pugi::xml_node from, const std::string& name)
{
    for (; from; from = from.next_sibling())
        if (NameMatches(from, name))
            return from;
    return pugi::xml_node();
}

pugi::xml_node PreviousElement(pugi::xml_node node)
{
    for (node = node.previous_sibling(); node; node = node.previous_sibling())
        if (node.type() == pugi::node_element)
            return node;
    return pugi::xml_node();
}

// The declaration is kept as a node so that Save can update it in place.
const unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration;

} // namespace

CMarkup::CMarkup()
    : m_pDocument(new Document)
{
    ResetPos();
}

CMarkup::~CMarkup()
{
    delete m_pDocument;
}

bool CMarkup::Load(const wchar_t* pszPath)
{
    m_pDocument->doc.reset();
    ResetPos();
    if (!pszPath)
        return false;
    return m_pDocument->doc.load_file(pszPath, kParseOptions, pugi::encoding_auto).status == pugi::status_ok;
}

bool CMarkup::SetDoc(const wchar_t* pszDoc)
{
    m_pDocument->doc.reset();
    ResetPos();
    std::string text = ToUtf8(pszDoc);
    // The buffer was just converted, so UTF-8 is forced whatever encoding the text declares.
    return m_pDocument->doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8).status
           == pugi::status_ok;
}

bool CMarkup::Save(const wchar_t* pszPath)
{
    if (!pszPath)
        return false;
    // The bytes are UTF-8, so the declaration says so, whatever a loaded file declared.
    pugi::xml_node decl = m_pDocument->doc.first_child();
    if (decl.type() != pugi::node_declaration) {
        decl = m_pDocument->doc.prepend_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
    }
    pugi::xml_attribute encoding = decl.attribute("encoding");
    if (!encoding)
        encoding = decl.append_attribute("encoding");
    encoding = "UTF-8";
    // The declaration node in the tree is still written; the flag only stops pugixml from adding
    // its own.
    return m_pDocument->doc.save_file(pszPath, "\t", pugi::format_default | pugi::format_no_declaration,
                                      pugi::encoding_utf8);
}

void CMarkup::ResetPos()
{
    m_pDocument->parent = m_pDocument->doc;
    ResetMainPos();
}

void CMarkup::ResetMainPos()
{
    m_pDocument->main = pugi::xml_node();
    m_pDocument->child = pugi::xml_node();
}

bool CMarkup::FindElem(const wchar_t* pszName)
{
    Document& d = *m_pDocument;
    // The search starts after main, so repeated calls step through matches; among a, b, a the name
    // "a" finds the first, then the third, then fails and stays on the third.
    pugi::xml_node from = d.main ? d.main.next_sibling() : d.parent.first_child();
    pugi::xml_node found = NextElement(from, ToUtf8(pszName));
    if (!found)
        return false;
    d.main = found;
    d.child = pugi::xml_node();
    return true;
}

bool CMarkup::FindChildElem(const wchar_t* pszName)
{
    Document& d = *m_pDocument;
    // Without a main element the first one is taken, and that move remains even if no child is
    // found.
    if (!d.main && !FindElem(NULL))
        return false;
    pugi::xml_node from = d.child ? d.child.next_sibling() : d.main.first_child();
    pugi::xml_node found = NextElement(from, ToUtf8(pszName));
    if (!found)
        return false;
    d.child = found;
    return true;
}

bool CMarkup::IntoElem()
{
    Document& d = *m_pDocument;
    if (!d.main)
        return false;
    // The child found last becomes main, so GetAttrib and GetData now read it. Without one, main
    // is empty and FindElem starts at the first child.
    d.parent = d.main;
    d.main = d.child;
    d.child = pugi::xml_node();
    return true;
}

bool CMarkup::OutOfElem()
{
    Document& d = *m_pDocument;
    if (d.parent == d.doc)
        return false;
    // Reverses IntoElem: the element being left becomes main again, so FindElem continues with its
    // siblings.
    d.child = d.main;
    d.main = d.parent;
    d.parent = d.parent.parent();
    return true;
}

bool CMarkup::AddElem(const wchar_t* pszName, const wchar_t* pszData)
{
    Document& d = *m_pDocument;
    std::string name = ToUtf8(pszName);
    // A document has one root element.
    if (name.empty() || (d.parent == d.doc && d.doc.document_element()))
        return false;
    // Inserting after main and then making the new element main keeps successive additions in call
    // order.
    pugi::xml_node added = d.main ? d.parent.insert_child_after(pugi::node_element, d.main)
                                  : d.parent.append_child(pugi::node_element);
    if (!added)
        return false;
    added.set_name(name.c_str());
    if (pszData && *pszData)
        added.text().set(ToUtf8(pszData).c_str());
    d.main = added;
    d.child = pugi::xml_node();
    return true;
}

bool CMarkup::RemoveElem()
{
    Document& d = *m_pDocument;
    if (!d.main)
        return false;
    // Taken before the removal invalidates main. Stepping back lets the next FindElem reach the
    // follower: removing b from a, b, c leaves main on a, and the search then finds c.
    pugi::xml_node previous = PreviousElement(d.main);
    d.parent.remove_child(d.main);
    d.main = previous;
    d.child = pugi::xml_node();
    return true;
}

bool CMarkup::SetAttrib(const wchar_t* pszAttrib, const wchar_t* pszValue)
{
    std::string name = ToUtf8(pszAttrib);
    if (!m_pDocument->main || name.empty())
        return false;
    pugi::xml_attribute attr = m_pDocument->main.attribute(name.c_str());
    if (!attr)
        attr = m_pDocument->main.append_attribute(name.c_str());
    return attr.set_value(ToUtf8(pszValue).c_str());
}

bool CMarkup::SetAttrib(const wchar_t* pszAttrib, int nValue)
{
    // The longest 32-bit value, -2147483648, needs 11 characters and a terminator.
    wchar_t text[16];
    swprintf(text, 16, L"%d", nValue);
    return SetAttrib(pszAttrib, text);
}

CString CMarkup::GetAttrib(const wchar_t* pszAttrib) const
{
    // An empty node or a missing attribute yields an empty string, so callers cannot tell absent
    // from empty.
    return FromUtf8(m_pDocument->main.attribute(ToUtf8(pszAttrib).c_str()).value());
}

CString CMarkup::GetChildAttrib(const wchar_t* pszAttrib) const
{
    return FromUtf8(m_pDocument->child.attribute(ToUtf8(pszAttrib).c_str()).value());
}

CString CMarkup::GetData() const
{
    return FromUtf8(m_pDocument->main.child_value());
}

CString CMarkup::GetChildData() const
{
    return FromUtf8(m_pDocument->child.child_value());
}
