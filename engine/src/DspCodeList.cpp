/*
 * Defines the list's defaulted constructor and destructor out of line, in one translation unit.
 */
#include "DspCodeList.h"

CDspCodeList::CDspCodeList() = default;
CDspCodeList::~CDspCodeList() = default;
