#!/usr/bin/env bash
# Reads the import and export tables of the deliverables and fails on any
# DLL that is not part of Windows itself (the hook library lives inside
# Explorer and must need nothing else) and on any export but the two names.
# The settings checker, a console program of its own, needs nothing but
# Windows either.
#   check_binaries.sh OBJDUMP HOOK_DLL PROGRAM_EXE [CHECKER_EXE]
set -uo pipefail
objdump=$1
hook=$2
program=$3
checker=${4:-}
system_dlls="kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll"
hook_name=$(basename "$hook")
failed=0

imports() { "$objdump" -p "$1" | awk '/DLL Name:/ {print tolower($3)}' | sort -u; }

check_imports() {
  local file=$1 allowed=$2
  local dll
  for dll in $(imports "$file"); do
    case " $allowed " in
      *" $dll "*) ;;
      *) echo "FAIL: $(basename "$file") imports $dll"; failed=1 ;;
    esac
  done
}

check_imports "$hook" "$system_dlls"
check_imports "$program" "$system_dlls $(echo "$hook_name" | tr 'A-Z' 'a-z')"
[ -n "$checker" ] && check_imports "$checker" "$system_dlls"

if ! imports "$program" | grep -qx "$(echo "$hook_name" | tr 'A-Z' 'a-z')"; then
  echo "FAIL: $(basename "$program") does not link $hook_name at load time"
  failed=1
fi

# The export table lists "[ordinal] name" rows after the name pointer table.
exports=$("$objdump" -p "$hook" | awk '/\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^[ \t]*\[/ {print $NF} t && /^$/ {t=0}' | sort | tr '\n' ' ')
if [ "$exports" != "endHook startHook " ]; then
  echo "FAIL: $hook_name exports '$exports', expected exactly endHook and startHook"
  failed=1
fi

program_imports_hook=$("$objdump" -p "$program" | awk -v dll="$hook_name" '
  /DLL Name:/ {inside = (tolower($3) == tolower(dll)); next}
  inside && /^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ {print $3}' | sort | tr '\n' ' ')
if [ "$program_imports_hook" != "endHook startHook " ]; then
  echo "FAIL: $(basename "$program") imports '$program_imports_hook' from $hook_name"
  failed=1
fi

if [ $failed -eq 0 ]; then
  echo "ok: $hook_name and $(basename "$program") need only system DLLs; exports: $exports"
fi
exit $failed
