# A throwaway MariaDB server: its own data folder, unix socket and loopback port,
# no systemd. Source it; do not run it.
# shellcheck shell=bash

MARIADB_PID=""
MARIADB_DIR=""
MARIADB_PORT=""
MARIADB_WHY=""

free_port() {
  python3 - <<'PY'
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

# mariadb_start DIR: starts a server with its data in DIR and exports
# BREVANTH_MYSQL_HOST, _PORT, _SOCKET, _USER and _PASSWORD for clients.
mariadb_start() {
  MARIADB_DIR=$1
  mkdir -p "$MARIADB_DIR"
  local datadir=$MARIADB_DIR/data tmp=$MARIADB_DIR/tmp installdb server admin
  # The server's temporary files stay in its own folder: in the machine's
  # shared one, other servers' files have made the set-up fail.
  mkdir -p "$tmp"
  find_program mariadb-install-db mariadb-server; installdb=$PROGRAM
  find_program mariadbd mariadb-server; server=$PROGRAM
  find_program mariadb-admin mariadb-client; admin=$PROGRAM
  if [ ! -d "$datadir/mysql" ]; then
    TMPDIR=$tmp "$installdb" --no-defaults --auth-root-authentication-method=normal \
      --datadir="$datadir" --tmpdir="$tmp" --user="$(id -un)" >"$MARIADB_DIR/install.log" 2>&1 \
      || { cat "$MARIADB_DIR/install.log" >&2; die "$installdb failed (its lines are above)"; }
  fi
  # A port found free may be taken (by another program's connection) before
  # the server binds it; the server then ends at once, and starts again on
  # another.
  local attempt
  for attempt in 1 2 3 4 5; do
    mariadb_try "$server" "$admin" "$datadir" "$tmp" && return 0
    grep -q 'Bind on TCP/IP port' "$MARIADB_DIR/error.log" 2>/dev/null || break
    log "port $MARIADB_PORT was taken before $server bound it: starting it on another"
  done
  if mariadb_said; then
    die "$MARIADB_WHY (its lines are above)"
  fi
  die "$MARIADB_WHY, and wrote nothing into $MARIADB_DIR/error.log or server.out"
}

# mariadb_try SERVER ADMIN DATADIR TMP: one start on a free port; false with
# MARIADB_WHY when the server ended or did not answer.
mariadb_try() {
  local server=$1 admin=$2 datadir=$3 tmp=$4 sock=$MARIADB_DIR/mysqld.sock
  MARIADB_PORT=$(free_port)
  : >"$MARIADB_DIR/error.log"
  local user_arg=()
  [ "$(id -u)" -eq 0 ] && user_arg=(--user=root)
  TMPDIR=$tmp "$server" --no-defaults "${user_arg[@]}" --datadir="$datadir" --tmpdir="$tmp" --socket="$sock" \
    --bind-address=127.0.0.1 --port="$MARIADB_PORT" --pid-file="$MARIADB_DIR/mysqld.pid" \
    --log-error="$MARIADB_DIR/error.log" --skip-name-resolve --local-infile=1 \
    --max-connections=500 --innodb-buffer-pool-size=256M \
    --innodb-flush-log-at-trx-commit=0 --sync-binlog=0 >"$MARIADB_DIR/server.out" 2>&1 &
  MARIADB_PID=$!
  local i
  for i in $(seq 1 120); do
    if "$admin" --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
      export BREVANTH_MYSQL_HOST=127.0.0.1 BREVANTH_MYSQL_PORT=$MARIADB_PORT \
             BREVANTH_MYSQL_SOCKET=$sock BREVANTH_MYSQL_USER=root BREVANTH_MYSQL_PASSWORD=
      log "MariaDB up on 127.0.0.1:$MARIADB_PORT (pid $MARIADB_PID)"
      return 0
    fi
    if ! kill -0 "$MARIADB_PID" 2>/dev/null; then
      wait "$MARIADB_PID" 2>/dev/null || true
      MARIADB_PID=""
      MARIADB_WHY="$server ended at its start"
      return 1
    fi
    sleep 0.5
  done
  mariadb_stop
  MARIADB_WHY="$server did not answer $admin's ping within 60 s"
  return 1
}

# mariadb_said: what the server wrote, its log and its own output, on
# standard error; false when it wrote nothing.
mariadb_said() {
  local f said=1
  for f in "$MARIADB_DIR/error.log" "$MARIADB_DIR/server.out"; do
    if [ -s "$f" ]; then
      { printf '%s:\n' "$f"; cat "$f"; } >&2
      said=0
    fi
  done
  return "$said"
}

mariadb_stop() {
  [ -n "$MARIADB_PID" ] || return 0
  kill "$MARIADB_PID" 2>/dev/null || true
  local i
  for i in $(seq 1 60); do
    kill -0 "$MARIADB_PID" 2>/dev/null || break
    sleep 0.5
  done
  kill -9 "$MARIADB_PID" 2>/dev/null || true
  MARIADB_PID=""
}
