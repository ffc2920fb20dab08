#pragma once
// The settings export file: every setting as the settings object writes it, plus the marker
// [Veltaphon] "Orv-KX" = "Orv-KX" by which an import recognises it. Failures are told with plain
// system message boxes over the owner window. Threads: the UI thread (the settings object is
// the UI thread's).
#include <QxMfc.h>

class CEnvSettingsFile
{
public:
    // Writes the settings and the marker into a new file at the path; false (after telling the
    // user) when no path was chosen or the file could not be written.
    static BOOL Export(HWND hOwner, LPCWSTR pszPath);
    // Loads the settings of a marked file into the settings object, has the main frame show
    // them and takes the file's background image; false (after telling the user) when the file
    // cannot be opened, has no marker, or cannot be read as settings at all. A key whose value
    // no setting can have keeps its default, and the user is shown each such key.
    static BOOL Import(HWND hOwner, LPCWSTR pszPath);

private:
    static void ShowError(HWND hOwner, LPCWSTR pszText);
    static bool CreateEmpty(LPCWSTR pszPath);
    static bool CanOpen(LPCWSTR pszPath);
    static bool HasMarker(LPCWSTR pszPath);
    static void TakeBackground(HWND hOwner, LPCWSTR pszPath);
    static void ShowBadKeys(HWND hOwner, const CStringArray& badKeys);
};
