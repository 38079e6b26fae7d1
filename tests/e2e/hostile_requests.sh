#!/usr/bin/env bash
# Other X clients of the same user asking for the drag's data: a bystander may read it while the drag lasts,
# as X11 allows, but cannot make the field empty itself, cannot make the keypad write the password into a
# window of its own or the root window, cannot stall the keypad with a flood of requests, and gets nothing
# once the payload's time after the drop is up.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

[[ -x ${GLYPHWARD_SELECTION_CLIENT:-} ]] || fail "GLYPHWARD_SELECTION_CLIENT does not name the selection_client executable"
client() { "$GLYPHWARD_SELECTION_CLIENT" "$@"; }

prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
startXdndTarget liar 700 600 --want none
startXdndTarget hang 980 600 --finish no
startTarget plain 700 800
startKeypad
keypadErr="$e2eTmp/keypad1.stderr"

# How often the keypad has said that a move handed nothing over.
timesTold() { grep -c "did not receive the password" "$keypadErr" || true; }

# expectKept TOLD TEXT: the keypad has said it more than TOLD times, and the field still holds TEXT: one more
# key and a drop on the plain target carry both.
expectKept()
{
    toldAgain() { (($(timesTold) > $1)); }
    poll 5 toldAgain "$1" || fail "the keypad did not say that the password stayed"
    expectStill "$2"
}

expectStill()
{
    clickKeys cmdX
    dragToTarget plain
    expectDropped plain "${1}x"
}

# --- bystanders during a drag that the target then lies about --------------------------------------------

clickKeys cmdS cmdE cmdC cmdR cmdE cmdT
told=$(timesTold)
beginDrag
client snoop --seconds 1 --out "$e2eTmp/snooped" >"$e2eTmp/snoop.result"
endDragOnTarget liar
[[ $(<"$e2eTmp/snoop.result") == *"data "[1-9]* ]] ||
    fail "the snooper read nothing during the drag ($(<"$e2eTmp/snoop.result")): was there a drag?"
expectKept "$told" secret
step "a snooper's reads did not count as the hand-over"

for bystander in vanish forge; do
    clickKeys cmdClear cmdS cmdE cmdC cmdR cmdE cmdT
    told=$(timesTold)
    beginDrag
    sleep 0.2
    [[ $(client "$bystander") != "no owner" ]] || fail "$bystander: nobody owned the drag's selection"
    sleep 0.2
    endDragOnTarget liar
    expectKept "$told" secret
    step "a $bystander request did not count as the hand-over"
done

# --- where the password may be written -------------------------------------------------------------------

clickKeys cmdClear cmdH cmdU cmdN cmdT cmdE cmdR cmd2
beginDrag
sleep 0.2
for request in "$keypadWid _NET_WM_NAME" "$keypadWid GLYPHWARD_ANY" "root RESOURCE_MANAGER" "self WM_NAME" \
    "self _NET_WM_NAME" "self XdndAware"; do
    read -r requestor property <<<"$request"
    answer=$(client ask --requestor "$requestor" --property "$property" --wait 300)
    [[ $answer != data* ]] || fail "the password was written into $property of $requestor"
done
endDragOnTarget plain
expectDropped plain hunter2
for window in "-id $keypadWid" -root; do
    # shellcheck disable=SC2086
    if xprop $window | grep -q hunter2; then
        fail "a property of the window ($window) holds the password: $(xprop $window | grep hunter2)"
    fi
done
step "nothing written into the keypad's windows nor the root window"

# --- a flood of requests during a drag and after it ------------------------------------------------------

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$keypadPid/status" || fail "the keypad is gone"; }
menuHeight() { clientSize "$keypadWid" | cut -d' ' -f2; }
rssBefore=$(rss)
clickKeys cmdClear cmdF cmdL cmdO cmdO cmdD
beginDrag
flooded=$(usNow)
client flood --seconds 6 >"$e2eTmp/flood.result" &
flooder=$!
startedPids+=("$flooder")
withdrawn() { grep -q "asked for too often" "$keypadErr"; }
poll 5 withdrawn || fail "the keypad did not withdraw the drag's data within 5 s of a flood"
step "the drag's data withdrawn $((($(usNow) - flooded) / 1000)) ms into the flood"
sleep 0.5
rssEarly=$(rss)
endDragOnTarget plain
released=$(usNow)
client grab --wait 1000 >"$e2eTmp/grab.result" || fail "the pointer stayed grabbed: $(<"$e2eTmp/grab.result")"
step "pointer free $((($(usNow) - released) / 1000)) ms after the release ($(<"$e2eTmp/grab.result"))"
heightBefore=$(menuHeight)
pressKeys F4
pressed=$(usNow)
changed() { [[ $(menuHeight) != "$heightBefore" ]]; }
poll 1 changed || fail "the keypad did not answer F4 within 1 s during a flood"
step "F4 answered within $((($(usNow) - pressed) / 1000)) ms during the flood"
wait "$flooder"
rssLate=$(rss)
step "flood during the drag: $(<"$e2eTmp/flood.result"); memory $rssBefore kB before, $rssEarly kB once withdrawn, $rssLate kB after 6 s"
# What arrived before the data was withdrawn is all there is: the memory does not grow with the flood's length.
# How much that is depends on how long the toolkit takes to begin a drag, waiting on the X server several times
# behind the flood: up to a few hundred MB here.
((rssLate < rssEarly + 8192 && rssLate < rssBefore + 524288)) ||
    fail "the keypad's memory grew during the flood: $rssBefore, $rssEarly, $rssLate kB"
grep -q "withdrawn" "$keypadErr" || fail "the keypad did not say that it withdrew the drag's data"
pressKeys F4
expectStill flood

# A request long after the drop gets nothing, however the time between was spent: here, with a flood that
# goes on past the payload's 10 s.
clickKeys cmdClear cmdL cmdA cmdT cmdE
dragToTarget hang
expectDropped hang late
client flood --seconds 12.5 >"$e2eTmp/flood2.result" &
flooder=$!
startedPids+=("$flooder")
sleep 11.5
answer=$(client ask --wait 1000)
# Refused at once, by the X server: nobody owns the selection any more.
[[ $answer == refused ]] || fail "a request 12 s after the drop: $answer"
wait "$flooder"
step "12 s after the drop: $answer; flood after the drop: $(<"$e2eTmp/flood2.result")"

# And a flood once the drag is over neither stalls the keypad nor keeps it from closing.
client flood --seconds 6 >"$e2eTmp/flood3.result" &
flooder=$!
startedPids+=("$flooder")
sleep 4
heightBefore=$(menuHeight)
pressKeys F4
poll 1 changed || fail "the keypad did not answer F4 within 1 s during a flood after the drag"
kill -TERM "$keypadPid"
signalled=$(usNow)
gone() { ! kill -0 "$keypadPid" 2>/dev/null; }
# Ending saves the settings with three flushes to the disk, which a busy disk can hold up for a while.
poll 2 gone || fail "the keypad did not end within 2 s of SIGTERM during a flood"
step "ended $((($(usNow) - signalled) / 1000)) ms after SIGTERM during a flood"
waitKeypadExit
expectSetting "$keypadDir" menu.dd TRUE
wait "$flooder"
