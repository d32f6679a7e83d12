#!/usr/bin/env python3
"""Writes, for a generated source, the listing that flexspin -2 -l would
write for it, in its format: a real compiler does not take a 10 MB program.
Each code line emits one long and one more for each "##" before its
comment (at most two); a labelled line shows its text on a row of its own,
its longs below it; any other line its prefix longs first and its last long
beside its text.
    fake_listing.py SOURCE LISTING"""
import sys

source, listing = sys.argv[1], sys.argv[2]
name = source.rsplit('/', 1)[-1]
address = 0
with open(source, 'rb') as src, open(listing, 'w', newline='\n') as out:
    write = out.write
    write('00000                 | \n')
    write('00000                 | #line 1 "%s"\n' % name)
    for raw in src:
        text = raw.rstrip(b'\r\n').decode('latin-1')
        code = text.split("'", 1)[0]
        words = code.split()
        cog = '%03x' % ((address // 4) & 0x1ff)
        if not words:
            write('%05x %s             | %s\n' % (address, cog, text))
            continue
        longs = 1 + min(code.count('##'), 2)
        if not text[0].isspace():  # a label: its text, then its longs
            write('%05x %s             | %s\n' % (address, cog, text))
            for _ in range(longs):
                write('%05x %03x 00 00 00 00 \n' % (address, (address // 4) & 0x1ff))
                address += 4
            continue
        for _ in range(longs - 1):
            write('%05x %03x 00 00 00 FF \n' % (address, (address // 4) & 0x1ff))
            address += 4
        write('%05x %03x 00 00 00 00 | %s\n' % (address, (address // 4) & 0x1ff, text))
        address += 4
