#!/usr/bin/env python3
"""Records what a program writes when run with TERM=vt220 in an 80x24 pseudo-terminal.

    record.py OUTPUT KEYS -- COMMAND...

KEYS is a Python string literal of what is typed once the program is quiet; each "|" in it
waits for the program to go quiet again. The program is ended when the last keys are answered.
"""
import ast
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time


def read_until_quiet(fd, quiet=0.6, limit=10.0):
    data = b""
    start = time.monotonic()
    while time.monotonic() - start < limit:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def main():
    split = sys.argv.index("--")
    output, keys = sys.argv[1], ast.literal_eval(sys.argv[2])
    command = sys.argv[split + 1:]
    fd, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    pid = os.fork()
    if pid == 0:
        os.close(fd)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for target in (0, 1, 2):
            os.dup2(slave, target)
        os.environ.update(TERM="vt220", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.environ.pop("COLUMNS", None)
        os.environ.pop("LINES", None)
        os.execvp(command[0], command)
    os.close(slave)
    data = read_until_quiet(fd)
    for part in keys.split("|"):
        if part:
            os.write(fd, part.encode())
            data += read_until_quiet(fd)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    with open(output, "wb") as f:
        f.write(data)


main()
