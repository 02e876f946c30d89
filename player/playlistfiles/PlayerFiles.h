// File helpers of the player's files: full paths, text encodings at the file's edge, and writing
// a file the user keeps through a temporary file beside it that is moved into place.
#pragma once

#include <windows.h>

#include <string>

#include "framework/String.h"

namespace playerfiles {

// Files larger than this are refused by the readers: a playlist never needs it, and a 32-bit
// process must not spend its address space on a hostile file.
const __int64 MAX_PLAYLIST_FILE_SIZE = 256LL * 1024 * 1024;

// The absolute, normalised form of 'path' (the current folder for a relative one); empty on
// failure.
CString GetFullPath(LPCWSTR path);
// A "file:" address, as other players write them into lists, read as the local file it names:
// "file:///C:/a%20b.mp4" is "C:\a b.mp4", "file://server/share/x.mp4" is "\\server\share\x.mp4"
// (escapes are UTF-8). True for every "file:" address, with 'path' empty when it names no file
// (no drive or share, a bad escape, escapes that are no UTF-8, control characters); false, 'path'
// untouched, for any other text.
bool FileUrlToPath(const CString& text, CString& path);
// 'entry' as written in a playlist, made absolute against 'folder' when it is a relative file
// path; URLs, absolute and empty entries are returned as they are.
CString ResolveEntry(LPCWSTR entry, LPCWSTR folder);

// A new name in the folder of 'target' for the file that will replace it.
CString MakeSiblingTempPath(LPCWSTR target);
// Deletes what writes into the folder of 'target' that never moved their file into place (the
// program ended meanwhile) left there: the names MakeSiblingTempPath gives, and nothing else.
// A file written to in the last minute, or one that cannot be deleted (held open), belongs to a
// write that may still be going on, another running instance's among them, and stays.
void DeleteLeftoverSiblingTempFiles(LPCWSTR target);
// Each of these leaves the system's reason of a failure for GetLastError.
// Moves 'temp' over 'target'; on failure 'temp' is deleted and 'target' left as it was.
bool MoveIntoPlace(LPCWSTR temp, LPCWSTR target);
// 'path' deleted, GetLastError as it was before.
void DeleteKeepingError(LPCWSTR path);
// Creates 'path' (which must not exist) with 'bytes': true; on failure no file is left.
bool WriteNewFile(LPCWSTR path, const void* bytes, size_t size);
// Writes 'bytes' to a temporary file beside 'target' and moves it into place: true on success;
// on failure nothing of 'target' has changed.
bool WriteFileReplacing(LPCWSTR target, const void* bytes, size_t size);

// The whole file, when it exists and is not larger than 'limit': true.
bool ReadWholeFile(LPCWSTR path, std::string& bytes, __int64 limit = MAX_PLAYLIST_FILE_SIZE);

// True when every character of 'text' survives the ANSI code page.
bool FitsAnsiCodePage(const CString& text);
// Text of a file that may start with a UTF-8 or UTF-16 byte-order mark; without one, UTF-8 when
// the bytes are well-formed UTF-8 with characters beyond ASCII, else the ANSI code page.
CString DecodeText(const char* bytes, size_t size);

}  // namespace playerfiles
