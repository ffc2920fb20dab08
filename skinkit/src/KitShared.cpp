/*
 * Defines the program-wide skin module handle and title font pointer, initially NULL.
 */
#include "KitShared.h"

HMODULE CKitShared::s_hSkin = NULL;
CFont* CKitShared::s_pTitleFont = NULL;
