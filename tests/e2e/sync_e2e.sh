#!/usr/bin/env bash
# Two program folders as a school has them: one publishes its bundle, the other follows it over
# HTTP from a web server (nginx) on 127.0.0.1. The follower rings the served rows; a change published
# before 12:12:12 rings after it and a removed row no longer rings; with the server gone the
# last good copy rings and the failure is logged; a folder source works the same.
# Usage: sync_e2e.sh PROGRAM_FOLDER
set -u
built=$1
source "$(dirname "$0")/lib.sh"

program_folder "$work/school"
tone "$work/school/Music/bell.wav" 0.3
tone "$work/school/Music/new.wav" 0.3
rows() {
    printf '时,分,秒,事件,声音文件,周一,周二,周三,周四,周五,周六,周日\n%s' "$1" >"$work/rows.csv"
    "$built/tollvane-table" import "$work/school/Data/temp.dat" "$work/rows.csv" >/dev/null 2>&1
}
publish() { "$built/tollvane-table" publish "$work/school" "$work/www" >/dev/null 2>&1; }
version() { /usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' \
    "$work/www/manifest.json"; }
week=1,1,1,1,1,1,1
rows "12,11,58,第一节,Music/bell.wav,$week
12,12,30,旧铃,Music/bell.wav,$week
"
publish
v1=$(version)

# The school's web server: nginx on a free port, with a WebDAV status/ folder that refuses a
# PUT while the file "refuse" is there.
start_nginx "$work/www" || finish
server=$nginx_pid

program_folder "$work/pc"
printf '[Set]\nAuto_Play=1\n[Sync]\nSource=http://127.0.0.1:%s/\nInterval=1\nName=教学楼\n' "$port" \
    >"$work/pc/config.ini"
start_x
start_app "$work/pc" TOLLVANE_NOW=2026-12-09T12:11:40
check "http: the first version is taken in" "waitfor ' sync $v1 temp.dat'"
# Published now, before 12:12:12: the interval alone would bring it only at 12:12:40.
rows "12,11,58,第一节,Music/bell.wav,$week
12,12,20,新铃,Music/new.wav,$week
12,12,35,第三节,Music/bell.wav,$week
14,0,15,下午,Music/bell.wav,$week
16,0,15,放学,Music/new.wav,$week
"
publish
v2=$(version)
check "http: the follower's status report is put on the server" \
    'for _ in $(seq 100); do grep -qs "\"教学楼\"" "$work/www/status/教学楼.json" && break; sleep 0.1; done; grep -q "\"nextBell\": \"12:11:58 第一节\"" "$work/www/status/教学楼.json"'
check "http: a served row rings" "waitfor ' ring 12:11:58 第一节 ' 30"
check "http: the report after the bell counts it" \
    'sleep 1; grep -q "\"lastBell\": \"12:11:58 第一节\"" "$work/www/status/教学楼.json"'
touch "$work/refuse"
check "http: the change is taken in at 12:12:12" "waitfor ' sync $v2 temp.dat、1 个声音文件' 30"
check "http: the new row rings with its new sound" "waitfor ' ring 12:12:20 新铃 ' 20"
check "http: the new sound is in the follower's folder" 'cmp -s "$work/school/Music/new.wav" "$work/pc/Music/new.wav"'
check "http: the previous table was backed up" 'ls "$work/pc/Data/backup/" | grep -q "^temp"'
check "http: the removed row does not ring" \
    "waitfor ' ring 12:12:35 第三节 ' 20 && ! grep -q ' ring 12:12:30 ' \"\$log\""
check "http: a server that refuses the report is said once, and the bells rang on" \
    'sleep 1; [ "$(count " status-failed .*HTTP 405")" -eq 1 ] && [ "$(count " ring 12:1")" -eq 3 ]'
rm -f "$work/refuse"
kill "$app"
wait "$app"

kill "$server"
wait "$server" 2>/dev/null
start_app "$work/pc" TOLLVANE_NOW=2026-12-09T13:59:58
check "server gone: the failure is logged" "waitfor ' sync-failed http://127.0.0.1:$port/manifest.json'"
check "server gone: the last good copy rings" "waitfor ' ring 14:00:15 下午 ' 30"
kill "$app"
wait "$app"

program_folder "$work/pc2"
printf '[Set]\nAuto_Play=1\n[Sync]\nSource=%s\nName=办公楼\n' "$work/www" >"$work/pc2/config.ini"
start_app "$work/pc2" TOLLVANE_NOW=2026-12-09T15:59:58
check "folder: the bundle is taken in" "waitfor ' sync $v2 temp.dat'"
check "folder: its rows ring" "waitfor ' ring 16:00:15 放学 ' 30"
check "folder: its report is in the folder" 'sleep 1; grep -q "\"lastBell\": \"16:00:15 放学\"" "$work/www/status/办公楼.json"'
kill "$app"
wait "$app"
"$built/tollvane-table" status "$work/www" >"$work/status.out" 2>"$work/status.err"
check "the table tool lists both PCs with the published version" \
    'grep -q "教学楼  " "$work/status.out" && grep -q "办公楼  " "$work/status.out" && grep -q "2 台电脑报告了状态，已发布版本 $v2" "$work/status.err"'

# The status page, as a browser shows it from the school's web server: the two PCs above (last
# heard days ago on the real clock) and one that reports now with the published version.
start_nginx "$work/www" || finish
/usr/bin/python3 - "$port" "$v2" <<'PY'
import datetime, json, sys, urllib.parse, urllib.request
port, version = sys.argv[1], sys.argv[2]
now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
report = {"name": "图书馆", "program": "1.3.3", "bundle": version, "at": now, "clockSynced": True,
          "ringing": True, "lastBell": "08:00:00 上课", "rung": 3, "failed": 0, "skipped": 0,
          "nextBell": "08:45:00 下课"}
url = f"http://127.0.0.1:{port}/status/" + urllib.parse.quote("图书馆.json")
urllib.request.urlopen(urllib.request.Request(url, data=json.dumps(report).encode(), method="PUT"))
PY
timeout 60 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/chromium" --virtual-time-budget=10000 \
    --dump-dom "http://127.0.0.1:$port/status.html" >"$work/page.html" 2>"$work/chromium.log"
/usr/bin/python3 - "$work/page.html" >"$work/page.txt" <<'PY'
import html.parser, sys
class Rows(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.rows = []; self.cell = None; self.summary = None; self.inside = None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "tr": self.rows.append([a.get("class") or "", []])
        if tag == "td": self.cell = ""
        if a.get("id") == "summary": self.inside = "summary"; self.summary = ""
    def handle_endtag(self, tag):
        if tag == "td": self.rows[-1][1].append(self.cell); self.cell = None
        if tag == "p": self.inside = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
        if self.inside == "summary": self.summary += data
p = Rows(); p.feed(open(sys.argv[1], encoding="utf-8").read())
print("summary", p.summary)
for cls, cells in p.rows:
    if cells: print(cls or "ok", "|".join(cells))
PY
check "the status page shows the three PCs, the two silent ones in red" \
    'grep -q "^summary 3 台电脑，2 台有问题；已发布的版本：$v2" "$work/page.txt" && grep -q "^problem ！办公楼|" "$work/page.txt" && grep -q "^problem ！教学楼|" "$work/page.txt"'
check "the PC that reports now is well, with the published version" \
    'grep -q "^ok 图书馆||.*|1.3.3|$v2|时钟正常|自动响铃|08:00:00 上课|响 3，失败 0，跳过 0|08:45:00 下课$" "$work/page.txt"'
[ $fail -eq 0 ] || cat "$work/page.txt" "$work/chromium.log"
finish
