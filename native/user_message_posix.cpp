#include "native/user_message.h"

#include <iostream>

MessageOutlets systemMessageOutlets()
{
    // Standard output and error are always there: the program opens them on /dev/null where they were closed.
    return {[](const std::string& text, bool error) {
                std::ostream& out = error ? std::cerr : std::cout;
                out << text << std::flush;
                return true;
            },
            nullptr, nullptr};
}
