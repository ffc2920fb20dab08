#pragma once
// A named shared-memory section holding one table, mapped for the lifetime of one use under the
// table's named mutex. The table starts with a 32-bit magic and version; a section of another
// layout gives an empty view. `create` makes the section when it does not exist yet; otherwise a
// missing section gives an empty view.
#include <cstdint>
#include <windows.h>

template <class Table>
class SharedSectionView {
public:
    SharedSectionView(const wchar_t* mutexName, const wchar_t* sectionName, bool create, uint32_t magic, uint32_t version)
    {
        m_hMutex = CreateMutexW(nullptr, FALSE, mutexName);
        if (!m_hMutex)
            return;
        const DWORD w = WaitForSingleObject(m_hMutex, 1000);
        m_bLocked = (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED);
        if (!m_bLocked)
            return;
        m_hSection = create ? CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Table), sectionName)
                            : OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, sectionName);
        if (!m_hSection)
            return;
        m_pTable = static_cast<Table*>(MapViewOfFile(m_hSection, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Table)));
        if (m_pTable && m_pTable->nMagic == 0) {  // a section just created
            m_pTable->nMagic = magic;
            m_pTable->nVersion = version;
        }
        if (m_pTable && (m_pTable->nMagic != magic || m_pTable->nVersion != version)) {
            UnmapViewOfFile(m_pTable);
            m_pTable = nullptr;
        }
    }

    ~SharedSectionView()
    {
        if (m_pTable)
            UnmapViewOfFile(m_pTable);
        if (m_hSection)
            CloseHandle(m_hSection);
        if (m_bLocked)
            ReleaseMutex(m_hMutex);
        if (m_hMutex)
            CloseHandle(m_hMutex);
    }

    SharedSectionView(const SharedSectionView&) = delete;
    SharedSectionView& operator=(const SharedSectionView&) = delete;

    Table* operator->() const { return m_pTable; }
    Table& operator*() const { return *m_pTable; }
    explicit operator bool() const { return m_pTable != nullptr; }

private:
    HANDLE m_hMutex = nullptr;
    HANDLE m_hSection = nullptr;
    Table* m_pTable = nullptr;
    bool m_bLocked = false;
};
