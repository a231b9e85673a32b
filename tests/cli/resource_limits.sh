#!/usr/bin/env bash
# Under ever tighter limits of address space, velmarik --uci either plays or says what the system did not
# give it and ends with exit status 1; it never aborts on an uncaught exception.
#   resource_limits.sh VELMARIK
set -uo pipefail
program="$1"
said=0
for limit in 40000 24000 18000 16000 14000 12000 10000; do
  err="$( (ulimit -v "$limit"; printf 'uci\nisready\ngo depth 3\nquit\n' | "$program" --uci >/dev/null) 2>&1)"
  code=$?
  case "$code" in
    0) ;;
    1) grep -q '^velmarik: ' <<<"$err" || { echo "limit $limit: exit 1 without a message: $err" >&2; exit 1; }
       said=1 ;;
    *) echo "limit $limit: exit status $code: $err" >&2; exit 1 ;;
  esac
done
[ "$said" = 1 ] || echo "no limit tried here was tight enough to refuse a resource"
