/*
 * Defines the list's constructor and destructor, both with default behaviour.
 */
#include "TriWordList.h"

CTriWordList::CTriWordList() = default;
CTriWordList::~CTriWordList() = default;
