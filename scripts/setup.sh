#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones) and
# configures + builds one preset. Sourced by test.sh and play.sh.
set -euo pipefail

MATCH3_PACKAGES=(
  cmake ninja-build pkg-config g++ clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libcjson-dev libplist-dev libpugixml-dev libsqlite3-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev zlib1g-dev libstb-dev libfreetype-dev
  libcairo2-dev libmp3lame-dev
  fonts-dejavu-core fonts-leckerli-one fonts-liberation2
)

match3_install_packages() {
  local missing=()
  local pkg
  for pkg in "${MATCH3_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# match3_build PRESET [extra cmake args...]
match3_build() {
  local preset="$1"; shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -- -k 0
}
