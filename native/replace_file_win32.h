#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

// One attempt at moving FROM over TO, as MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH
// makes it: 0 where it succeeded, else the system's error code.
using MoveAttempt = std::function<std::uint32_t(const std::filesystem::path& from, const std::filesystem::path& to)>;

// The system's own attempt: MoveFileExW, replacing TO and written through (there is no directory to flush
// afterwards).
std::uint32_t systemMoveAttempt(const std::filesystem::path& from, const std::filesystem::path& to);

// Replaces TO with FROM through MOVE, the way NativeFileSystem::replaceFile does with the system's own move:
// a TO that MOVE refuses with ERROR_ACCESS_DENIED, as Windows refuses a read-only file, loses its read-only
// attribute for a second attempt, and gets it back should that fail too. Throws std::system_error with the
// last error where TO was not replaced.
void replaceFileThrough(const MoveAttempt& move, const std::filesystem::path& from, const std::filesystem::path& to);
