#include "windows/platform/accessibility_guard.h"

// Windows' accessibility goes through UI Automation, in process: there is no bus to guard.
void guardAccessibilityBridge() {}
