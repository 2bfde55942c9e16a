# What scripts/run says of a run of the program on its sample database.
# Source it; do not run it.
# shellcheck shell=bash

# run_date DEFAULT [WORD...]: the date the program runs for when DATE=DEFAULT
# comes before the caller's words. The program reads a word by the part
# before its "=" in any letter case, the last one winning, its value trimmed
# of white space; a DATE without "=" changes no value.
run_date() {
  local date=$1 word name
  shift
  for word in "$@"; do
    [[ $word == *=* ]] || continue
    name=${word%%=*}
    [ "${name^^}" = DATE ] || continue
    date=${word#*=}
    date=${date#"${date%%[![:space:]]*}"}
    date=${date%"${date##*[![:space:]]}"}
  done
  printf '%s\n' "$date"
}

# counted N ONE MANY: "N ONE" for one, "N MANY" for any other number.
counted() {
  if [ "$1" -eq 1 ]; then printf '%s %s\n' "$1" "$2"; else printf '%s %s\n' "$1" "$3"; fi
}
