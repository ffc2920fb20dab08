#pragma once
// The 48 input and 48 output channel rows of each DSP model, which the adapter copies into the
// DspContext when the model changes.
#include <Sonafer.h>

class CIoChannelTables
{
public:
    enum { ROWS = 48 };
    // Fills 48 rows of the model's input (bOutput false) or output table. nModel: 1 or 2.
    static void Fill(int nModel, bool bOutput, IoChannelRecord* pRows);
    // Copies the model's two tables into the context and sets both counts to 48.
    static void CopyTo(int nModel, DspContext* pContext);
};
