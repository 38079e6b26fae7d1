#include "windows/drag/drag_server.h"

std::unique_ptr<DragServer> makeDragServer()
{
    return std::make_unique<DragServer>();
}

Qt::DropActions offeredDropActions()
{
    return Qt::MoveAction;
}

QStringList offeredTextFormats()
{
    return {DragPayload::textFormat()};
}
