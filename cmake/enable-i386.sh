#!/bin/bash
# Makes sure this machine runs 32-bit x86 Linux programs (Wine's 32-bit loader, the native fuzz
# targets). Some kernels run 64-bit user code only (no IA-32 emulation): there the programs run
# through QEMU's user-mode emulator, registered with binfmt_misc. Bookworm's QEMU 7.2 cannot map
# what Wine asks for at fixed addresses inside its reserved guest space, so QEMU comes from
# bookworm-backports (8.1 and later do). With IA-32 emulation present this returns at once.
set -euo pipefail
probe() { /lib/ld-linux.so.2 --version >/dev/null 2>&1; }
probe && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
qemu=/usr/bin/qemu-i386
qemu_new_enough() { [ -x "$qemu" ] && "$qemu" --version | awk 'NR==1 { split($3, v, "."); exit !(v[1] > 8 || (v[1] == 8 && v[2] >= 1)) }'; }
if ! qemu_new_enough; then
  echo "This kernel runs no 32-bit programs: installing QEMU's user-mode emulator from bookworm-backports"
  list=/etc/apt/sources.list.d/bookworm-backports.sources
  if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The machine's own Debian mirror, as its package sources name it.
    mirror=$(grep -hsE '^(URIs:|deb) ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
               /etc/apt/sources.list.d/*.sources | awk '{ print $2 }' | grep -E '/debian/?$' | head -n 1)
    [ -n "$mirror" ] || { echo "enable-i386: no Debian mirror in the package sources" >&2; exit 1; }
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$mirror" | $sudo tee "$list" >/dev/null
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -t bookworm-backports qemu-user-static
fi

misc=/proc/sys/fs/binfmt_misc
[ -f "$misc/register" ] || $sudo mount -t binfmt_misc binfmt_misc "$misc"
# F opens the emulator now, so a later upgrade of the package needs the entry registered anew.
[ -f "$misc/qemu-i386" ] && echo -1 | $sudo tee "$misc/qemu-i386" >/dev/null
magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
echo ":qemu-i386:M::$magic:$mask:$qemu:OF" | $sudo tee "$misc/register" >/dev/null
probe || { echo "enable-i386: 32-bit programs still do not run on this machine" >&2; exit 1; }
echo "32-bit programs run through $($qemu --version | head -n 1)"
