#pragma once

#include <Language.h>

// Texts of the language table that several of the rack's files show.
namespace RackText
{
const int kCaption = 1;  // the caption of the rack's message boxes

inline const wchar_t* Get(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}
}  // namespace RackText
