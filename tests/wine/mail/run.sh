#!/usr/bin/env bash
# Runs a mail test program under Wine with the loopback SMTP servers of
# smtp_server.py around it, and their certificates made afresh: their ports
# and the folder where arriving mail and the test CA (ca.der) are kept are
# passed in the environment (VEL_SMTP_*, VEL_MAIL_DIR).
# Usage: run.sh <wine> <test program> [arguments...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine=$1
shift
dir=$(mktemp -d)
if ! bash "$here/make_certs.sh" "$dir"; then
  echo "the test certificates could not be made" >&2
  rm -rf "$dir"
  exit 1
fi
/usr/bin/python3 "$here/smtp_server.py" "$dir" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do [ -f "$dir/ports" ] && break; sleep 0.05; done
if [ ! -f "$dir/ports" ]; then
  echo "the SMTP servers did not start" >&2
  exit 1
fi
set -a
. "$dir/ports"
set +a
export VEL_MAIL_DIR="$dir"
"$wine" "$@"
