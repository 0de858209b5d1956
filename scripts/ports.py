#!/usr/bin/env python3
"""Loopback ports for the throwaway servers of the tests and the demo (scripts/dbserver.sh,
scripts/galera.sh, the tests' mail and GTIN servers).

Ports are taken at random from below the kernel's ephemeral range (net.ipv4.ip_local_port_range, read
here, never assumed), from 10000 up: the kernel hands out the ports of that range to every outgoing
connection of the machine, the cluster nodes' own among them, so a port picked there and bound a few
seconds later may already be the local end of someone's connection. Below the range only a server that
binds its port on purpose takes one. Ports the administrator reserved (net.ipv4.ip_local_reserved_ports)
are left alone. Each port is checked free by binding it; a server may still lose it to another process
before it binds it itself, so the scripts look for that in the server's log (bind_failed) and start it
again on new ports.

    ports.py pick N [AVOID...]     N different free ports, on one line
    ports.py usable PORT           exit 0 when PORT is outside the ephemeral range and free to listen on
                                   (SO_REUSEADDR, as the servers bind it: a server started again in its
                                   folder keeps its port through its old connections' TIME_WAIT)
    ports.py bind-failed LOG [OFFSET]
                                   exit 0 when the log, from byte OFFSET on, says that a server could not
                                   listen because its address was taken

ARDENO_PORTS_FORCED (for proving the retry): a comma-separated list whose item i, when not empty, is
handed out unchecked as the i-th port of a pick. The scripts use it for their first pick only.
"""

import errno
import os
import random
import socket
import sys

FIRST = 10000  # well clear of the well-known and the usual fixed service ports
ATTEMPTS = 5  # starts of a server, each on new ports, before the scripts give up

# What a server writes when it cannot listen on its port: mariadbd's own socket, Galera's group and IST
# listeners ("Failed to listen: bind: Address already in use"), socat's of the state transfer.
BIND_FAILURES = (b"Address already in use", b"Bind on TCP/IP port", b"Failed to listen")


def _read(path, default):
    try:
        with open(path, encoding="ascii") as f:
            return f.read()
    except OSError:
        return default


def ephemeral_range():
    low, high = _read("/proc/sys/net/ipv4/ip_local_port_range", "32768 60999").split()
    return int(low), int(high)


def reserved_ports():
    ports = set()
    for item in _read("/proc/sys/net/ipv4/ip_local_reserved_ports", "").strip().split(","):
        if "-" in item:
            a, b = item.split("-")
            ports.update(range(int(a), int(b) + 1))
        elif item:
            ports.add(int(item))
    return ports


def pool():
    """The ports a throwaway server may take: below the ephemeral range, or also above it on a machine
    whose range starts too low to leave room below."""
    low, high = ephemeral_range()
    below = range(FIRST, max(FIRST, low))
    above = range(max(FIRST, high + 1), 65536)
    ports = list(below) if len(below) >= 1000 else list(below) + list(above)
    reserved = reserved_ports()
    ports = [p for p in ports if p not in reserved]
    if not ports:
        sys.exit("ports.py: no port outside the ephemeral range %d-%d is left for the test servers" % (low, high))
    return ports


def bound(port, reuse=False):
    """A socket bound to 127.0.0.1:port, or None when the port is taken."""
    s = socket.socket()
    if reuse:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        s.close()
        return None
    return s


def _forced():
    return [int(x) if x.strip() else None for x in os.environ.get("ARDENO_PORTS_FORCED", "").split(",")]


def pick(count, avoid=()):
    """`count` different ports outside the ephemeral range, each free when checked (all of them held
    until every one is chosen, so that none repeats), none of `avoid`."""
    forced = _forced()
    candidates = pool()
    random.shuffle(candidates)
    taken = set(avoid) | {p for p in forced if p}
    held, out = [], []
    try:
        for i in range(count):
            if i < len(forced) and forced[i]:
                out.append(forced[i])
                continue
            while True:
                if not candidates:
                    sys.exit("ports.py: no free port left outside the ephemeral range")
                port = candidates.pop()
                if port in taken:
                    continue
                s = bound(port)
                if s:
                    held.append(s)
                    out.append(port)
                    taken.add(port)
                    break
    finally:
        for s in held:
            s.close()
    return out


def listen_on_free_port(start, attempts=ATTEMPTS):
    """For a server of the tests written in Python: calls start(port) with a new port until it does not
    fail for a taken address (another process may take the port between the pick and the server's own
    bind). Returns what start returned, and the port."""
    used = []
    for attempt in range(attempts):
        port = pick(1, used)[0]
        used.append(port)
        os.environ.pop("ARDENO_PORTS_FORCED", None)  # the first pick only
        try:
            return start(port), port
        except OSError as e:
            if e.errno != errno.EADDRINUSE or attempt == attempts - 1:
                raise


def usable(port):
    low, high = ephemeral_range()
    if low <= port <= high or port < FIRST:
        return False
    s = bound(port, reuse=True)
    if s:
        s.close()
    return s is not None


def bind_failed(log, offset=0):
    try:
        with open(log, "rb") as f:
            f.seek(offset)
            text = f.read()
    except OSError:
        return False
    return any(failure in text for failure in BIND_FAILURES)


def main(argv):
    if len(argv) >= 2 and argv[0] == "pick":
        print(" ".join(str(p) for p in pick(int(argv[1]), {int(a) for a in argv[2:]})))
        return 0
    if len(argv) == 2 and argv[0] == "usable":
        return 0 if usable(int(argv[1])) else 1
    if len(argv) in (2, 3) and argv[0] == "bind-failed":
        return 0 if bind_failed(argv[1], int(argv[2]) if len(argv) == 3 else 0) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
