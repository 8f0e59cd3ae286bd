#!/usr/bin/env python3
"""The far side of a serial line, and optionally of a program's own terminal, for benchmarks.

Usage: rig.py DIR [-- PROGRAM ARGS...]

Makes a pseudo-terminal pair for the line (its slave set raw) and writes the slave's path to
DIR/line. With a program, runs it on a second pseudo-terminal pair (80x25 unless this process
has a terminal) with COM1 set to the line, relays that terminal to and from this process's
standard input and output (a tmux pane), writes the program's process id to DIR/pid, and ends
when the program ends.

Commands come one a line on the FIFO DIR/cmd, answers one a line on the FIFO DIR/reply:

  source DATA FILE    writes the bytes of DATA to the line as fast as it takes them, then waits
                      until FILE holds at least as many bytes; answers "WRITTEN_NS WHOLE_NS"
  source DATA FILE TAKEN WHOLE [KEY...]
                      writes the bytes of DATA to the line as fast as it takes them; waits until
                      the program has read as many bytes and FILE holds at least TAKEN (or, with
                      TAKEN "settled", until it has then written nothing for SETTLE_MS, a wait
                      that is not counted in its time); then
                      (with a program) types the KEYs into its terminal, each a terminfo key
                      name such as kf10 or else the characters as they stand; then waits until
                      FILE holds at least WHOLE bytes; answers "WRITTEN_NS TAKEN_NS WHOLE_NS"
                      (all counted from just before the first write), "stalled COUNT" when the
                      line stops taking bytes, or "lost SIZE" when FILE stops growing short
  sink DATA           answers "armed", reads from the line until it has as many bytes as DATA,
                      then answers "FIRST_NS LAST_NS" (the arrival of the first byte and of the
                      last, on the monotonic clock) or "short COUNT" or "differs AT"
  keys COUNT FILE     (with a program) writes COUNT letters into the program's terminal one at a
                      time, each after a pause, and appends to FILE the microseconds from each
                      one's write until it arrives on the line; answers "ok" or "lost key N"
"""

import curses
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import threading
import time
import tty

# Give up on a stream that makes no progress for this long.
STALL_SECONDS = 30
# A program that has written nothing for this long has handled all it has read.
SETTLE_MS = 20
# The pauses between typed keys, in milliseconds, in turn: off the beat of any frame timer.
KEY_PAUSES_MS = (7, 11, 13, 17, 19)


def now_ns():
    return time.monotonic_ns()


def write_all(fd, data):
    view = memoryview(data)
    while view:
        view = view[os.write(fd, view):]


def drain(fd):
    """Reads and drops whatever waits on fd without blocking."""
    while select.select([fd], [], [], 0)[0]:
        try:
            if not os.read(fd, 65536):
                return
        except OSError:
            return


def bytes_moved(pid, what):
    """All that the process has read ("rchar") or written ("wchar") so far, on any descriptor."""
    with open(f"/proc/{pid}/io") as io:
        for entry in io:
            if entry.startswith(what + ":"):
                return int(entry.split()[1])
    return 0


def settled(pid):
    """Waits until the process has written nothing for SETTLE_MS; when it wrote last."""
    written, at = bytes_moved(pid, "wchar"), now_ns()
    while now_ns() - at < SETTLE_MS * 1000000:
        time.sleep(0.0002)
        newer = bytes_moved(pid, "wchar")
        if newer != written:
            written, at = newer, now_ns()
    return at


def file_size(path):
    try:
        return os.stat(path).st_size
    except FileNotFoundError:
        return 0


class Line:
    def __init__(self):
        self.master, self.slave = os.openpty()
        # Every program under test finds the same raw line, whatever it sets itself.
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)

    def source(self, data_path, capture_path, taken, whole, keys, program):
        with open(data_path, "rb") as f:
            data = f.read()
        whole = whole or len(data)
        view = memoryview(data)
        os.set_blocking(self.master, False)
        # A program that holds bytes before it writes them has read the whole stream once it
        # has read as much more as the stream (it takes no keys meanwhile), and one that shows
        # each byte has handled it once it has written as much more to its terminal.
        settles = taken == "settled"
        taken = 0 if settles else int(taken)
        read_before = bytes_moved(program.pid, "rchar") if program else 0
        start = now_ns()
        while view:
            readable, writable, _ = select.select([self.master], [self.master], [], STALL_SECONDS)
            if not readable and not writable:
                return f"stalled {len(data) - len(view)}"
            if readable:
                drain(self.master)
            if writable:
                try:
                    view = view[os.write(self.master, view[:65536]):]
                except BlockingIOError:
                    pass
        written = now_ns()
        os.set_blocking(self.master, True)
        size, grew_at = file_size(capture_path), time.monotonic()
        for goal in (taken, whole):
            while size < goal or (
                goal == taken and program and bytes_moved(program.pid, "rchar") - read_before < len(data)
            ):
                time.sleep(0.0002)
                newer = file_size(capture_path)
                if newer != size:
                    size, grew_at = newer, time.monotonic()
                elif time.monotonic() - grew_at > STALL_SECONDS:
                    return f"lost {size}"
            if goal == taken:
                taken_at = now_ns()
                if settles:
                    taken_at = settled(program.pid)
                keys_at = now_ns()
                if keys and program:
                    program.type(keys)
                grew_at = time.monotonic()
        # The wait for the writes to settle is no part of the program's time.
        whole_at = now_ns() - (keys_at - taken_at)
        return written - start, taken_at - start, whole_at - start

    def sink(self, data_path, answer):
        with open(data_path, "rb") as f:
            expected = f.read()
        received = bytearray()
        first = last = 0
        answer("armed")
        while len(received) < len(expected):
            if not select.select([self.master], [], [], STALL_SECONDS)[0]:
                return f"short {len(received)}"
            chunk = os.read(self.master, 65536)
            last = now_ns()
            if not received:
                first = last
            received += chunk
        if bytes(received) != expected:
            pairs = enumerate(zip(received, expected))
            at = next((i for i, (a, b) in pairs if a != b), len(expected))
            return f"differs {at}"
        return f"{first} {last}"


