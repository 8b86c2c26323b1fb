#!/usr/bin/env bash
# Starts or stops a private Firebird server on 127.0.0.1 for the tests in which two
# programs share one database. Everything it needs lives under DIR: its configuration, its
# own user database with a SYSDBA password made up at start (DIR/password), its lock files
# and the test databases (DIR/data).
#
#   test-firebird-server.sh start DIR PORT
#   test-firebird-server.sh stop  DIR PORT
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?folder}
port=${3:-30591}

engine=$(dpkg -L firebird3.0-server-core 2>/dev/null | grep '/plugins/libEngine12.so$' | head -n 1)
if [ -z "$engine" ]; then
  echo "Firebird motoru bulunamadı (firebird3.0-server-core)" >&2
  exit 1
fi
fbroot=$(dirname "$(dirname "$engine")")

stop() {
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/server.pid"
  fi
}

case "$cmd" in
  stop)
    stop
    exit 0
    ;;
  start)
    stop
    rm -rf "$dir"
    mkdir -p "$dir/root" "$dir/lock" "$dir/data"
    for item in plugins lib UDF firebird.msg plugins.conf; do
      [ -e "$fbroot/$item" ] && ln -s "$fbroot/$item" "$dir/root/$item"
    done
    # The engine does not follow a linked folder for its character sets: copy them.
    cp -r "$fbroot/intl" "$dir/root/intl"
    cat > "$dir/root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/root/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
ServerMode = Super
UdfAccess = None
CONF
    umask 077
    head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$dir/password"
    password=$(cat "$dir/password")
    printf "create database '%s';\ncreate user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
      "$dir/root/security3.fdb" "$password" > "$dir/security.sql"
    FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" isql-fb -q -user SYSDBA -i "$dir/security.sql"
    rm -f "$dir/security.sql"
    server=$(command -v firebird || echo /usr/sbin/firebird)
    FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" nohup "$server" > "$dir/server.log" 2>&1 &
    echo $! > "$dir/server.pid"
    for _ in $(seq 1 100); do
      if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
        echo "Firebird sunucusu 127.0.0.1:$port üzerinde çalışıyor"
        exit 0
      fi
      sleep 0.1
    done
    echo "Firebird sunucusu başlatılamadı" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
    ;;
  *)
    echo "start ya da stop" >&2
    exit 2
    ;;
esac
