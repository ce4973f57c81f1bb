#!/bin/bash
# Installs what the build and the tests need and is not there yet. With everything present it
# asks no network and returns at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# One package a line; a later subsystem adds its own to deps.txt.
mapfile -t packages < <(grep -v '^\s*#' "$here/deps.txt" | sed '/^\s*$/d')

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
need_locale=0
locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' || need_locale=1

if [ ${#missing[@]} -eq 0 ] && [ $need_locale -eq 0 ]; then
  exec bash "$here/enable-i386.sh"
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
if [ $need_locale -eq 1 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q locales >/dev/null
  $sudo sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
exec bash "$here/enable-i386.sh"
