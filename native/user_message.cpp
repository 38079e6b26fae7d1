/*
 * Tries the stream, then the parent console, then the message box; an outlet left empty is
 * skipped.
 */
#include "native/user_message.h"

MessageRoute tellUser(const std::string& text, bool error, const MessageOutlets& outlets)
{
    if (outlets.writeStream && outlets.writeStream(text, error)) {
        return MessageRoute::Stream;
    }
    if (outlets.writeParentConsole && outlets.writeParentConsole(text, error)) {
        return MessageRoute::ParentConsole;
    }
    if (outlets.showMessageBox) {
        outlets.showMessageBox(text, error);
    }
    // MessageBox is returned even when no box function exists.
    return MessageRoute::MessageBox;
}
