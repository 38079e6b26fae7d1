#!/usr/bin/env bash
# The About window, opened from the Help menu, is the active window while it is up: Esc closes it and leaves the
# keypad as it was, with the password being composed still in its field. Esc closes the keypad itself again once
# the About window has gone.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
startTarget target 700 850
startKeypad

clickKeys cmdK cmdE cmdP cmdT
pressKeys F4
xdotool windowactivate --sync "$keypadWid" key alt+h key a
aboutActive()
{
    local active
    active=$(xdotool getactivewindow 2>/dev/null) || return 1
    [[ $active != "$keypadWid" && $(xwininfo -id "$active" | awk '/^ *Width:/ { print $NF }') == 462 ]]
}
poll 5 aboutActive || fail "the About window did not become the active window"
step "the About window is active"

xdotool key Escape
aboutGone() { ! xdotool search --onlyvisible --pid "$keypadPid" 2>/dev/null | grep -qv "^$keypadWid\$"; }
poll 2 aboutGone || fail "Esc did not close the About window"
kill -0 "$keypadPid" 2>/dev/null || fail "Esc in the About window closed the keypad"
step "Esc closed the About window, and only it"

pressKeys F4
dragToTarget target
expectDropped target kept
pressKeys Escape
waitKeypadExit
