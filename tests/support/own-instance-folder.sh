# Sourced by the tests that start the real program (bash). The program is one running copy per user of
# the machine: a copy that finds another one running asks it to come to the front and ends. A developer's
# demo, or a second test run on this machine, would so take over the copy the test starts. The copy the
# test starts therefore keeps its single-instance lock and socket in a folder of the test's own (TMPDIR,
# where the program puts both), and a stand-in holds the lock where every other copy looks for it, so
# that a test that still shared it would fail here and not only on a developer's machine.
#   own_instance_folder WORK_DIR BUILD_DIR    release_instance_folder (in the test's EXIT trap)

own_instance_folder() {
  local holder="$2/tests/app/single_instance_copy"
  local shared="${TMPDIR:-/tmp}"
  export TMPDIR="$1/instance-tmp"
  mkdir -p "$TMPDIR"
  [ -x "$holder" ] || return 0
  coproc INSTANCE_HOLDER { TMPDIR="$shared" exec "$holder" Ardeno 1 600000 2>/dev/null; }
  local line
  read -r line <&"${INSTANCE_HOLDER[0]}" # ready
  echo go >&"${INSTANCE_HOLDER[1]}"
  read -r line <&"${INSTANCE_HOLDER[0]}" # claimed (or other: a copy of the program runs already)
  echo "single instance: the program's usual lock is held by another copy ($line)"
}

release_instance_folder() {
  if [ -n "${INSTANCE_HOLDER_PID:-}" ]; then
    kill "$INSTANCE_HOLDER_PID" 2>/dev/null || true
    wait "$INSTANCE_HOLDER_PID" 2>/dev/null || true
  fi
}
