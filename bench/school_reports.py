#!/usr/bin/env python3
"""What following, reporting and publishing cost a school, against a real nginx on 127.0.0.1
with a WebDAV status/ folder (as the README sets it up):
  - a publish of a school's bundle (5 tables of 40 rows, 10 sounds of 300 KB) by the table tool,
    first and after one table changed: time and bytes written;
  - one real follower (the program under Xvfb, fake audio): the bytes and time of its rounds
    (GET of the manifest) and of its reports (PUT), from nginx's access log;
  - 200 simulated followers putting that report once a minute each, at random moments, for one
    minute: latency and nginx's processor time;
  - nginx's ceiling: reports put back to back by 8 connections for 10 s, in reports per second
    and the followers that makes at a 1-minute interval;
  - reading the 全校 table as status.html does: the listing and 200 reports.
Usage: bench/school_reports.py [build folder]   (default build-rel)"""
import concurrent.futures, http.client, json, os, random, shutil, socket, statistics, subprocess
import sys, tempfile, threading, time, urllib.parse

build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build-rel")
tool = os.path.join(build, "Tollvane", "tollvane-table")
work = tempfile.mkdtemp()
procs = []


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def start_nginx(root):
    port = free_port()
    conf = os.path.join(work, "nginx.conf")
    with open(conf, "w") as f:
        f.write(f"""worker_processes 1;
pid {work}/nginx.pid;
error_log {work}/error.log;
events {{ worker_connections 4096; }}
http {{
    log_format bench '$request_method $uri $status $request_length $bytes_sent $request_time';
    access_log {work}/access.log bench;
    client_body_temp_path {work}/body;
    types {{ text/html html; application/json json; }}
    server {{
        listen 127.0.0.1:{port};
        root {root};
        location /status/ {{
            dav_methods PUT;
            create_full_put_path on;
            autoindex on;
            autoindex_format json;
        }}
    }}
}}
""")
    p = subprocess.Popen(["nginx", "-c", conf, "-p", work, "-g", "daemon off; user root;"],
                         stderr=subprocess.DEVNULL)
    procs.append(p)
    for _ in range(50):
        try:
            socket.create_connection(("127.0.0.1", port), 1).close()
            return port, p
        except OSError:
            time.sleep(0.1)
    sys.exit("nginx did not start")


def cpu_seconds(pid):
    """Processor time of nginx's master and worker processes."""
    total = 0
    for task in [pid] + [int(c) for c in open(f"/proc/{pid}/task/{pid}/children").read().split()]:
        fields = open(f"/proc/{task}/stat").read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    return total / os.sysconf("SC_CLK_TCK")


def du(path):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(path) for f in fs)


def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p))]


