#pragma once

#include <QString>
#include <string_view>

// The program's texts are UTF-8 in the window-free code; this is how they become the toolkit's.
inline QString qtText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
