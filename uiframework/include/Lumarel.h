#pragma once
// Front door of the skinned UI framework library: the exported UI classes and free functions.
#include "LumarelExport.h"
#include "UILayout.h"
#include "UIToolTip.h"
#include "UILinearGradient.h"
#include "ILanguageSupport.h"
#include "ImageCache.h"
#include "ResourceManager.h"
#include "Markup.h"
#include "UIElement.h"
#include "SkinResource.h"
#include "MD5.h"
