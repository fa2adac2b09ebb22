/*
 * Returns status.html, a self-contained page held in one raw string. Its script repeats in the
 * browser what status::listedNames and status::rows do in the program, so a change to a problem
 * rule or a column belongs in both. load() reads the manifest's version, lists status/, fetches
 * every listed report in parallel, drops unusable ones, sorts by name and rebuilds the table. It
 * then runs again every 60000 ms.
 */
#include "sync/StatusPage.h"

namespace status {

// In the script, each fetch uses cache "no-store" so every minute reads fresh files. listed()
// first tries a JSON array (keeping entries whose type is "file"), then falls back to the HTML
// links with query and fragment cut off, a leading "./" removed and percent-encoding decoded. A
// bad encoding becomes "" and is filtered out. Names are deduplicated and capped at MAX_REPORTS,
// the same 1000 as HttpBundleSource::kMaxReports. A report with no name, or an "at" that
// Date.parse cannot read, becomes null and is dropped.
QByteArray page() {
    // The rules are those of status::rows(): the same columns, texts and problems.
    static const char text[] = R"html(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>全校打铃电脑</title>
<style>
body { font-family: sans-serif; margin: 1em; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 2px 6px; font-size: 14px; text-align: left; }
td { white-space: nowrap; }
td:nth-child(2) { white-space: normal; min-width: 14em; }
th { background: #e8eef8; }
tr.problem td { color: #c00000; }
#summary.problem { color: #c00000; }
</style>
</head>
<body>
<h1>全校打铃电脑</h1>
<p id="summary">正在读取……</p>
<table id="pcs">
<thead><tr><th>电脑</th><th>问题</th><th>上次报告</th><th>程序</th><th>时间表版本</th><th>时钟</th><th>响铃</th><th>上次铃声</th><th>今天</th><th>下次铃声</th></tr></thead>
<tbody></tbody>
</table>
<script>
"use strict";
const SILENT_SECONDS = 180;
const MAX_REPORTS = 1000;
const two = (n) => String(n).padStart(2, "0");
const stamp = (d) => two(d.getMonth() + 1) + "-" + two(d.getDate()) + " " + two(d.getHours()) +
    ":" + two(d.getMinutes()) + ":" + two(d.getSeconds());
function ago(s) {
    if (s < 60) return Math.max(s, 0) + " 秒前";
    if (s < 3600) return Math.floor(s / 60) + " 分钟前";
    if (s < 86400) return Math.floor(s / 3600) + " 小时前";
    return Math.floor(s / 86400) + " 天前";
}
const plain = (n) => n.endsWith(".json") && !n.startsWith(".") && !n.includes("/") && !n.includes("\\");
async function listed() {
    const r = await fetch("status/", { cache: "no-store" });
    if (!r.ok) throw new Error("status/：HTTP " + r.status + "（网页服务器要能列出 status/ 文件夹）");
    const text = await r.text();
    let names;
    try {
        const list = JSON.parse(text);
        if (Array.isArray(list)) names = list.filter((e) => e && e.type === "file").map((e) => String(e.name));
    } catch (e) { /* an HTML listing */ }
    if (!names) {
        const doc = new DOMParser().parseFromString(text, "text/html");
        names = [...doc.querySelectorAll("a[href]")].map((a) => {
            try { return decodeURIComponent(a.getAttribute("href").split(/[?#]/)[0].replace(/^\.\//, "")); }
            catch (e) { return ""; }
        });
    }
    return [...new Set(names.filter(plain))].slice(0, MAX_REPORTS);
}
async function report(name) {
    try {
        const r = await fetch("status/" + encodeURIComponent(name), { cache: "no-store" });
        const o = r.ok ? await r.json() : null;
        return o && typeof o.name === "string" && o.name && !isNaN(Date.parse(o.at)) ? o : null;
    } catch (e) { return null; }
}
function row(r, now, published) {
    const age = Math.floor((now - Date.parse(r.at)) / 1000);
    const silent = age > SILENT_SECONDS;
    const behind = published !== "" && (r.bundle || "") !== published;
    const synced = r.clockSynced !== false, rang = r.lastBellRang !== false;
    const failed = Number(r.failed) || 0;
    const problems = [];
    if (silent) problems.push(ago(age).slice(0, -1) + "没有报告");
    if (behind) problems.push("时间表不是最新版本");
    if (!synced) problems.push("时钟未同步");
    const schoolDay = r.schoolDay !== false;
    if (!r.ringing && schoolDay) problems.push("自动响铃未开启");
    if (failed > 0) problems.push("今天 " + failed + " 次响铃失败");
    if (r.syncFailure) problems.push("同步失败：" + r.syncFailure);
    const cells = [
        (silent ? "！" : "") + r.name,
        problems.join("，"),
        stamp(new Date(r.at)) + "（" + ago(age) + "）",
        r.program || "",
        (r.bundle || "（自己的时间表）") + (behind ? "（落后）" : ""),
        synced ? "时钟正常" : "时钟未同步",
        r.ringing ? "自动响铃" : schoolDay ? "不响铃" : "不响铃（今天不上课）",
        r.lastBell ? r.lastBell + (rang ? "" : "（失败）") : "无",
        "响 " + (Number(r.rung) || 0) + "，失败 " + failed + "，跳过 " + (Number(r.skipped) || 0),
        r.nextBell || "无",
    ];
    return { cells, problems };
}
async function load() {
    const summary = document.getElementById("summary");
    const body = document.querySelector("#pcs tbody");
    try {
        let published = "";
        try {
            const m = await fetch("manifest.json", { cache: "no-store" });
            if (m.ok) published = String((await m.json()).version || "");
        } catch (e) { /* nothing published yet */ }
        const reports = (await Promise.all((await listed()).map(report))).filter((r) => r);
        reports.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
        const now = Date.now();
        let troubled = 0;
        body.replaceChildren(...reports.map((r) => {
            const { cells, problems } = row(r, now, published);
            const tr = document.createElement("tr");
            if (problems.length) { tr.className = "problem"; ++troubled; }
            for (const c of cells) {
                const td = document.createElement("td");
                td.textContent = c;
                tr.appendChild(td);
            }
            return tr;
        }));
        summary.textContent = reports.length + " 台电脑，" + troubled + " 台有问题；已发布的版本：" +
            (published || "（还没有）") + "；读取于 " + stamp(new Date(now)).slice(6) + "，每分钟刷新";
        summary.className = troubled ? "problem" : "";
    } catch (e) {
        summary.textContent = "读取失败：" + e.message;
        summary.className = "problem";
    }
}
load();
setInterval(load, 60000);
</script>
</body>
</html>
)html";
    // The QByteArray constructor reads up to the first NUL, which here is the literal's own
    // terminator, so the whole page is returned.
    return QByteArray(text);
}

}  // namespace status
