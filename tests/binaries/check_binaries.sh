#!/usr/bin/env bash
# Reads the import and export tables of the shipped binaries, function by
# function, and fails
#  - on any DLL that is not part of Windows itself (the hook library lives
#    inside Explorer and must need nothing else),
#  - on any imported function that is not on the reviewed list of its DLL for
#    the build's oldest Windows (REVIEWED_DIR/<dll>.txt, one name a line):
#    a function Windows lacks stops the file from loading at all,
#  - on any import by ordinal (it cannot be reviewed by name),
#  - on any export of the hook library but its three names,
#  - on debug information or a symbol table in a shipped file.
# The settings checker, a console program of its own, is held to the same
# lists and needs nothing but Windows either.
#   check_binaries.sh OBJDUMP REVIEWED_DIR HOOK_DLL PROGRAM_EXE [CHECKER_EXE]
# Not -e: every check runs and says what failed; the exit code sums them up.
set -uo pipefail
if [ $# -ne 4 ] && [ $# -ne 5 ]; then
  echo "usage: check_binaries.sh OBJDUMP REVIEWED_DIR HOOK_DLL PROGRAM_EXE [CHECKER_EXE]" >&2
  exit 2
fi
objdump=$1
reviewed=$2
hook=$3
program=$4
checker=${5:-}
hook_name=$(basename "$hook")
hook_lower=$(echo "$hook_name" | tr 'A-Z' 'a-z')
hook_exports="endHook removeHook startHook"
failed=0

for file in "$hook" "$program" $checker; do
  if [ ! -f "$file" ]; then echo "FAIL: $file does not exist"; exit 1; fi
done
if [ ! -d "$reviewed" ]; then echo "FAIL: no reviewed lists in $reviewed"; exit 1; fi

# "dll function" for every import; "dll #ordinal" for imports by ordinal.
# objdump lists each DLL as "DLL Name: X" followed by rows of
# "vma  hint  name" (or "vma  ordinal  <none>" for an import by ordinal).
import_rows() {
  local table
  table=$("$objdump" -p "$1") || { echo "FAIL: $objdump cannot read $1" >&2; return 1; }
  echo "$table" | awk '
    /DLL Name:/ { dll = tolower($3); next }
    /^[ \t]*$/ { dll = ""; next }
    dll != "" && /^\t[0-9a-f]+\t/ {
      if ($NF == "<none>") print dll, "#" $2; else print dll, $NF
    }'
}

check_imports() {
  local file=$1 allowed_dlls=$2
  local rows dll fn list name
  name=$(basename "$file")
  rows=$(import_rows "$file") || { failed=1; return; }
  if [ -z "$rows" ]; then echo "FAIL: $name shows no imports (cannot read its table)"; failed=1; return; fi
  while read -r dll fn; do
    case " $allowed_dlls " in
      *" $dll "*) ;;
      *) echo "FAIL: $name imports $dll ($fn)"; failed=1; continue ;;
    esac
    if [ "${fn:0:1}" = "#" ]; then
      echo "FAIL: $name imports ordinal ${fn:1} of $dll"; failed=1; continue
    fi
    if [ "$dll" = "$hook_lower" ]; then
      case " $hook_exports " in
        *" $fn "*) ;;
        *) echo "FAIL: $name imports $fn from $hook_name"; failed=1 ;;
      esac
      continue
    fi
    list=$reviewed/${dll%.dll}.txt
    if [ ! -f "$list" ]; then
      echo "FAIL: $name imports $fn from $dll, which has no reviewed list"; failed=1
    elif ! grep -qxF -- "$fn" "$list"; then
      echo "FAIL: $name imports $fn from $dll, not reviewed for $(basename "$reviewed")"; failed=1
    fi
  done <<<"$rows"
}

system_dlls="kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll"
check_imports "$hook" "$system_dlls"
# The program also asks the shell: its command line split as Windows splits
# it, the editor, the folder window (shell32, with COM from ole32).
check_imports "$program" "$system_dlls shell32.dll ole32.dll $hook_lower"
[ -n "$checker" ] && check_imports "$checker" "$system_dlls"

program_imports_hook=$(import_rows "$program" | awk -v dll="$hook_lower" '$1 == dll {print $2}' | sort | tr '\n' ' ')
if [ "$program_imports_hook" != "$hook_exports " ]; then
  echo "FAIL: $(basename "$program") imports '$program_imports_hook' from $hook_name, expected $hook_exports at load time"
  failed=1
fi

# The export table lists "[ordinal] name" rows after the name pointer table.
exports=$("$objdump" -p "$hook" | awk '/\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^[ \t]*\[/ {print $NF} t && /^$/ {t=0}' | sort | tr '\n' ' ')
if [ "$exports" != "$hook_exports " ]; then
  echo "FAIL: $hook_name exports '$exports', expected exactly $hook_exports"
  failed=1
fi

# Shipped files carry no debug information (it lives in <file>.debug beside
# them) and no symbol table.
for file in "$hook" "$program" $checker; do
  debug=$("$objdump" -h "$file" | awk '$2 ~ /^\.(debug_|zdebug_|stab)/ {print $2}' | tr '\n' ' ')
  [ -z "$debug" ] || { echo "FAIL: $(basename "$file") carries debug sections: $debug"; failed=1; }
  symbols=$("$objdump" -t "$file" | grep -c '^\[ *[0-9]*\]')
  if [ "$symbols" -gt 0 ]; then
    echo "FAIL: $(basename "$file") carries a symbol table"; failed=1
  fi
done

if [ $failed -eq 0 ]; then
  echo "ok: every function $hook_name, $(basename "$program")${checker:+ and $(basename "$checker")} import is reviewed for $(basename "$reviewed"); exports: $exports"
fi
exit $failed
