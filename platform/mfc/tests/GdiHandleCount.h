// The number of GDI objects the process holds, for leak checks around many paint cycles.
#pragma once

// GetGuiResources where Windows answers it. Wine does not implement it (0, error 120); there
// the process's GDI handle table, which Wine keeps in the Windows layout behind the process
// environment block, is counted instead. Both count stock objects too: compare two counts.
int GdiHandleCount();
