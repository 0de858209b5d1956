#!/bin/sh
# Starts Ardeno the way the suite's launcher does ("Ardeno ARG1 LOGIN"). Without arguments (the menu
# entry) the login is ARDENO_LOGIN, else the user's name in capitals.
here=$(dirname "$(readlink -f "$0")")
exe="$here/../lib/ardeno/Ardeno"
if [ $# -eq 0 ]; then
  login=${ARDENO_LOGIN:-$(id -un | tr '[:lower:]' '[:upper:]')}
  exec "$exe" ARDENO "$login"
fi
exec "$exe" "$@"
