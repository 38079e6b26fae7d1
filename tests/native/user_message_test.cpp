/*
 * Checks that tellUser hands the text to the first outlet that reports itself available, in the
 * order stream, parent console, message box, and to no other. Each outlet is a lambda that records
 * where it was told, and whether as an error, only when it is available, and then returns that
 * availability, so a later outlet that is also available would show up as a second entry.
 */
#include "native/user_message.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The answer on the command line goes to the first place the program has: its stream, the console it was
// started from, else a message box (a Windows program started from Explorer or a shortcut).
TEST(TellUser, TheAnswerGoesToTheFirstPlaceThereIs)
{
    struct Case
    {
        const char* name;
        bool hasStream;
        bool hasParentConsole;
        MessageRoute route;
    };
    const Case cases[] = {
        {"redirected or started from a console program", true, true, MessageRoute::Stream},
        {"started from cmd", false, true, MessageRoute::ParentConsole},
        {"started from Explorer", false, false, MessageRoute::MessageBox},
    };
    for (const Case& c : cases) {
        for (const bool error : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (error ? ", an error" : ""));
            std::vector<std::string> told;
            const auto place = [&told](const char* where, bool available) {
                return [&told, where, available](const std::string& text, bool isError) {
                    if (available) {
                        told.push_back(std::string(where) + (isError ? " error: " : ": ") + text);
                    }
                    return available;
                };
            };
            MessageOutlets outlets;
            outlets.writeStream = place("stream", c.hasStream);
            outlets.writeParentConsole = place("console", c.hasParentConsole);
            // showMessageBox returns nothing, so it wraps an always-available outlet and drops its
            // result: the box is the last place and always takes the text.
            outlets.showMessageBox = [&](const std::string& text, bool isError) { place("box", true)(text, isError); };

            EXPECT_EQ(tellUser("usage\n", error, outlets), c.route);

            // The outlet name for the expected route, which must be the single entry recorded,
            // marked as an error when error is set.
            const char* where = c.route == MessageRoute::Stream          ? "stream"
                                : c.route == MessageRoute::ParentConsole ? "console"
                                                                         : "box";
            EXPECT_EQ(told, std::vector<std::string>{std::string(where) + (error ? " error: " : ": ") + "usage\n"});
        }
    }
}
