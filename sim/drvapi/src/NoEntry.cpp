// A driver interface library that lacks its entry: loading it must fail cleanly.
extern "C" __declspec(dllexport) int __cdecl VEKNotTheEntry() { return 0; }
