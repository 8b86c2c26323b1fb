#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the program need, when
# they are missing. Runs apt-get update once, and only when something has to be installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev libqt6opengl6-dev
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libxlsxwriter-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils unzip fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

echo "Eksik paketler kuruluyor: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
# The Firebird server package would start a system service; the program does not need one
# (the tests start their own server), so service starts are refused during the install.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee /usr/sbin/policy-rc.d >/dev/null
  "${sudo[@]}" chmod +x /usr/sbin/policy-rc.d
  remove_policy=1
fi
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
if [ "${remove_policy:-0}" = 1 ]; then
  "${sudo[@]}" rm -f /usr/sbin/policy-rc.d
fi
