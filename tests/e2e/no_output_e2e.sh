#!/usr/bin/env bash
# A sound server without an output device (no card, HDMI unplugged, speakers not yet there): a
# PulseAudio server with no sink. The start-up tune is left out and each bell's second says in
# one Chinese line that the output is missing, naming the bell, with no decoder blamed and no
# English text; once an output appears (a sink loaded and made the default) the next bell rings
# on its second, without a restart.
# Usage: no_output_e2e.sh PROGRAM_FOLDER
set -u
built=$1
source "$(dirname "$0")/lib.sh"

start_pulse none
program_folder "$work/app"
cp "$built/sys.mp3" "$work/app/Music/bell.mp3"
tone "$work/app/Music/bell.wav" 1 440
printf '时,分,秒,事件,声音文件,周一,周二,周三,周四,周五,周六,周日\n%s\n%s\n' \
    '8,0,0,上课,Music/bell.mp3,1,1,1,1,1,0,0' '8,0,10,下课,Music/bell.wav,1,1,1,1,1,0,0' \
    >"$work/day.csv"
"$built/tollvane-table" import "$work/app/Data/temp.dat" "$work/day.csv" >/dev/null 2>&1
printf '[Set]\nAuto_Play=1\n' >"$work/app/config.ini"
start_x
start_app "$work/app" TOLLVANE_NOW=2026-12-07T07:59:48 TOLLVANE_AUDIO_SINK=
check "the bell says the output is missing and names itself" \
    'waitfor " output-missing 08:00:00 上课 .*/bell.mp3 没有可用的声音输出设备" 25'
check "the start-up said so too, once, and switched ringing on" \
    '[ "$(count " audio-output-missing$")" -eq 1 ] && [ "$(count " ringing on start-up$")" -eq 1 ]'
check "no error line: no decoder blamed, no English, no source place" \
    '[ "$(count " error ")" -eq 0 ] && [ "$(count "Unknown|缺少 GStreamer|\.c\(|\.cpp")" -eq 0 ]'
add_sink
check "after an output appears the next bell rings on its second" \
    'waitfor " ring 08:00:10 下课 .*/bell.wav [+-][0-9.]* dB$" 20 && grep " ring 08:00:10 " "$log" | grep -q "T08:00:10\."'
check "and the output's return is logged" 'waitfor " audio-output-back$" 5'
finish
