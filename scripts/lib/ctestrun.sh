# How scripts/test runs ctest and judges its run. Source it; do not run it.
# shellcheck shell=bash

# ctest_selection ONLY [WORD...]: the words that choose the tests, as given
# ("--only ONLY" when ONLY is set, then ctest's filters among the WORDs,
# each with its value), for the line of a run that found none.
ctest_selection() {
  local selection="" word i
  local -a words=("${@:2}")
  [ -z "$1" ] || selection="--only $1"
  for ((i = 0; i < ${#words[@]}; i++)); do
    word=${words[i]}
    case "$word" in
      -R|--tests-regex|-E|--exclude-regex|-L|--label-regex|-LE|--label-exclude|-I|--tests-information)
        selection+="${selection:+ }$word \"${words[i + 1]:-}\""; i=$((i + 1)) ;;
      --rerun-failed)
        selection+="${selection:+ }$word" ;;
    esac
  done
  printf '%s\n' "$selection"
}

# run_ctest SELECTION [ctest argument...]: runs ctest in the current folder
# and sets `status` (0 when the tests passed) and `why` (the reason
# otherwise). ctest ends a run that found no test to run with status 0,
# after its "No tests were found!!!": a run of no test is no pass, and
# `why` names SELECTION. The tests are counted (ctest -N) before the run,
# without the report files asked for: a count writes its own list into
# them and into Testing/Temporary/LastTest.log, where the run's report
# must be found after it.
run_ctest() {
  local selection=$1 count i
  local -a words counted=()
  shift
  words=("$@")
  for ((i = 0; i < ${#words[@]}; i++)); do
    case "${words[i]}" in
      -O|--output-log|--output-junit) i=$((i + 1)) ;;
      *) counted+=("${words[i]}") ;;
    esac
  done
  status=0
  why=""
  count=$(ctest -N "${counted[@]}" 2>/dev/null || true)
  ctest "$@" || { status=$?; why="ctest failed (status $status): its list of failed tests is above"; }
  if [ "$status" -eq 0 ] && grep -qx 'Total Tests: 0' <<<"$count"; then
    status=1
    why="no test matches ${selection:-the tests asked for}: none was run, which is no pass"
  fi
}