try:
    # The school's folder and its publication.
    school = os.path.join(work, "school")
    os.makedirs(os.path.join(school, "Music"))
    os.makedirs(os.path.join(school, "随机音乐"))
    subprocess.run([tool, "init", os.path.join(school, "Data")], check=True, capture_output=True)
    for i in range(10):
        with open(os.path.join(school, "Music", f"bell{i}.wav"), "wb") as f:
            f.write(os.urandom(300 * 1024))
    for table in ["temp.dat", "xiaqing.dat", "xiayu.dat", "dongqing.dat", "dongyu.dat"]:
        with open(os.path.join(work, "rows.csv"), "w") as f:
            f.write("时,分,秒,事件,声音文件,周一,周二,周三,周四,周五,周六,周日\n")
            for r in range(40):
                f.write(f"{7 + r // 4},{(r % 4) * 15},0,第{r}节,Music/bell{r % 10}.wav,1,1,1,1,1,0,0\n")
        subprocess.run([tool, "import", os.path.join(school, "Data", table),
                        os.path.join(work, "rows.csv")], check=True, capture_output=True)
    www = os.path.join(work, "www")
    for what in ["first", "one table changed"]:
        if what != "first":
            subprocess.run([tool, "import", os.path.join(school, "Data", "temp.dat"),
                            os.path.join(work, "rows.csv")], check=True, capture_output=True)
        before = du(www) if os.path.isdir(www) else 0
        t0 = time.perf_counter()
        subprocess.run([tool, "publish", school, www], check=True, capture_output=True)
        took = (time.perf_counter() - t0) * 1000
        manifest = json.load(open(os.path.join(www, "manifest.json")))
        version_bytes = du(os.path.join(www, manifest["version"]))
        print(f"publish ({what}): {took:.0f} ms, {version_bytes / 1024:.0f} KB written "
              f"(manifest {os.path.getsize(os.path.join(www, 'manifest.json'))} bytes, "
              f"status.html {os.path.getsize(os.path.join(www, 'status.html'))} bytes)")

    port, nginx = start_nginx(www)

    # One real follower: its rounds and reports as nginx saw them.
    pc = os.path.join(work, "pc")
    shutil.copytree(os.path.join(build, "Tollvane"), pc)
    for gone in ["Data", "Logs", "Cache"]:
        shutil.rmtree(os.path.join(pc, gone), ignore_errors=True)
    subprocess.run([tool, "init", os.path.join(pc, "Data")], check=True, capture_output=True)
    with open(os.path.join(pc, "config.ini"), "w") as f:
        f.write(f"[Set]\nAuto_Play=1\n[Sync]\nSource=http://127.0.0.1:{port}/\nInterval=1\nName=教学楼\n")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    procs.append(xvfb)
    display = xvfb.stdout.readline().decode().strip()
    env = dict(os.environ, DISPLAY=":" + display, DBUS_SESSION_BUS_ADDRESS="disabled:",
               TOLLVANE_AUDIO_SINK="fakesink", XDG_RUNTIME_DIR=work)
    app = subprocess.Popen([os.path.join(pc, "tollvane")], env=env, stderr=subprocess.DEVNULL)
    procs.append(app)
    print("one follower for 130 s (the first sync, then rounds and reports at 1 minute)...", flush=True)
    time.sleep(130)
    app.terminate()
    app.wait()
    lines = [l.split() for l in open(os.path.join(work, "access.log"))]
    for method, uri, label in [("GET", "/manifest.json", "round (manifest, no change)"),
                               ("PUT", "/status/", "report (PUT)")]:
        hits = [l for l in lines if l[0] == method and urllib.parse.unquote(l[1]).startswith(uri)]
        if method == "GET":
            hits = hits[1:]  # the first round also fetched the bundle
        if hits:
            print(f"{label}: {len(hits)} seen, request {statistics.median(int(h[3]) for h in hits):.0f} "
                  f"bytes, answer {statistics.median(int(h[4]) for h in hits):.0f} bytes, "
                  f"server time {statistics.median(float(h[5]) for h in hits) * 1000:.1f} ms")
    files = [l for l in lines if l[0] == "GET" and ("/files/" in l[1] or "/tables/" in l[1])]
    print(f"first sync: {len(files) + 1} GETs, {sum(int(l[4]) for l in files) / 1024:.0f} KB")
    report = open(os.path.join(www, "status", "教学楼.json"), "rb").read()
    print(f"a report: {len(report)} bytes of JSON")

    # 200 followers, each putting its report once a minute at its own moment.
    def put(conn, name, body):
        t0 = time.perf_counter()
        conn.request("PUT", "/status/" + urllib.parse.quote(name + ".json"), body,
                     {"Content-Type": "application/json"})
        r = conn.getresponse()
        r.read()
        if r.status not in (201, 204):
            raise RuntimeError(f"PUT {r.status}")
        return (time.perf_counter() - t0) * 1000

    followers = 200
    bodies = [report.replace("教学楼".encode(), f"PC{i:03d}".encode()) for i in range(followers)]
    offsets = sorted((random.uniform(0, 60), i) for i in range(followers))
    latencies = []
    cpu0, t_start = cpu_seconds(nginx.pid), time.perf_counter()

    def follower(offset, i):
        time.sleep(max(0, offset - (time.perf_counter() - t_start)))
        conn = http.client.HTTPConnection("127.0.0.1", port)  # a PC's own connection
        latencies.append(put(conn, f"PC{i:03d}", bodies[i]))
        conn.close()

    with concurrent.futures.ThreadPoolExecutor(max_workers=64) as pool:
        list(pool.map(lambda o: follower(*o), offsets))
    cpu = cpu_seconds(nginx.pid) - cpu0
    print(f"{followers} followers, 1 minute: {len(latencies)} reports, latency median "
          f"{statistics.median(latencies):.2f} ms, p99 {pct(latencies, 0.99):.2f} ms, worst "
          f"{max(latencies):.2f} ms; nginx processor time {cpu:.2f} s in 60 s "
          f"({cpu / 60 * 100:.2f} % of one core)")

    # nginx's ceiling: reports back to back on 8 kept-open connections for 10 s.
    done = []
    stop = time.perf_counter() + 10
    cpu0 = cpu_seconds(nginx.pid)

    def hammer(k):
        conn = http.client.HTTPConnection("127.0.0.1", port)
        n = 0
        while time.perf_counter() < stop:
            put(conn, f"PC{(k * 7919 + n) % followers:03d}", bodies[n % followers])
            n += 1
        done.append(n)

    threads = [threading.Thread(target=hammer, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    rate = sum(done) / 10
    cpu = cpu_seconds(nginx.pid) - cpu0
    print(f"ceiling: {rate:.0f} reports/s with nginx at {cpu / 10 * 100:.0f} % of one core (the "
          f"client shares the 2 cores) = {rate * 60:.0f} followers at a 1-minute interval")

    # Reading the 全校 table as the page does.
    t0 = time.perf_counter()
    conn = http.client.HTTPConnection("127.0.0.1", port)
    conn.request("GET", "/status/")
    listing = conn.getresponse().read()
    names = [e["name"] for e in json.loads(listing) if e["type"] == "file"]
    got = 0
    for n in names:
        conn.request("GET", "/status/" + urllib.parse.quote(n))
        got += len(conn.getresponse().read())
    print(f"the page's reading of {len(names)} reports: {(time.perf_counter() - t0) * 1000:.0f} ms "
          f"one after another, {(len(listing) + got) / 1024:.0f} KB")
finally:
    for p in procs:
        p.terminate()
    for p in procs:
        p.wait()
    shutil.rmtree(work, ignore_errors=True)
