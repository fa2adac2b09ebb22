#!/usr/bin/env bash
# A school as its IT person sets it up: the publishing PC (行政楼) edits in its window and
# publishes into the folder nginx serves; a follower (教学楼) reads it over HTTP. Switching the
# publishing PC's window to 雨天 reaches the follower at its next round, which then rings the
# rainy table; both PCs' reports arrive on the server and the table tool lists them.
# Usage: school_e2e.sh PROGRAM_FOLDER
set -u
built=$1
source "$(dirname "$0")/lib.sh"

week=1,1,1,1,1,1,1
rows() {  # rows TABLE CSV_ROWS: the publishing PC's table
    printf '时,分,秒,事件,声音文件,周一,周二,周三,周四,周五,周六,周日\n%s' "$2" >"$work/rows.csv"
    "$built/tollvane-table" import "$work/school/Data/$1" "$work/rows.csv" >/dev/null 2>&1
}
program_folder "$work/school"
tone "$work/school/Music/bell.wav" 0.3
rows xiaqing.dat "10,1,30,晴天铃,Music/bell.wav,$week
"
rows xiayu.dat "10,1,30,雨天铃,Music/bell.wav,$week
"
mkdir -p "$work/www"
start_nginx "$work/www" || finish
printf '[Set]\nAuto_Play=1\nRunMode=1\nWeather=0\n[Publish]\nTarget=%s\n[Sync]\nName=行政楼\n' \
    "$work/www" >"$work/school/config.ini"
"$built/tollvane-table" publish "$work/school" "$work/www" >/dev/null 2>&1
program_folder "$work/pc"
printf '[Set]\nAuto_Play=1\n[Sync]\nSource=http://127.0.0.1:%s/\nInterval=1\nName=教学楼\n' "$port" \
    >"$work/pc/config.ini"

start_x
tag=-pc start_app "$work/pc" TOLLVANE_NOW=2026-12-09T10:00:00
pc_app=$app
pc_log=$log
check "the follower takes the school's 夏季 晴天" "waitfor ' sync-mode 夏季 晴天'"

# A second program on this machine: its own runtime folder, as on a PC of its own.
mkdir -m 700 "$work/rt-school"
tag=-school start_app "$work/school" TOLLVANE_NOW=2026-12-09T10:00:05 XDG_RUNTIME_DIR="$work/rt-school"
check "the publishing PC reports itself" \
    'for _ in $(seq 100); do [ -s "$work/www/status/行政楼.json" ] && break; sleep 0.1; done; [ -s "$work/www/status/行政楼.json" ]'
click 335 379  # 雨天
check "a switch to 雨天 in the publishing PC's window is published" "waitfor ' publish [0-9TZ]* $work/www' 20"
log=$pc_log
check "the follower takes 夏季 雨天 at its next round" "waitfor ' sync-mode 夏季 雨天' 70"
check "and rings the rainy table" "waitfor ' ring 10:01:30 雨天铃 ' 40 && [ \"\$(count ' ring 10:01:30 晴天铃 ')\" -eq 0 ]"
check "the follower's report says it rang" \
    'sleep 2; grep -q "\"lastBell\": \"10:01:30 雨天铃\"" "$work/www/status/教学楼.json"'
"$built/tollvane-table" status "$work/www" >"$work/status.out" 2>"$work/status.err"
check "the table tool lists both PCs, each with the newest version" \
    'grep -q "^！\?教学楼  " "$work/status.out" && grep -q "^！\?行政楼  " "$work/status.out" && grep -q "^2 台电脑报告了状态" "$work/status.err" && ! grep -q 落后 "$work/status.out"'
[ $fail -eq 0 ] || { echo "--- publishing PC"; cat "$work/log-school"; cat "$work/status.out" "$work/status.err"; }
kill "$pc_app" "$app"
wait "$pc_app" "$app"
finish
