#!/bin/sh
# Stand-in for the mixer program in the tests: writes its arguments, one a line, into $QVX_PALVEX_LOG
# when that is set; for "/DFNFN:<file>" writes a two-line dump into the file unless QVX_PALVEX_NO_DUMP
# is set; prints one line on standard output.
if [ -n "$QVX_PALVEX_LOG" ]; then
  printf '%s\n' "$@" > "$QVX_PALVEX_LOG"
fi
for a in "$@"; do
  case "$a" in
    /DFNFN:*)
      if [ -z "$QVX_PALVEX_NO_DUMP" ]; then
        printf 'dump first line\ndump second line\n' > "${a#/DFNFN:}"
      fi
      ;;
  esac
done
echo "palvex ran"
