#pragma once
// The control entry of the compact tests' parameter plug-ins (CplParam*.dll): resolve it with
// GetProcAddress on the module the host loaded.
// Calls of getParameter and setParameter with an index outside the plug-in's count so far.
typedef int (*PFN_CplParam_GetOutOfRangeCalls)();
