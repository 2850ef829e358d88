#!/usr/bin/env python3
"""Turns the DWARF line table of a mingw-w64 executable into an address-to-line table and
stores it in the executable itself, as the section .mnlines. The fault trap reads it from
the running image: the system's debug-help library cannot read mingw's DWARF.

Usage: line_table.py OBJDUMP OBJCOPY EXE

The section holds, all little-endian 32-bit words:
  "MNLT", entry count, file count,
  entries sorted by address: (offset from the image base, line or 0 for "no line", file),
  then the file names, each ending in a NUL.
Lines of files under /usr (the compiler's and the system's headers) are kept as they are.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

ROW = re.compile(r"^(\S+)\s+(\d+|-)\s+(0x[0-9a-fA-F]+)")
SECTION = ".mnlines"


def image_base(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    match = re.search(r"^ImageBase\s+([0-9a-fA-F]+)", out, re.M)
    if not match:
        raise SystemExit(f"{exe}: no ImageBase")
    return int(match.group(1), 16)


def end_of_image(objdump, exe):
    """The first page-aligned address after the last section."""
    out = subprocess.run([objdump, "-h", exe], check=True, capture_output=True, text=True).stdout
    end = 0
    for match in re.finditer(r"^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)", out, re.M):
        name, size, vma = match.group(1), int(match.group(2), 16), int(match.group(3), 16)
        if name != SECTION:
            end = max(end, vma + size)
    return (end + 0xFFF) & ~0xFFF


def rows(objdump, exe):
    """(address, line, file name) for every row of the decoded line table."""
    out = subprocess.run([objdump, "--dwarf=decodedline", exe], check=True, capture_output=True,
                         text=True, errors="replace").stdout
    for text in out.splitlines():
        match = ROW.match(text)
        if not match:
            continue
        name, line, address = match.groups()
        yield int(address, 16), 0 if line == "-" else int(line), os.path.basename(name)


def main():
    objdump, objcopy, exe = sys.argv[1:4]
    base = image_base(objdump, exe)
    at = {}  # address -> (line, file): the last row at an address is the statement there
    for address, line, name in rows(objdump, exe):
        if address >= base:
            at[address - base] = (line, name)
    files = sorted({name for _, name in at.values()})
    index = {name: i for i, name in enumerate(files)}
    body = bytearray(b"MNLT" + struct.pack("<II", len(at), len(files)))
    for offset in sorted(at):
        line, name = at[offset]
        body += struct.pack("<III", offset, line, index[name])
    for name in files:
        body += name.encode("utf-8") + b"\0"
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "lines.bin")
        with open(table, "wb") as f:
            f.write(body)
        subprocess.run([objcopy, "--remove-section", SECTION, exe], check=True)
        subprocess.run([objcopy, "--add-section", f"{SECTION}={table}", "--set-section-flags",
                        f"{SECTION}=contents,alloc,load,readonly,data", "--change-section-address",
                        f"{SECTION}={end_of_image(objdump, exe):#x}", exe], check=True)


if __name__ == "__main__":
    main()
