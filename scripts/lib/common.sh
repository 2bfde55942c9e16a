# Shared by scripts/run and scripts/test. Source it; do not run it.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
# CMake switches of the build (ON or OFF): scripts/test --sanitize turns the
# sanitizers on in a build folder of their own. Unset, a switch keeps what the
# build folder was configured with (changing one changes every compile line,
# and so rebuilds everything), and a new build folder takes CMake's default:
# warnings are errors with the compiler the tree is kept clean on, which is
# also what CI builds with, so that the Quick start and CI share the compiler
# cache. Benchmarks are built unless BREVANTH_BENCH=OFF (CI runs none).
BREVANTH_SANITIZE=${BREVANTH_SANITIZE:-OFF}
# A build folder not yet configured has no cache: the switch is then unset.
cachedswitch() {
  [ -f "$BUILD_DIR/CMakeCache.txt" ] || return 0
  sed -n "s/^$1:BOOL=//p" "$BUILD_DIR/CMakeCache.txt"
}
if [ -z "${BREVANTH_WERROR:-}" ]; then
  BREVANTH_WERROR=$(cachedswitch BREVANTH_WERROR)
fi
if [ -z "${BREVANTH_BENCH:-}" ]; then
  BREVANTH_BENCH=$(cachedswitch BREVANTH_BENCH)
  BREVANTH_BENCH=${BREVANTH_BENCH:-ON}
fi

# ccache keys on paths below the checkout relative to it, so clones at other
# paths (and the worktrees of one repository) share one cache. It keys on the
# locale too (the compiler's messages follow it), so builds run in one fixed
# locale: a build from an empty environment (CI's Quick start) and one from
# a login shell then share the cache as well.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
buildlocale=(env -u LANG -u LC_CTYPE -u LC_MESSAGES LC_ALL=C.UTF-8)

# usage: prints how the calling script is used, which is the comment at its
# top, on standard output.
usage() {
  sed -n '2,/^[^#]/{/^#/!q;s/^# \{0,1\}//p}' "$0"
}

# unknown_option OPTION: ends the script saying OPTION is none of its own.
unknown_option() {
  local script
  script=scripts/$(basename "$0")
  die "$script has no option $1: $script --help says how it is used"
}

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
die() { log "error: $*"; exit 1; }

# A command that fails where no `die` explains it still ends the script with
# a line saying what failed: set -e alone ends it silently.
set -E
trap 'log "error: \"$BASH_COMMAND\" failed with status $? (${BASH_SOURCE[0]##*/}, line $LINENO)"' ERR

# The folders Debian's packages put server programs in (mariadbd, cupsd,
# lpadmin): an account other than root has none of them on its PATH.
SERVER_PROGRAM_FOLDERS=(/usr/local/sbin /usr/sbin /sbin)

# find_program NAME PACKAGE: sets PROGRAM to the full path of the program
# NAME, looked for on PATH and then where its package puts it; ends the
# script naming the program, its package and every folder looked in when
# it is nowhere.
find_program() {
  local name=$1 package=$2 dir found
  PROGRAM=""
  found=$(type -P -- "$name" || true)
  if [ -z "$found" ]; then
    for dir in "${SERVER_PROGRAM_FOLDERS[@]}"; do
      if [ -f "$dir/$name" ] && [ -x "$dir/$name" ]; then
        found=$dir/$name
        break
      fi
    done
  fi
  [ -n "$found" ] || die "$name (package $package) is not installed: looked for it on PATH ($PATH) and in ${SERVER_PROGRAM_FOLDERS[*]}"
  PROGRAM=$found
}

# ensure_packages [NAME...]: installs the Debian packages of
# scripts/packages.txt that are missing: every package without a tag, and
# those tagged "@NAME" for a NAME given.
ensure_packages() {
  local wanted=() missing=() p tag line
  while read -r p tag line; do
    case "$p" in ''|'#'*) continue ;; esac
    if [ -n "$tag" ]; then
      [[ " $* " == *" ${tag#@} "* ]] || continue
    fi
    wanted+=("$p")
  done <"$ROOT/scripts/packages.txt"
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || die "missing packages (${missing[*]}) and not root; run as root or install sudo"
  fi
  apt_as_root "${missing[*]}" update -qq || die "apt-get update failed"
  apt_as_root "${missing[*]}" install -y -qq --no-install-recommends "${missing[@]}" \
    || die "apt-get install failed for: ${missing[*]}"
}

