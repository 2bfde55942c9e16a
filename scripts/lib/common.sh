# Shared by scripts/run and scripts/test. Source it; do not run it.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
die() { log "error: $*"; exit 1; }

# Installs the Debian packages of scripts/packages.txt that are missing.
ensure_packages() {
  local wanted missing=() p
  wanted=$(grep -v '^[[:space:]]*#' "$ROOT/scripts/packages.txt" | grep -v '^[[:space:]]*$')
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || die "missing packages (${missing[*]}) and not root; run as root or install sudo"
    sudo="sudo"
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq || die "apt-get update failed"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    || die "apt-get install failed for: ${missing[*]}"
}

# Configures (once) and builds the tree. Extra arguments name ninja targets.
build_tree() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null \
      || die "cmake configure failed"
  fi
  cmake --build "$BUILD_DIR" --parallel "$jobs" ${1:+--target "$@"} || die "build failed"
}

# build_quietly [TARGET...]: build_tree with every line of the build in
# $BUILD_DIR/build.log; the log is shown (on standard error) only when the
# build fails, so a program run after it prints only its own lines.
build_quietly() {
  mkdir -p "$BUILD_DIR"
  local buildlog=$BUILD_DIR/build.log
  log "building ${*:-everything} (lines in $buildlog)"
  if ! (build_tree "$@") >"$buildlog" 2>&1; then
    cat "$buildlog" >&2
    die "build failed; its lines are above and in $buildlog"
  fi
}
