#!/usr/bin/python3
"""Saves per second of one service instance on PostgreSQL against two instances behind nginx on
the same database: CLIENTS concurrent clients (each its own user, as offices are) save one-line
invoices for DURATION seconds; the runs alternate one, two, one, two, so that both see the same
load of the machine. Every save carries its own request id, as the app's do. Prints min and median saves per second of both, the ratio of the medians,
and every save that failed (any failure is also a failed run).

    bench/instances.sh     (starts the throwaway PostgreSQL server and calls this)

INSTANCES_RUNS (default 3), INSTANCES_DURATION (default 5), INSTANCES_CLIENTS (default 16)."""

import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
import uuid

SERVICE = sys.argv[1]
SERVER_URL = os.environ["QUILLORA_TEST_POSTGRES_URL"]
PG_BIN = sys.argv[2]
RUNS = int(os.environ.get("INSTANCES_RUNS", "3"))
DURATION = float(os.environ.get("INSTANCES_DURATION", "5"))
CLIENTS = int(os.environ.get("INSTANCES_CLIENTS", "16"))
ROW = ("<row><id>0</id><nota><![CDATA[Consulenza]]></nota><idIva>1</idIva><desIva><![CDATA[22%]]></desIva>"
       "<imponibile>0</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
       "<quantita>1</quantita><sconto>0</sconto><importoUnitario>100</importoUnitario><idListino>-1</idListino>"
       "<desListino><![CDATA[]]></desListino></row>")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def post(port, path, form):
    body = urllib.parse.urlencode(form).encode()
    with urllib.request.urlopen(f"http://127.0.0.1:{port}{path}", body, timeout=30) as answer:
        return answer.read().decode()


def tag(xml, name):
    m = re.search(f"<{name}>(?:<!\\[CDATA\\[)?(.*?)(?:\\]\\]>)?</{name}>", xml)
    return m.group(1) if m else ""


def start_instance(work, database, index):
    data = os.path.join(work, f"data{index}")
    os.makedirs(data)
    p = subprocess.Popen([SERVICE, "--port", "0", "--data-dir", data, "--database", database],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = p.stdout.readline()
    m = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", line)
    if not m:
        raise SystemExit(f"the service did not start: {line}")
    return p, int(m.group(1))


def start_nginx(work, upstreams):
    port = free_port()
    servers = "".join(f"server 127.0.0.1:{p};\n" for p in upstreams)
    conf = os.path.join(work, "nginx.conf")
    with open(conf, "w") as f:
        f.write(f"""worker_processes auto;
pid {work}/nginx.pid;
error_log {work}/error.log warn;
events {{ worker_connections 1024; }}
http {{
 access_log off;
 client_body_temp_path {work}/body; proxy_temp_path {work}/proxy; fastcgi_temp_path {work}/fastcgi;
 uwsgi_temp_path {work}/uwsgi; scgi_temp_path {work}/scgi;
 upstream quillora {{
{servers} }}
 server {{ listen 127.0.0.1:{port}; location / {{ proxy_pass http://quillora; }} }}
}}
""")
    os.chmod(work, 0o755)
    p = subprocess.Popen(["nginx", "-p", work, "-c", conf, "-g", "daemon off;"], stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return p, port
        except OSError:
            time.sleep(0.05)
    raise SystemExit("nginx did not start")


users = 0


def run(port):
    """Saves per second of CLIENTS clients for DURATION seconds; the failures."""
    global users
    sessions = []
    for _ in range(CLIENTS):
        users += 1
        name = f"bench{users}"
        post(port, "/GestioneUtente.do", {"action": "UT66", "user": name, "password": "password-" + name,
                                          "nome": "Mario", "cognome": "Rossi", "idProfessione": "2",
                                          "email": name + "@example.com"})
        signed = post(port, "/GestioneUtente.do", {"action": "UT62", "user": name, "password": "password-" + name,
                                                   "device": "IOS 17.2", "appType": "smartphone"})
        token = tag(signed, "token")
        uid = tag(signed, "idUtente")
        contact = post(port, "/GestioneRubrica.do", {"action": "CO51", "token": token, "idUtenteInLavorazione": uid,
                                                     "tipoId": "1", "ragSociale": "Rossi S.r.l."})
        sessions.append((token, uid, tag(contact, "id")))
    saved = [0] * CLIENTS
    failures = []
    deadline = time.monotonic() + DURATION

    def client(i):
        token, uid, contact = sessions[i]
        while time.monotonic() < deadline:
            try:
                answer = post(port, "/GestioneDocumenti.do", {
                    "action": "FA11.1", "token": token, "idUtenteInLavorazione": uid, "tipodoc": "1",
                    "data": "10/02/2025", "destinatarioIdRubrica": contact, "item": ROW,
                    "idRichiesta": str(uuid.uuid4())})  # as the app sends every request
                if tag(answer, "return_cod") == "FA11.1":
                    saved[i] += 1
                else:
                    failures.append(tag(answer, "return_mes"))
            except OSError as e:
                failures.append(str(e))

    threads = [threading.Thread(target=client, args=(i,)) for i in range(CLIENTS)]
    start = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return sum(saved) / (time.monotonic() - start), failures


def main():
    work = tempfile.mkdtemp()
    name = "quillora_bench_instances"
    subprocess.run([os.path.join(PG_BIN, "createdb"), "--maintenance-db=" + SERVER_URL, name], check=True)
    database = SERVER_URL.rsplit("/", 1)[0] + "/" + name
    processes = []
    try:
        a, port_a = start_instance(work, database, 1)
        processes.append(a)
        b, port_b = start_instance(work, database, 2)
        processes.append(b)
        lb, port_lb = start_nginx(work, [port_a, port_b])
        processes.append(lb)
        results = {"one instance": [], "two behind nginx": []}
        failed = []
        for _ in range(RUNS):
            for label, port in (("one instance", port_a), ("two behind nginx", port_lb)):
                rate, failures = run(port)
                results[label].append(rate)
                failed += failures
        print(f"{CLIENTS} clients, {DURATION:g} s a run, {RUNS} runs each, saves per second")
        for label, rates in results.items():
            print(f"  {label:18s} min {min(rates):8.1f}  median {statistics.median(rates):8.1f}")
        ratio = statistics.median(results["two behind nginx"]) / statistics.median(results["one instance"])
        print(f"  two / one (medians): {ratio:.2f}")
        print(f"  failed saves: {len(failed)}")
        for f in failed[:10]:
            print("   ", f)
        return 1 if failed else 0
    finally:
        for p in processes:
            p.terminate()
            p.wait(10)
        subprocess.run([os.path.join(PG_BIN, "dropdb"), "--maintenance-db=" + SERVER_URL, "--force", name])


sys.exit(main())