class Program:
    """A program on its own pseudo-terminal, relayed to and from this process's terminal."""

    def __init__(self, argv, line_path):
        size = struct.pack("HHHH", 25, 80, 0, 0)
        if os.isatty(0):
            size = fcntl.ioctl(0, termios.TIOCGWINSZ, size)
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, size)
            os.environ["COM1"] = line_path
            try:
                os.execvp(argv[0], argv)
            except OSError as error:
                print(f"rig.py: cannot run {argv[0]}: {error}", file=sys.stderr)
            os._exit(127)

    def type(self, data):
        write_all(self.master, data)

    def relay(self):
        """Copies keys in and the screen out until the program closes its terminal."""
        inputs = [0, self.master]
        if os.isatty(0):
            tty.setraw(0)
        while True:
            readable = select.select(inputs, [], [])[0]
            if 0 in readable:
                keys = os.read(0, 65536)
                if keys:
                    self.type(keys)
                else:
                    inputs.remove(0)
            if self.master in readable:
                try:
                    out = os.read(self.master, 65536)
                except OSError:
                    return
                if not out:
                    return
                write_all(1, out)

    def time_keys(self, line, count, path):
        """Types letters one at a time and appends each one's way to the line, in microseconds."""
        drain(line.master)
        letters = b"abcdefghijklmnopqrstuvwxyz"
        with open(path, "a") as out:
            for i in range(count):
                time.sleep(KEY_PAUSES_MS[i % len(KEY_PAUSES_MS)] / 1000)
                key = letters[i % len(letters)]
                start = now_ns()
                self.type(bytes([key]))
                while True:
                    if not select.select([line.master], [], [], STALL_SECONDS)[0]:
                        return f"lost key {i}"
                    if key in os.read(line.master, 65536):
                        break
                out.write(f"{(now_ns() - start) / 1000:.1f}\n")
        return "ok"


def key_bytes(names):
    """The bytes that the keys named send: terminfo key names in this terminal, else as written."""
    keys = b""
    for name in names:
        sequence = None
        if name.startswith("k"):
            try:
                curses.setupterm()
                sequence = curses.tigetstr(name)
            except curses.error:
                sequence = None
        keys += sequence if sequence else name.encode()
    return keys


# Held while a command is answered: a program that ends on a typed key still gets its answer.
answering = threading.Lock()


def serve(directory, line, program):
    with open(os.path.join(directory, "cmd")) as commands, open(
        os.path.join(directory, "reply"), "w"
    ) as replies:

        def answer(text):
            replies.write(text + "\n")
            replies.flush()

        def answer_request(words, request):
            if words[0] == "source" and len(words) == 3:
                times = line.source(words[1], words[2], "0", 0, b"", program)
                answer(times if isinstance(times, str) else f"{times[0]} {times[2]}")
            elif words[0] == "source" and len(words) >= 5:
                keys = key_bytes(words[5:])
                times = line.source(words[1], words[2], words[3], int(words[4]), keys, program)
                answer(times if isinstance(times, str) else " ".join(map(str, times)))
            elif words[0] == "sink" and len(words) == 2:
                answer(line.sink(words[1], answer))
            elif words[0] == "keys" and len(words) == 3 and program:
                answer(program.time_keys(line, int(words[1]), words[2]))
            else:
                answer("unknown command: " + request.strip())

        for request in commands:
            words = request.split()
            if not words:
                continue
            with answering:
                answer_request(words, request)


def main():
    if len(sys.argv) < 2 or (len(sys.argv) > 2 and sys.argv[2] != "--"):
        sys.exit(__doc__)
    directory = sys.argv[1]
    argv = sys.argv[3:]
    line = Line()
    for name in ("cmd", "reply"):
        os.mkfifo(os.path.join(directory, name))
    program = Program(argv, line.path) if argv else None
    if program:
        with open(os.path.join(directory, "pid"), "w") as f:
            f.write(f"{program.pid}\n")
    with open(os.path.join(directory, "line.new"), "w") as f:
        f.write(line.path + "\n")
    os.rename(os.path.join(directory, "line.new"), os.path.join(directory, "line"))
    if not program:
        serve(directory, line, None)
        return
    # The relay has a process of its own, so that copying the screen never holds up a timing.
    relay = os.fork()
    if relay == 0:
        program.relay()
        os._exit(0)
    threading.Thread(target=serve, args=(directory, line, program), daemon=True).start()
    os.waitpid(relay, 0)
    os.waitpid(program.pid, 0)
    with answering:
        pass


if __name__ == "__main__":
    main()
