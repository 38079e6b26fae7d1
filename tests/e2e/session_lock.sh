#!/usr/bin/env bash
# The field empties when the user leaves the desk: logind's Lock of the keypad's own session and its
# PrepareForSleep(true) on the system bus, and the screen savers' ActiveChanged(true) on the session bus, each sent
# by a stand-in on a bus of the test's own. A Lock of another session, the resume, a screen saver going off, and
# a signal sent by a program that does not own the service's name leave the field as it was. The session is found
# by XDG_SESSION_ID, or by the keypad's PID when logind does not know that one. A system bus that never answers
# holds up neither the keypad's start, nor its close, nor the screen savers' signals.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

for tool in dbus-daemon gdbus; do
    command -v "$tool" >/dev/null || {
        echo "$testName: $tool is not installed; skipping" >&2
        exit 77
    }
done
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || {
    echo "$testName: python3-gi is not installed; skipping" >&2
    exit 77
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# startBus NAME: a dbus-daemon of the test's own listening at $e2eTmp/NAME.bus; sets busPid.
startBus()
{
    local socket=$e2eTmp/$1.bus
    launch "$1-bus" dbus-daemon --config-file="$here/private_bus.conf" --nofork --address="unix:path=$socket"
    busPid=$launchedPid
    busUp() { [[ -S $socket ]]; }
    poll 10 busUp || fail "the $1 bus did not come up"
}

# startStandIn NAME ARG...: session_stand_ins.py with those arguments, once it owns its names.
startStandIn()
{
    local name=$1
    shift
    launch "$name" /usr/bin/python3 "$here/session_stand_ins.py" "$@"
    standInReady() { grep -qx ready "$e2eTmp/$name.stdout"; }
    poll 10 standInReady || fail "the stand-in $name did not start"
}

startBus session
export DBUS_SESSION_BUS_ADDRESS="unix:path=$e2eTmp/session.bus"
startBus system
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$e2eTmp/system.bus"
startStandIn logind logind c7 "$e2eTmp/logind.calls"

# matchRules BUS: the subscriptions of every client of the bus (session or system).
matchRules()
{
    gdbus call --"$1" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.Debug.Stats.GetAllMatchRules
}

# subscribed BUS SENDER PATH MEMBER...: the keypad has subscribed to each MEMBER of SENDER at PATH. A signal sent
# after that counts: QtDBus handles none that the subscription lets through before it knows who owns SENDER.
subscribed()
{
    local bus=$1 sender=$2 path=$3 rules member
    shift 3
    rules=$(matchRules "$bus") || return 1
    for member; do
        [[ $rules == *"member='$member',path='$path',sender='$sender'"* ]] || return 1
    done
}

# leave KIND BUS SENDER PATH INTERFACE MEMBER ARGUMENTS: the signal, from the stand-in that owns SENDER (KIND
# standIn) or from a program that owns no name (KIND impostor). ARGUMENTS in GVariant text: "(true,)", "()".
leave()
{
    local kind=$1 bus=$2 sender=$3 path=$4 interface=$5 member=$6 arguments=$7
    if [[ $kind == standIn ]]; then
        gdbus call --"$bus" --dest "$sender" --object-path /glyphward/test --method glyphward.test.StandIn.Emit \
            "$path" "$interface" "$member" "$arguments" >/dev/null ||
            fail "the stand-in of $sender did not send $member"
    else
        local values=${arguments#(}
        values=${values%)}
        gdbus emit --"$bus" --object-path "$path" --signal "$interface.$member" ${values//,/ } ||
            fail "could not send $member as an impostor"
    fi
}

# expectOutcome cleared|kept WHAT SIGNAL...: composes two characters, has SIGNAL (leave's arguments) sent, and
# clicks a third: a drop then carries the third alone or all three.
expectOutcome()
{
    local outcome=$1 what=$2
    shift 2
    clickKeys cmdA cmdB
    leave "$@"
    # The keypad hears the signal on another thread and empties the field on its window thread.
    sleep 0.5
    clickKeys cmdC
    dragToTarget target
    if [[ $outcome == cleared ]]; then
        expectDropped target 'c'
    else
        expectDropped target 'abc'
    fi
    step "$what: $outcome"
}

login1=org.freedesktop.login1 login=/org/freedesktop/login1 sessions=/org/freedesktop/login1/session
saver=org.freedesktop.ScreenSaver saverPath=/org/freedesktop/ScreenSaver
gnome=org.gnome.ScreenSaver gnomePath=/org/gnome/ScreenSaver

prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
startTarget target 700 600
XDG_SESSION_ID=c7 startKeypad
# The screen savers start after the keypad, as one restarted in a running session does.
startStandIn screensavers screensavers
poll 10 subscribed system $login1 $login PrepareForSleep ||
    fail "no subscription to PrepareForSleep:$(printf '\n%s' "$(matchRules system)")"
poll 10 subscribed system $login1 $sessions/c7 Lock ||
    fail "no subscription to the Lock of c7:$(printf '\n%s' "$(matchRules system)" "$(<"$e2eTmp/logind.calls")")"
poll 10 subscribed session $saver $saverPath ActiveChanged
poll 10 subscribed session $saver /ScreenSaver ActiveChanged
poll 10 subscribed session $gnome $gnomePath ActiveChanged ||
    fail "no subscription to each screen saver:$(printf '\n%s' "$(matchRules session)")"
expectFileBytes "$e2eTmp/logind.calls" $'GetSession c7\n'
step "subscribed; the session was looked up by XDG_SESSION_ID"

# What each signal does to two characters composed before it.
while read -r -u 3 outcome what kind bus sender path interface member arguments; do
    expectOutcome "$outcome" "${what//_/ }" "$kind" "$bus" "$sender" "$path" "$interface" "$member" "$arguments"
done 3<<EOF
kept    another_session's_Lock  standIn  system  $login1 $sessions/c8  $login1.Session Lock            ()
cleared our_session's_Lock      standIn  system  $login1 $sessions/c7  $login1.Session Lock            ()
kept    the_resume              standIn  system  $login1 $login        $login1.Manager PrepareForSleep (false,)
cleared the_coming_sleep        standIn  system  $login1 $login        $login1.Manager PrepareForSleep (true,)
kept    an_impostor's_sleep     impostor system  $login1 $login        $login1.Manager PrepareForSleep (true,)
kept    the_saver_going_off     standIn  session $saver  $saverPath    $saver          ActiveChanged   (false,)
cleared the_saver_coming_on     standIn  session $saver  $saverPath    $saver          ActiveChanged   (true,)
cleared its_older_path          standIn  session $saver  /ScreenSaver  $saver          ActiveChanged   (true,)
kept    GNOME's_going_off       standIn  session $gnome  $gnomePath    $gnome          ActiveChanged   (false,)
cleared GNOME's_coming_on       standIn  session $gnome  $gnomePath    $gnome          ActiveChanged   (true,)
EOF
pressKeys Escape
waitKeypadExit

# A session logind does not know: the keypad asks for the session of its own PID instead.
: >"$e2eTmp/logind.calls"
XDG_SESSION_ID=c9 startKeypad
poll 10 subscribed system $login1 "$sessions/p$keypadPid" Lock ||
    fail "no subscription to the Lock of the keypad's own session:$(printf '\n%s' "$(cat "$e2eTmp/logind.calls")")"
expectFileBytes "$e2eTmp/logind.calls" $'GetSession c9\nGetSessionByPID '"$keypadPid"$'\n'
expectOutcome cleared "the Lock of the session found by PID" \
    standIn system $login1 "$sessions/p$keypadPid" $login1.Session Lock '()'
pressKeys Escape
waitKeypadExit

# A system bus that takes connections but never answers them: the keypad starts, hears the screen savers and
# closes as if there were none.
startBus stalled
stalledPid=$busPid
kill -STOP "$stalledPid"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$e2eTmp/stalled.bus"
started=$(usNow)
startKeypad
step "mapped $((($(usNow) - started) / 1000)) ms after the start, with the system bus stalled"
poll 10 subscribed session $gnome $gnomePath ActiveChanged ||
    fail "no subscription to the screen savers while the system bus is stalled"
expectOutcome cleared "GNOME's screen saver with the system bus stalled" \
    standIn session $gnome $gnomePath $gnome ActiveChanged '(true,)'
closing=$(usNow)
pressKeys Escape
waitKeypadExit
step "closed in $((($(usNow) - closing) / 1000)) ms"
kill -CONT "$stalledPid"
