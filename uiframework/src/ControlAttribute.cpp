/*
 * Sets the drawing defaults of a control's attributes and turns skin image names into GDI+ images
 * through the resource manager. The image pointers come from that manager's cache, so an image
 * must stay cached while an attribute still uses it.
 */
#include "ControlAttribute.h"
#include "ResourceManager.h"

namespace {

Gdiplus::Image* SkinImage(const wchar_t* pszName)
{
    // Without a manager, or for an unknown name, the result is NULL and replaces the earlier
    // image.
    CResourceManager* pResources = CResourceManager::GetInstance();
    return pResources ? pResources->GetImage(pszName, FALSE) : NULL;
}

} // namespace

ControlAttribute::ControlAttribute()
    : m_clrBk(0xFFFFFF), m_clrText(0), m_clrBorder(0xFF0000), m_pBkImage(NULL), m_pForeImage(NULL),
      m_rcBkImage(0, 0, 0, 0), m_rcForeImage(0, 0, 0, 0), m_bDrawBkColor(false), m_bDrawBorder(false),
      m_bStretchBkImage(false), m_bStretchForeImage(false)
{
}

void ControlAttribute::SetBkImage(const wchar_t* pszName)
{
    m_pBkImage = SkinImage(pszName);
}

void ControlAttribute::SetForeImage(const wchar_t* pszName)
{
    m_pForeImage = SkinImage(pszName);
}

void ControlAttribute::SetGradient(COLORREF clrStart, COLORREF clrEnd, Gdiplus::LinearGradientMode mode)
{
    m_gradient.SetGradient(clrStart, clrEnd, mode);
}

void ControlAttribute::SetGradient(const CUILinearGradient& gradient)
{
    m_gradient.Copy(gradient);
}
