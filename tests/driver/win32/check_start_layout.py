#!/usr/bin/env python3
"""The linker script's sections hold what it names: for each of them (.cold and .coldr of
toolkit/win32/start_layout.ld), every line of the script picks at least one section of its objects that
has bytes, and the executable's section of that name is as large as all the picked ones together, give
or take the gaps their alignments may leave (the rest of the program would otherwise be in it). The script
picks by archive, object and section names, and a name that no longer matches (a renamed source file,
another compiler that puts each function in a section of its own) moves nothing and breaks no build:
this check then fails. Sizes are read with objdump from the archives and from the executable.

    check_start_layout.py SCRIPT PROGRAM.exe OWN_ARCHIVE...

OWN_ARCHIVE: the program's own archives the script names (libzoddle_program.a, ...); the toolchain's
(libstdc++.a, libgcc.a, libgcc_eh.a, libmingw32.a) are found through the compiler.
"""
import fnmatch
import os
import re
import subprocess
import sys

OBJDUMP = "i686-w64-mingw32-objdump"
COMPILER = "i686-w64-mingw32-g++-posix"
SECTION_ROW = re.compile(r"^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+2\*\*(\d+)")


def sections_of(path):
    """{member: [(section, size, alignment)]} of an archive, or {"": [...]} of one file."""
    out = subprocess.run([OBJDUMP, "-h", path], check=True, capture_output=True, text=True).stdout
    result, member = {}, ""
    for line in out.splitlines():
        header = re.match(r"^(\S+):\s+file format", line)
        if header:
            member = os.path.basename(header.group(1)) if path.endswith(".a") else ""
            result.setdefault(member, [])
            continue
        row = SECTION_ROW.match(line)
        if row:
            result.setdefault(member, []).append((row.group(1), int(row.group(2), 16), 1 << int(row.group(3))))
    return result


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    script_path, program, own = sys.argv[1], sys.argv[2], sys.argv[3:]
    script = open(script_path).read()
    archives = {os.path.basename(path): path for path in own}
    failures = []
    program_sections = {name: size for name, size, _ in sections_of(program)[""]}
    cache = {}
    blocks = list(re.finditer(r"^\s*(\.\w+)\s+BLOCK\([^)]*\)\s*:\s*\{(.*?)\}", script, re.S | re.M))
    if not blocks:
        failures.append("no output section read from " + script_path)
    for block in blocks:
        name, body = block.group(1), block.group(2)
        expected = slack = 0
        for line in re.finditer(r"\*(\S+?\.a):(\S+)\(([^)]*)\)", body):
            archive, member_pattern, section_patterns = line.group(1), line.group(2), line.group(3).split()
            if archive not in archives:
                found = subprocess.run([COMPILER, "-print-file-name=" + archive], check=True, capture_output=True,
                                       text=True).stdout.strip()
                archives[archive] = found
            if archive not in cache:
                if not os.path.isfile(archives[archive]):
                    failures.append("%s: no archive %s" % (name, archive))
                    cache[archive] = {}
                else:
                    cache[archive] = sections_of(archives[archive])
            picked = [(member, section, size, alignment)
                      for member, rows in cache[archive].items() if fnmatch.fnmatchcase(member, member_pattern)
                      for section, size, alignment in rows
                      if size > 0 and any(fnmatch.fnmatchcase(section, p) for p in section_patterns)]
            if not picked:
                failures.append("%s: %s picks nothing: no section %s with bytes in an object %s of %s"
                                % (name, line.group(0), " or ".join(section_patterns), member_pattern, archive))
            expected += sum(size for _, _, size, _ in picked)
            slack += sum(alignment - 1 for _, _, _, alignment in picked)
        shown = program_sections.get(name[:8])  # a PE section name has eight characters at most
        if shown is None:
            failures.append("%s: the program has no such section (nothing was moved into it)" % name)
        elif not expected <= shown <= expected + slack:
            failures.append("%s: %d bytes in the program, %d picked by the script" % (name, shown, expected))
        else:
            print("%s: %d bytes: the %d picked by the script's lines and %d of alignment" % (name, shown, expected,
                                                                                         shown - expected))
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
