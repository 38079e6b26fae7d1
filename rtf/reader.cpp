/*
 * Accepts input only when, after an optional UTF-8 byte order mark and blank characters, it begins
 * with {\rtf, then runs Parser on it and flags the result truncated when the input exceeds
 * kMaxInputBytes.
 */
#include "rtf/reader.h"

#include "rtf/parser.h"

#include <algorithm>

namespace rtf {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

Result parse(std::string_view bytes)
{
    std::size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() && isBlank(bytes[start])) {
        ++start;
    }
    if (!bytes.substr(start).starts_with("{\\rtf")) {
        Result result;
        result.error = "not an RTF document";
        return result;
    }
    const bool tooLong = bytes.size() > kMaxInputBytes;
    // The slice ends at absolute offset kMaxInputBytes, the same bound tooLong measures, so a
    // 3-byte mark leaves the parser at most kMaxInputBytes - 3 bytes.
    Result result = Parser(bytes.substr(start, kMaxInputBytes - std::min(start, kMaxInputBytes))).run();
    result.truncated = result.truncated || tooLong;
    return result;
}

} // namespace rtf
