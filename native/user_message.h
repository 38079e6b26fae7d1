#pragma once

#include <functional>
#include <string>

// Where the program's answer on its command line (its usage, its version, an argument it does not know) went.
enum class MessageRoute
{
    Stream,        // its standard output, or standard error for an error
    ParentConsole, // the console of the program that started it
    MessageBox,    // a message box: started with neither (from Explorer or a shortcut, on Windows)
};

// What the system offers for it. Each writer returns false where the program has no such place to write to.
struct MessageOutlets
{
    std::function<bool(const std::string& text, bool error)> writeStream;
    std::function<bool(const std::string& text, bool error)> writeParentConsole;
    std::function<void(const std::string& text, bool error)> showMessageBox;
};

// The system's own: on Windows the standard handles, the console of the parent process and MessageBoxW; on
// Linux standard output and standard error alone, which the program always has.
MessageOutlets systemMessageOutlets();

// Tells TEXT (UTF-8) to the user who started the program, at the first of OUTLETS' places that exists.
MessageRoute tellUser(const std::string& text, bool error, const MessageOutlets& outlets = systemMessageOutlets());
