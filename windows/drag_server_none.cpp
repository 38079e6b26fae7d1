#include "windows/drag_server.h"

void serveDragDataOurselves() {}

Qt::DropActions offeredDropActions()
{
    return Qt::MoveAction;
}