# apt_as_root PACKAGES ARG...: runs apt-get ARG... as root, through sudo for
# another account, and returns apt-get's status. sudo ends with status 1
# when it refuses (an account it may not run the command for, wrong
# passwords, no terminal to ask on), which apt-get does not give (its
# failures are 100): a refusal ends the script saying what the account
# needs, PACKAGES being what the install is for. An account in the group
# sudo has the right already: what it lacked is read from sudo's words,
# which pass through to standard error as they come.
apt_as_root() {
  local packages=$1 status=0 said lacked=""
  shift
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive apt-get "$@" || status=$?
    return "$status"
  fi
  said=$(mktemp "${TMPDIR:-/tmp}/sudo-said.XXXXXX") || die "cannot make a temporary file in ${TMPDIR:-/tmp}"
  { sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1 1>&3 3>&- | tee "$said" >&2; } 3>&1
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 1 ] && [[ " $(id -nG) " == *" sudo "* ]]; then
    if grep -qi 'terminal\|tty' "$said"; then
      lacked="had no terminal to type its password on: run this from a terminal"
    elif grep -qi 'incorrect password attempt' "$said"; then
      # sudo asks for the account's own password, not root's.
      lacked="did not give the right password: run this again and type this account's own password (not root's)"
    elif grep -qi 'password' "$said"; then
      lacked="did not give its password: run this again and type the account's password"
    fi
  fi
  rm -f "$said"
  if [ "$status" -eq 1 ] && [ -n "$lacked" ]; then
    die "sudo refused to run apt-get $1 (its reason is above): this account ($(id -un)) is in the group sudo but" \
        "$lacked, or run this as root, or have an administrator install the packages it lacks: $packages" \
        "(scripts/packages.txt)"
  fi
  if [ "$status" -eq 1 ]; then
    die "sudo refused to run apt-get $1 (its reason is above): this account ($(id -un)) needs the right to run" \
        "apt-get as root through sudo (the group sudo), or run this as root, or have an administrator install" \
        "the packages it lacks: $packages (scripts/packages.txt)"
  fi
  return "$status"
}

# True when the build folder was configured with `name` set to `value`.
cached_as() {
  grep -qx "$1:BOOL=$2" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null
}

# Configures (when new or when a switch changed) and builds the tree. Extra
# arguments name ninja targets. A failed build returns 1 after the build's
# own lines, for the caller to say where they are (build_failed).
build_tree() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  local werror=()
  [ -n "$BREVANTH_WERROR" ] && werror=(-DBREVANTH_WERROR="$BREVANTH_WERROR")
  if [ ! -f "$BUILD_DIR/build.ninja" ] || ! cached_as BREVANTH_SANITIZE "$BREVANTH_SANITIZE" \
     || { [ -n "$BREVANTH_WERROR" ] && ! cached_as BREVANTH_WERROR "$BREVANTH_WERROR"; } \
     || ! cached_as BREVANTH_BENCH "$BREVANTH_BENCH"; then
    "${buildlocale[@]}" cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBREVANTH_SANITIZE="$BREVANTH_SANITIZE" "${werror[@]}" \
      -DBREVANTH_BENCH="$BREVANTH_BENCH" >/dev/null \
      || die "cmake configure of $BUILD_DIR failed"
  fi
  "${buildlocale[@]}" cmake --build "$BUILD_DIR" --parallel "$jobs" ${1:+--target "$@"} || return 1
}

# build_writable: ends the script when this account cannot build in
# $BUILD_DIR, naming what it cannot write, its owner and what to do. A run
# through sudo (sudo scripts/run, sudo scripts/password) leaves the folder
# and what it made to root.
build_writable() {
  local me path owner
  me=$(id -un)
  for path in "$BUILD_DIR" "$BUILD_DIR/build.log"; do
    [ -e "$path" ] || continue
    [ -w "$path" ] && continue
    owner=$(stat -c %U -- "$path" 2>/dev/null || echo "an unknown account")
    if [ "$owner" != "$me" ]; then
      die "this account ($me) cannot write $path, which belongs to $owner (a run through sudo leaves the build" \
          "folder to root): give the folder back with \"sudo chown -R $me $BUILD_DIR\", or remove it with" \
          "\"sudo rm -rf $BUILD_DIR\" (the next build makes it anew), then run this again without sudo"
    fi
    die "this account ($me) cannot write $path, though it owns it: give itself the right with" \
        "\"chmod -R u+w $BUILD_DIR\", then run this again"
  done
}

# build_quietly [TARGET...]: build_tree with every line of the build in
# $BUILD_DIR/build.log; the log is shown (on standard error) only when the
# build fails, so a program run after it prints only its own lines. A build
# that could not run (its log not written) is a failed build.
build_quietly() {
  mkdir -p "$BUILD_DIR" || die "cannot make the build folder $BUILD_DIR"
  build_writable
  local buildlog=$BUILD_DIR/build.log
  log "building ${*:-everything} (lines in $buildlog)"
  # Not "if ! ( ... ) >log": bash takes a redirection that fails there for a
  # success.
  if (build_tree "$@") >"$buildlog" 2>&1; then
    return 0
  fi
  # The redirection's own failure comes with the shell's reason above.
  [ -f "$buildlog" ] && [ -r "$buildlog" ] \
    || die "the build could not run: its log $buildlog cannot be written (the reason is above)"
  cat "$buildlog" >&2
  build_failed "its lines are above and in $buildlog"
}

# build_failed WHERE: ends the script after a failed build, WHERE saying
# where its lines are. A file that another account's build left where this
# one's goes is the likeliest cause, and is named with its owner and what to
# do; the list of an install as root is no such file.
build_failed() {
  local foreign=""
  [ "$(id -u)" -eq 0 ] \
    || foreign=$(find "$BUILD_DIR" ! -user "$(id -u)" ! -name install_manifest.txt -print -quit 2>/dev/null || true)
  [ -z "$foreign" ] || die "build failed; $1. $foreign belongs to" \
    "$(stat -c %U -- "$foreign" 2>/dev/null || echo "another account") (a run through sudo leaves what it built to" \
    "root): give the folder back with \"sudo chown -R $(id -un) $BUILD_DIR\", then run this again without sudo"
  die "build failed; $1"
}
