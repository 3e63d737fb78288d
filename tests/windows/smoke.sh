#!/usr/bin/env bash
# Starts the real program under a virtual X server, finds its main window by
# its title and closes it the way a window manager would.
#   smoke.sh PROGRAM            bare X server
#   smoke.sh PROGRAM openbox    under a real window manager, which also
#                               checks the frames' placement and the
#                               title-bar buttons
set -euo pipefail
program="$1"
manager="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
# The program runs on the real X platform here, whatever the other tests use.
unset QT_QPA_PLATFORM
if [ -z "$manager" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 "$here/smoke.py" "$program"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 "$here/smoke.py" --window-manager "$manager" "$program"
