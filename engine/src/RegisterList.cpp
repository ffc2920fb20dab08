/*
 * Lets the list accept two kinds of register entry while storing one element type: each overload
 * converts its argument with FromEntry and passes the result on.
 */
#include "RegisterList.h"
#include <string.h>

namespace
{
reg_info_struct FromEntry(const dsp502_reg_info& entry)
{
    reg_info_struct element{};
    // Assigns only the base part; what reg_info_struct adds keeps its initial value.
    static_cast<dsp502_reg_info&>(element) = entry;
    return element;
}

// The format-0 entry has no operand-use word or trailing bytes: they stay zero.
reg_info_struct FromEntry(const dsp_common_reg_info& entry)
{
    reg_info_struct element{};
    // Relies on the shorter entry matching the start of reg_info_struct byte for byte.
    memcpy((void*)&element, &entry, sizeof(entry));
    return element;
}
}

CRegisterList::CRegisterList() = default;
CRegisterList::~CRegisterList() = default;

int CRegisterList::Add(const dsp502_reg_info& entry) { return Add(FromEntry(entry)); }
int CRegisterList::Add(const dsp_common_reg_info& entry) { return Add(FromEntry(entry)); }

// The base is named because the overloads here hide its own SetAt.
void CRegisterList::SetAt(int nIndex, const dsp502_reg_info& entry) { CRecordList<reg_info_struct>::SetAt(nIndex, FromEntry(entry)); }
void CRegisterList::SetAt(int nIndex, const dsp_common_reg_info& entry) { CRecordList<reg_info_struct>::SetAt(nIndex, FromEntry(entry)); }

void CRegisterList::InsertAt(int nIndex, const dsp502_reg_info& entry) { CRecordList<reg_info_struct>::InsertAt(nIndex, FromEntry(entry)); }
void CRegisterList::InsertAt(int nIndex, const dsp_common_reg_info& entry) { CRecordList<reg_info_struct>::InsertAt(nIndex, FromEntry(entry)); }
