#!/usr/bin/env bash
# However the demo is stopped, its service stops and its temporary home goes.
# Usage: DemoStopTest.sh <build folder> <source folder>
set -uo pipefail
# Job control: each demo runs in a process group of its own, as a terminal runs it, where Ctrl+C's
# signal is not ignored as it is for background commands of a script.
set -m
build=$1
source=$2
cd "$source" || exit 1

failures=0
fail() {
  echo "FAIL ($case): $*" >&2
  failures=$((failures + 1))
}

# Polls, because the processes under test are real and run at their own pace.
eventually() {
  for _ in $(seq 1 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
gone() { ! kill -0 "$1" 2>/dev/null; }
missing() { [ ! -e "$1" ]; }

# Starts the demo in its own process group, as a terminal would, and finds its processes.
start_demo() {
  output=$(mktemp)
  bash scripts/demo "$build" >"$output" 2>&1 &
  script=$!
  find_children() {
    service=$(pgrep -P "$script" -f quillfeed-demo-service) && app=$(pgrep -P "$script" -f src/app/quillfeed) \
      && grep -q "service at" "$output"
  }
  if ! eventually find_children; then
    fail "the demo did not start: $(cat "$output")"
    kill -KILL -- "-$script" 2>/dev/null
    return 1
  fi
  home=$(tr '\0' '\n' <"/proc/$app/environ" | sed -n 's/^HOME=//p')
  [ -d "$home" ] || fail "no home at '$home'"
}

expect_everything_stopped() {
  eventually gone "$script" || fail "the script still runs"
  eventually gone "$service" || fail "the service still runs"
  gone "$app" || fail "Quillfeed still runs"
  missing "$home" || fail "the home $home is still there"
  kill -KILL -- "-$script" "$service" "$app" 2>/dev/null
  rm -rf "$home" "$output"
}

case="Quillfeed killed"
if start_demo; then
  kill -KILL "$app"
  expect_everything_stopped
fi

case="Ctrl+C"
if start_demo; then
  kill -INT -- "-$script"
  expect_everything_stopped
fi

case="script terminated"
if start_demo; then
  kill -TERM "$script"
  expect_everything_stopped
fi

case="script killed outright"
if start_demo; then
  kill -KILL "$script"
  # Nothing can clean up after that, but the service sees its input end and stops.
  eventually gone "$service" || fail "the service still runs"
  kill -KILL "$service" "$app" 2>/dev/null
  rm -rf "$home" "$output"
fi

[ "$failures" -eq 0 ] && echo "the demo stops cleanly however it is stopped"
exit "$((failures > 0))"
