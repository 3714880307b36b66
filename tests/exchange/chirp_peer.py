#!/usr/bin/python3
"""CHIRP's own generic CSV driver (Debian package chirp), driven for the
exchange tests.

  chirp_peer.py read FILE    the memories CHIRP loads from FILE, as JSON
  chirp_peer.py write FILE   FILE as CHIRP saves the memories given as JSON
                             on standard input

Exit code 77 when CHIRP is not installed.
"""

import builtins
import json
import sys

try:
    from chirp import chirp_common
    from chirp.drivers import generic_csv
except ImportError as error:
    print("CHIRP is not installed (Debian package chirp): %s" % error, file=sys.stderr)
    sys.exit(77)


def _open(file, mode="r", *args, **kwargs):
    # Debian 12's CHIRP opens its CSV files in mode "rU", which Python 3.11
    # refuses; universal newlines are what mode "r" does anyway.
    return builtins.open(file, mode.replace("U", ""), *args, **kwargs)


generic_csv.open = _open


def read(path):
    radio = generic_csv.CSVRadio(path)
    memories = []
    for memory in radio.get_memories():
        if memory.empty:
            continue
        memories.append({
            "number": memory.number,
            "freq": memory.freq,
            "name": memory.name,
            "comment": memory.comment,
            "skip": memory.skip,
            "duplex": memory.duplex,
            "offset": memory.offset,
            "tmode": memory.tmode,
        })
    json.dump({"memories": memories, "errors": radio.errors}, sys.stdout, ensure_ascii=False)


def write(path):
    radio = generic_csv.CSVRadio(None)
    # A new CHIRP list starts with one memory of its own.
    radio.erase_memory(0)
    for number, wanted in enumerate(json.load(sys.stdin)):
        memory = chirp_common.Memory()
        memory.number = number
        for key, value in wanted.items():
            setattr(memory, key, value)
        radio.set_memory(memory)
    radio.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("read", "write"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    (read if sys.argv[1] == "read" else write)(sys.argv[2])
