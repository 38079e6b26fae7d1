#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Reads from FD until `limit` bytes or the end of the file, asking for no more than is still wanted; nothing
// when a read fails. The buffer grows with what arrives: the limit may be far more than a file holds.
std::optional<std::string> readUpTo(int fd, std::size_t limit);
