#!/usr/bin/env bash
# The Windows viewer, and so every Windows player file, needs nothing but the system's own DLLs,
# and the kernel module exports renderImage alone.
source "$(dirname "$0")/lib.sh"
allowed='^(kernel32|user32|gdi32|shell32|advapi32|winmm|msvcrt|ole32|shlwapi|comctl32|imm32|version|bcrypt|ntdll|api-ms-win-crt-[a-z0-9-]+)\.dll$'

dlls=$("$OBJDUMP" -p "$WINDOWS_BIN/orbiview.exe" | awk '/DLL Name:/ {print tolower($3)}')
[ -n "$dlls" ] || fail "objdump listed no DLL of orbiview.exe"
echo "orbiview.exe imports:" $dlls
unknown=$(echo "$dlls" | grep -Ev "$allowed" || true)
[ -z "$unknown" ] || fail "orbiview.exe needs DLLs that Windows does not have: $unknown"

exports=$("$OBJDUMP" -p "$PANO_MATH" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {on = 0} on {print $NF}')
[ "$exports" = renderImage ] || fail "pano_math.dll exports '$exports', not renderImage alone"
echo "the viewer needs system DLLs only; the kernel module exports renderImage alone"
