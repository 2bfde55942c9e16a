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

# run_for DEFAULT [WORD...]: what the program runs for, in its own terms:
# "DATE=yymmdd" for a value that is a date, the date it begins with for one
# that holds more, and today for one that is no date (20yy-mm-dd, as the
# program reads it).
run_for() {
  local value day
  value=$(run_date "$@")
  day=${value:0:6}
  if [[ $day =~ ^[0-9]{6}$ ]] &&
     [ "$(date -d "20${day:0:2}-${day:2:2}-${day:4:2}" +%y%m%d 2>/dev/null)" = "$day" ]; then
    if [ "$value" = "$day" ]; then
      printf 'DATE=%s\n' "$day"
    else
      printf 'DATE=%s (DATE=%s holds more than a date)\n' "$day" "$value"
    fi
  else
    printf 'today: DATE=%s is not a date (yymmdd)\n' "$value"
  fi
}

# counted N ONE MANY: "N ONE" for one, "N MANY" for any other number.
counted() {
  if [ "$1" -eq 1 ]; then printf '%s %s\n' "$1" "$2"; else printf '%s %s\n' "$1" "$3"; fi
}
