/*
 * Counts the handles of the current process that refer to a named kernel object, using two ntdll
 * calls looked up at run time. A caller first turns a path into the object's name with
 * ObjectNameOf, then passes that name to CountOpenOn whenever it wants a fresh count. The count
 * walks a snapshot of the system-wide handle table and asks for the name of each handle that
 * belongs to this process.
 */
#include "ProcessHandles.h"

#include <algorithm>
#include <vector>
#include <windows.h>

// ntdll's handle listing and object names, declared as documented: the system's handle table
// (information class 16) and an object's name (information class 1).
namespace {

typedef LONG NTSTATUS_;
constexpr NTSTATUS_ kInfoLengthMismatch = static_cast<NTSTATUS_>(0xC0000004);
constexpr ULONG kSystemHandleInformation = 16;
constexpr ULONG kObjectNameInformation = 1;

// Laid out as ntdll fills it, so the order and widths of the fields must stay. In a 64-bit build
// an entry takes 24 bytes and the first one starts at offset 8 of the table, after padding.
struct SHandleEntry {
    USHORT UniqueProcessId;
    USHORT CreatorBackTraceIndex;
    UCHAR ObjectTypeIndex;
    UCHAR HandleAttributes;
    USHORT HandleValue;
    PVOID Object;
    ULONG GrantedAccess;
};

struct SHandleTable {
    ULONG NumberOfHandles;
    SHandleEntry Handles[1];
};

struct SCountedText {
    USHORT Length;
    USHORT MaximumLength;
    PWSTR Buffer;
};

typedef NTSTATUS_(NTAPI* QuerySystemFn)(ULONG, PVOID, ULONG, PULONG);
typedef NTSTATUS_(NTAPI* QueryObjectFn)(HANDLE, ULONG, PVOID, ULONG, PULONG);

template <typename Fn>
Fn FromNtdll(const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

std::wstring NameOfHandle(HANDLE h)
{
    static const QueryObjectFn query = FromNtdll<QueryObjectFn>("NtQueryObject");
    union {
        SCountedText text;
        BYTE room[sizeof(SCountedText) + 1024 * sizeof(wchar_t)];
    } buf = {};
    if (!query || query(h, kObjectNameInformation, &buf, sizeof(buf), nullptr) < 0 || !buf.text.Buffer)
        return std::wstring();
    // Length counts bytes, not characters, and Buffer points into buf, so the text is copied out
    // before buf goes away.
    return std::wstring(buf.text.Buffer, buf.text.Length / sizeof(wchar_t));
}

// The system's handle table, grown until it fits; empty when it cannot be had.
std::vector<BYTE> HandleTable()
{
    static const QuerySystemFn query = FromNtdll<QuerySystemFn>("NtQuerySystemInformation");
    std::vector<BYTE> table(64 * 1024);
    for (int tries = 0; query && tries < 8; ++tries) {
        ULONG needed = 0;
        const NTSTATUS_ status = query(kSystemHandleInformation, table.data(), static_cast<ULONG>(table.size()), &needed);
        if (status >= 0)
            return table;
        if (status != kInfoLengthMismatch)
            break;
        // Handles may open between two calls, hence the spare 4096 bytes: from 65536 bytes with
        // 200000 needed, the next size is max(131072, 204096) = 204096.
        table.resize(std::max<size_t>(table.size() * 2, needed + 4096));
    }
    return std::vector<BYTE>();
}

}  // namespace

std::wstring CProcessHandles::ObjectNameOf(const wchar_t* path)
{
    const HANDLE h = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    const std::wstring name = NameOfHandle(h);
    CloseHandle(h);
    return name;
}

int CProcessHandles::CountOpenOn(const std::wstring& objectName)
{
    const std::vector<BYTE> bytes = HandleTable();
    // An empty name is refused because NameOfHandle gives an empty string for unnamed objects,
    // which would then count as matches.
    if (bytes.empty() || objectName.empty())
        return -1;
    const auto* table = reinterpret_cast<const SHandleTable*>(bytes.data());
    const USHORT self = static_cast<USHORT>(GetCurrentProcessId());
    int count = 0;
    for (ULONG i = 0; i < table->NumberOfHandles; ++i) {
        const SHandleEntry& e = table->Handles[i];
        // The process is tested first because a handle value means something only inside the
        // process that owns it.
        if (e.UniqueProcessId == self &&
            _wcsicmp(NameOfHandle(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(e.HandleValue))).c_str(), objectName.c_str()) == 0)
            ++count;
    }
    return count;
}
