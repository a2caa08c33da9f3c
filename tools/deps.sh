#!/usr/bin/env bash
# Installs the Debian packages a build and its tests need, when any is missing: deps.sh PKG...
#
# As root it runs apt-get; as another user it prints the exact command to run and fails, so
# that a build never starts without what it needs. On a machine without dpkg it says so and
# leaves the checking to CMake.
set -euo pipefail
if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "deps: no dpkg here; install the equivalents of: $*" >&2
  exit 0
fi
missing=()
for pkg in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "deps: missing packages; run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
