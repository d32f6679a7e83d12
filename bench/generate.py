#!/usr/bin/env python3
"""Writes benchmark sources for velmo, deterministically.

  generate.py realistic MEGABYTES OUT   ordinary Spin2 code with comments; about
                                        one line in ten inside annotated blocks
                                        of 5 to 40 longs with 2 to 8 labels,
                                        each block's names its own
  generate.py heavy MEGABYTES OUT       the same with random spaces in the
                                        annotations: a message every few lines
  generate.py block LONGS REPEAT OUT    REPEAT blocks of LONGS longs, 62 labels
  generate.py longlines MEGABYTES OUT   nothing but 32,767-byte lines
  generate.py markers MEGABYTES OUT     nothing but marker lines
  generate.py mixed MEGABYTES OUT       realistic lines ended CR LF, LF or CR
                                        at random, a NUL byte here and there
  generate.py dense MEGABYTES OUT       compact code, tab-indented, with about
                                        one line in seven an annotated
                                        instruction line, in blocks of 5 to 30
                                        instructions with 2 to 8 labels; every
                                        name is unique, and one annotation in
                                        200 holds a space
  generate.py hostile MEGABYTES OUT     the dense source with every annotation
                                        character a label, "|" or a space at
                                        random: a message every line or two

Every line ends CR LF, except in the mixed source.
"""
import random
import sys

LABELS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
OPS = ["mov", "add", "sub", "and", "or", "xor", "shl", "shr", "rdlong",
       "wrlong", "cmp", "test", "djnz", "call", "ret", "getbyte", "setq"]
REGS = ["x", "y", "t0", "t1", "ptra", "ptrb", "pa", "pb", "count", "mask"]
COMMENTS = ["' loop over the buffer", "' keep the carry", "' next long",
            "' save the result", "' (see the data sheet)", "' it's the end"]


def instruction(rng, indent=16):
    op = rng.choice(OPS)
    a, b = rng.choice(REGS), rng.choice(REGS + ["#1", "#$1F", "##$4000"])
    return " " * indent + "%-8s%s, %s" % (op, a, b)


def ordinary_line(rng):
    kind = rng.random()
    if kind < 0.55:
        line = instruction(rng)
        if rng.random() < 0.6:
            line = "%-40s%s" % (line, rng.choice(COMMENTS))
        return line
    if kind < 0.75:
        return "' " + " ".join(rng.choice(COMMENTS)[2:].split()) + " and more"
    if kind < 0.85:
        return ""
    return "label_%d         long    0" % rng.randrange(1000)


def block_lines(rng, longs, labels, marker="'''", valid=True, name="path_",
                spaces=0.0):
    """A block of `longs` instruction longs. In a valid block no skip mark
    lies beyond the bits that the block's kind of pattern holds. `spaces`:
    the share of annotation characters made spaces."""
    bits = (32 if marker == "'''" else 22) if valid else longs + 2
    lines = ["'%-14s %s %s" % (name + label, marker, label) for label in labels]
    done = 0
    while done < longs:
        line = instruction(rng)
        size = 2 if "##" in line else 1
        skips = done + size <= bits
        annotation = "".join(
            " " if spaces and rng.random() < spaces else
            "|" if skips and rng.random() < 0.3 else label for label in labels)
        lines.append("%-40s' %s" % (line, annotation))
        done += size
    lines.append(marker)
    return lines


def write(out, lines_iter, megabytes=None):
    limit = None if megabytes is None else int(megabytes * 1_000_000)
    written = 0
    chunk = []
    with open(out, "w", newline="") as f:
        for line in lines_iter:
            chunk.append(line)
            written += len(line) + 2
            if len(chunk) >= 4096:
                f.write("\r\n".join(chunk) + "\r\n")
                chunk = []
            if limit is not None and written >= limit:
                break
        if chunk:
            f.write("\r\n".join(chunk) + "\r\n")


