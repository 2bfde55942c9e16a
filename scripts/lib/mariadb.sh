# A throwaway MariaDB server: its own data folder, unix socket and loopback port,
# no systemd. Source it; do not run it.
# shellcheck shell=bash

MARIADB_PID=""
MARIADB_DIR=""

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
  local datadir=$MARIADB_DIR/data sock=$MARIADB_DIR/mysqld.sock tmp=$MARIADB_DIR/tmp port
  # The server's temporary files stay in its own folder: in the machine's
  # shared one, other servers' files have made the set-up fail.
  mkdir -p "$tmp"
  port=$(free_port)
  if [ ! -d "$datadir/mysql" ]; then
    TMPDIR=$tmp mariadb-install-db --no-defaults --auth-root-authentication-method=normal \
      --datadir="$datadir" --tmpdir="$tmp" --user="$(id -un)" >"$MARIADB_DIR/install.log" 2>&1 \
      || { cat "$MARIADB_DIR/install.log" >&2; die "mariadb-install-db failed"; }
  fi
  local user_arg=()
  [ "$(id -u)" -eq 0 ] && user_arg=(--user=root)
  TMPDIR=$tmp mariadbd --no-defaults "${user_arg[@]}" --datadir="$datadir" --tmpdir="$tmp" --socket="$sock" \
    --bind-address=127.0.0.1 --port="$port" --pid-file="$MARIADB_DIR/mysqld.pid" \
    --log-error="$MARIADB_DIR/error.log" --skip-name-resolve --local-infile=1 \
    --max-connections=500 --innodb-buffer-pool-size=256M \
    --innodb-flush-log-at-trx-commit=0 --sync-binlog=0 >/dev/null 2>&1 &
  MARIADB_PID=$!
  local i
  for i in $(seq 1 120); do
    if mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
      export BREVANTH_MYSQL_HOST=127.0.0.1 BREVANTH_MYSQL_PORT=$port \
             BREVANTH_MYSQL_SOCKET=$sock BREVANTH_MYSQL_USER=root BREVANTH_MYSQL_PASSWORD=
      log "MariaDB up on 127.0.0.1:$port (pid $MARIADB_PID)"
      return 0
    fi
    kill -0 "$MARIADB_PID" 2>/dev/null || { cat "$MARIADB_DIR/error.log" >&2; die "mariadbd exited"; }
    sleep 0.5
  done
  cat "$MARIADB_DIR/error.log" >&2
  die "MariaDB did not answer ping"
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
