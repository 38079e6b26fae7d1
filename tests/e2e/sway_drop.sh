#!/usr/bin/env bash
# Under sway, the keypad as it starts there by itself: a Wayland client, since sway carries no drag from an X11
# window to a Wayland one. A password dropped into a Wayland program's password box, GTK 3's and GTK 4's, arrives
# exactly and the field empties; so does one dropped into an X11 program on Xwayland (zenity, and a Qt target); a target that reports a
# move without reading the password leaves it in the field. The pointer is sway's own (virtual_pointer).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sway_lib.sh"

# --- the keypad where sway puts it, in the middle; the targets in the corners around it ----------------------

launchGtk4Target
prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
startKeypadSway
[[ $keypadShell == xdg_shell ]] || fail "under sway the keypad runs on $keypadShell, not as a Wayland client"
told() { grep -q "under sway the keypad runs as a Wayland client" "$e2eTmp/keypad1.stderr"; }
poll 5 told || fail "the keypad did not say what it gives up under sway"
startWaylandDialog 40 40
startGtk4Target 860 40
startXTargetSway reader "drop target" "$dropTargetExe" 40 600
[[ -x ${GLYPHWARD_XDND_TARGET:-} ]] || fail "GLYPHWARD_XDND_TARGET does not name the xdnd_target executable"
startXTargetSway liar "XDND target" "$GLYPHWARD_XDND_TARGET" 860 600 --want none

# --- the drops -----------------------------------------------------------------------------------------------

clickKeysWayland cmdH cmdU cmdN cmdT cmdE cmdR cmd2 cmdShift cmd7 cmdShift cmdCaps cmdQ cmdCaps
dragTo $dialogBox
expectWaylandDialogAnswer 'hunter2&Q'

# A GTK program on Xwayland asks sway for UTF8_STRING, which sway asks the keypad for by another name.
clickKeysWayland cmdG
startWaylandDialog 40 40 x11
dragTo $dialogBox
expectWaylandDialogAnswer g
# As below: the drag into an X11 program ends at the keypad's next click.
clickBackground

# The field emptied: a new key is all that the next drag carries, into GTK 4, and the one after into X11.
clickKeysWayland cmdX
dragTo $gtk4Point
expectGtk4Text x
clickKeysWayland cmdY
dragToXTarget reader
expectDropped reader y
# sway (wlroots 0.15) drops an X11 target's word that the drop is finished, so the keypad's drag stays open until
# its next click: one where no key is, so that none is lost.
clickBackground

# The liar keeps the password; and the field held nothing more before it: the X11 drop emptied it.
clickKeysWayland cmdZ
dragToXTarget liar
clickBackground
kept() { grep -q "reported a move but did not receive the password" "$e2eTmp/keypad1.stderr"; }
poll 5 kept || fail "the keypad did not report the move that handed nothing over"
dragToXTarget reader
expectDropped reader z