def realistic(rng, spaces=0.0):
    number = 0
    while True:
        # About nine ordinary lines to each line of a block.
        longs = rng.randint(5, 40)
        labels = LABELS[10:10 + rng.randint(2, 8)]
        number += 1
        block = block_lines(rng, longs, labels, rng.choice(["'''", "''"]),
                            name="path%d_" % number, spaces=spaces)
        for _ in range(len(block) * 9):
            yield ordinary_line(rng)
        yield from block




def dense_ordinary_line(rng):
    kind = rng.random()
    if kind < 0.6:
        line = instruction(rng, 8)
        if rng.random() < 0.5:
            line = "%-36s%s" % (line, rng.choice(COMMENTS))
        return line
    if kind < 0.75:
        return rng.choice(COMMENTS)
    if kind < 0.85:
        return ""
    return "lbl%d    long    0" % rng.randrange(1000)


def dense_block(rng, number, hostile):
    """A block of 5 to 30 instruction lines. Dense: each mark a label or,
    within the pattern's bits, "|", and one annotation in 200 with a space.
    Hostile: each mark a label, "|" or a space at random."""
    marker = rng.choice(["'''", "''"])
    bits = 32 if marker == "'''" else 22
    labels = LABELS[10:10 + rng.randint(2, 8)]
    lines = ["'b%d%-8s%s %s" % (number, label, marker, label)
             for label in labels]
    done = 0
    for _ in range(rng.randint(5, 30)):
        line = instruction(rng, 8)
        size = 2 if "##" in line else 1
        if hostile:
            annotation = "".join(rng.choice([label, "|", " "])
                                 for label in labels)
        else:
            skips = done + size <= bits
            annotation = "".join(
                "|" if skips and rng.random() < 0.3 else label
                for label in labels)
            if rng.random() < 0.005:
                at = rng.randrange(len(annotation))
                annotation = annotation[:at] + " " + annotation[at + 1:]
        lines.append("%-27s ' %s" % (line, annotation))
        done += size
    lines.append(marker)
    return lines, len(lines) - len(labels) - 1


def dense(rng, hostile=False):
    number = 0
    while True:
        number += 1
        block, instructions = dense_block(rng, number, hostile)
        # About one annotated instruction line in seven lines.
        for _ in range(instructions * 6 - len(block) + instructions):
            yield dense_ordinary_line(rng)
        yield from block


def blocks(rng, longs, repeat):
    for _ in range(repeat):
        yield from block_lines(rng, longs, LABELS, valid=False)


def long_lines(rng):
    while True:
        yield "".join(rng.choice("ab '|#") for _ in range(64)) * 511 + "x" * 63


def markers(rng):
    forms = ["'''", "''", "'name     ''' a", "'other    '' b", "''' x", "'' y"]
    while True:
        yield rng.choice(forms)


def write_mixed(out, lines_iter, megabytes):
    """Lines with random line ends and, now and then, a NUL byte inside,
    which may split a marker or an annotation."""
    rng = random.Random(2)
    limit = int(megabytes * 1_000_000)
    written = 0
    with open(out, "wb") as f:
        for line in lines_iter:
            data = line.encode()
            if data and rng.random() < 0.02:
                at = rng.randrange(len(data) + 1)
                data = data[:at] + b"\0" + data[at:]
            data += rng.choice([b"\r\n", b"\n", b"\r"])
            f.write(data)
            written += len(data)
            if written >= limit:
                break


def main(argv):
    rng = random.Random(1)
    kind = argv[1]
    if kind == "realistic":
        write(argv[3], realistic(rng), float(argv[2]))
    elif kind == "heavy":
        write(argv[3], realistic(rng, spaces=0.35), float(argv[2]))
    elif kind == "block":
        write(argv[4], blocks(rng, int(argv[2]), int(argv[3])))
    elif kind == "longlines":
        write(argv[3], long_lines(rng), float(argv[2]))
    elif kind == "mixed":
        write_mixed(argv[3], realistic(rng), float(argv[2]))
    elif kind == "dense":
        write(argv[3], dense(rng), float(argv[2]))
    elif kind == "hostile":
        write(argv[3], dense(rng, hostile=True), float(argv[2]))
    elif kind == "markers":
        write(argv[3], markers(rng), float(argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
