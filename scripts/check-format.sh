#!/usr/bin/env bash
# Fails when any of our C++ files is not formatted as the root .clang-format says.
# Fix with: clang-format -i <file>...
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Debian 12's clang-format (14); other versions may lay out the same code differently.
format="$(command -v clang-format-14 || command -v clang-format || true)"
[ -n "$format" ] || { echo "check-format: clang-format not found (run scripts/setup.sh)" >&2; exit 1; }

patterns=('*.cpp' '*.h' '*.hpp' '*.cc' '*.c' '*.mm')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t listed < <(git ls-files --cached --others --exclude-standard -- "${patterns[@]}")
else
  mapfile -t listed < <(find source tests bench tools \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \
      -o -name '*.cc' -o -name '*.c' -o -name '*.mm' \) -type f | sort)
fi
files=()
for f in "${listed[@]}"; do [ -f "$f" ] && files+=("$f"); done
[ ${#files[@]} -gt 0 ] || exit 0

# One run over every file; each difference is reported as "<file>:<line>:<col>: error: ...".
report="$("$format" --style=file --dry-run --Werror "${files[@]}" 2>&1)" && status=0 || status=$?
if [ $status -ne 0 ]; then
  echo "check-format: not formatted per .clang-format (fix with: $format -i <file>):" >&2
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2 || echo "$report" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
