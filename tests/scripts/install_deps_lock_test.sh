#!/usr/bin/env bash
# scripts/install-deps against a stand-in apt-get: it waits while another apt holds the package
# lock and says for what, gives up at its bound, and stops at once on any other failure.
set -uo pipefail

script=${1:?the path of scripts/install-deps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

# Nothing is installed, and sudo only runs its command.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
# The stand-in: refused for the lock while $work/locked-calls counts down, then as $work/then says.
cat >"$work/bin/fake-apt-get" <<'FAKE'
#!/bin/sh
work=$(dirname "$(dirname "$0")")
echo "$*" >>"$work/calls"
left=$(cat "$work/locked-calls")
if [ "$left" -gt 0 ]; then
  echo $((left - 1)) >"$work/locked-calls"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  exit 100
fi
case "$(cat "$work/then")" in
  ok) exit 0 ;;
  *) echo "E: Unable to locate package nothing-like-it" >&2; exit 100 ;;
esac
FAKE
chmod +x "$work/bin/"*

failures=0
run_case() {
  local name=$1 locked=$2 then=$3 wait=$4 expected_status=$5 expected_text=$6
  echo "$locked" >"$work/locked-calls"
  echo "$then" >"$work/then"
  : >"$work/calls"
  PATH="$work/bin:$PATH" INSTALL_DEPS_APT_GET="$work/bin/fake-apt-get" INSTALL_DEPS_LOCK_WAIT=$wait \
    INSTALL_DEPS_LOCK_POLL=0 "$script" >"$work/out" 2>&1
  local status=$?
  if { [ "$expected_status" = 0 ] && [ "$status" -ne 0 ]; } || { [ "$expected_status" != 0 ] && [ "$status" -eq 0 ]; }; then
    echo "FAIL $name: exit status $status"; cat "$work/out"; failures=$((failures + 1)); return
  fi
  if ! grep -qF -- "$expected_text" "$work/out"; then
    echo "FAIL $name: no \"$expected_text\" in:"; cat "$work/out"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

run_case "WaitsForTheLockAndSaysWhoHoldsIt" 3 ok 600 0 \
  "waiting for the package lock (held by process 4242 (unattended-upgr))"
run_case "InstallsOnceTheLockIsFree" 2 ok 600 0 "installing"
if ! grep -q '^install -y' "$work/calls" || [ "$(grep -c '^update' "$work/calls")" -ne 3 ]; then
  echo "FAIL InstallsOnceTheLockIsFree: apt-get was called as:"; cat "$work/calls"; failures=$((failures + 1))
fi
run_case "GivesUpAtItsBound" 1000000 ok 0 1 "gave up after"
run_case "AnyOtherFailureStopsAtOnce" 0 fail 600 1 "Unable to locate package"
if [ "$(grep -c . "$work/calls")" -ne 1 ]; then
  echo "FAIL AnyOtherFailureStopsAtOnce: apt-get ran $(grep -c . "$work/calls") times"; failures=$((failures + 1))
fi

exit $((failures > 0))
