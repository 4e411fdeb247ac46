#!/usr/bin/env python3
"""gen_codepages.py: derives the emulation's code-page tables (codepage_tables.cpp) from the host's iconv.

Run once on a machine with glibc's gconv modules and commit the output, so that builds never depend
on host locale data:  python3 platform/posix/tools/gen_codepages.py > platform/posix/codepage_tables.cpp

Single-byte pages keep 128 UTF-16 values for bytes 0x80..0xFF. Bytes glibc leaves unassigned are
filled the way Windows' own tables answer them: 0x80..0x9F become the C1 control of the same value,
and the three holes of 1253 become U+F8F9..U+F8FB.

Double-byte pages keep the same 128 single-byte values (0 for a lead byte or an unassigned byte)
and the double-byte cells, lead 0x81..0xFE by trail 0x40..0xFE, as one printable string: a stream of
tokens t (varints over a 91-character alphabet), where t % 3 says 0 = skip t/3+1 unassigned cells,
1 = t/3+1 cells each one above the previous value, 2 = one cell at the previous value plus the
zigzag delta t/3. Where several codes give one character, 'preferred' lists the code glibc's encoder
picks when that is not the lowest of them, so that WideCharToMultiByte round-trips as Windows does.
"""
import ctypes
import ctypes.util
import sys

libc = ctypes.CDLL(ctypes.util.find_library('c'), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
FAILED = ctypes.c_size_t(-1).value


def opener(to_code, from_code):
    cd = libc.iconv_open(to_code.encode(), from_code.encode())
    if cd is None or cd == FAILED:
        sys.exit('iconv cannot convert %s to %s on this machine' % (from_code, to_code))

    def run(data):
        libc.iconv(cd, None, None, None, None)
        inb = ctypes.create_string_buffer(data, len(data))
        outb = ctypes.create_string_buffer(64)
        ip, il = ctypes.c_char_p(ctypes.addressof(inb)), ctypes.c_size_t(len(data))
        op, ol = ctypes.c_char_p(ctypes.addressof(outb)), ctypes.c_size_t(64)
        if libc.iconv(cd, ctypes.byref(ip), ctypes.byref(il), ctypes.byref(op), ctypes.byref(ol)) == FAILED or il.value:
            return None
        return outb.raw[:64 - ol.value]
    return run


def decode_one(run, data):
    out = run(data)
    if out is None or len(out) != 2:
        return None  # unassigned, incomplete, or more than one UTF-16 unit
    return int.from_bytes(out, 'little')


SINGLE_BYTE = [1250, 1251, 1252, 1253, 1254]
DOUBLE_BYTE = [932, 936, 949, 950]
# Windows' answers for single bytes glibc leaves unassigned (see the module comment).
SINGLE_FILL = {1253: {0xAA: 0xF8F9, 0xD2: 0xF8FA, 0xFF: 0xF8FB}}
# Windows 932 answers 0x80 with U+0080, 0xA0 with U+F8F0 and 0xFD..0xFF with U+F8F1..U+F8F3.
DOUBLE_SINGLE_FILL = {932: {0x80: 0x0080, 0xA0: 0xF8F0, 0xFD: 0xF8F1, 0xFE: 0xF8F2, 0xFF: 0xF8F3}}

LEAD_FIRST, LEAD_LAST, TRAIL_FIRST, TRAIL_LAST = 0x81, 0xFE, 0x40, 0xFE
TRAILS = TRAIL_LAST - TRAIL_FIRST + 1

ALPHABET = ''.join(chr(c) for c in range(0x21, 0x7F) if chr(c) not in '"\\?')
assert len(ALPHABET) == 91
FINAL, MORE = 45, 46  # digits 0..44 end a varint, 45..90 carry a base-46 digit before the final one


def varint(v):
    final, rest = v % FINAL, v // FINAL
    digits = []
    while rest:
        digits.append(rest % MORE)
        rest //= MORE
    return ''.join(ALPHABET[FINAL + d] for d in reversed(digits)) + ALPHABET[final]


def zigzag(d):
    return d * 2 if d >= 0 else -d * 2 - 1


def encode_cells(cells):
    out, prev, i, n = [], 0, 0, len(cells)
    while i < n:
        if cells[i] is None:
            j = i
            while j < n and cells[j] is None:
                j += 1
            out.append(varint((j - i - 1) * 3))
            i = j
        elif cells[i] == prev + 1:
            j = i
            while j < n and cells[j] == prev + 1 + (j - i):
                j += 1
            out.append(varint((j - i - 1) * 3 + 1))
            prev = cells[j - 1]
            i = j
        else:
            out.append(varint(zigzag(cells[i] - prev) * 3 + 2))
            prev = cells[i]
            i += 1
    return ''.join(out)


def decode_cells(text, count):
    # The decoder of codepage.cpp, here to prove the stream before it is written out.
    cells, prev, pos = [], 0, 0
    while pos < len(text):
        v = 0
        while True:
            c = ALPHABET.index(text[pos])
            pos += 1
            if c >= FINAL:
                v = v * MORE + (c - FINAL)
            else:
                v = v * FINAL + c
                break
        kind, n = v % 3, v // 3
        if kind == 0:
            cells += [None] * (n + 1)
        elif kind == 1:
            for _ in range(n + 1):
                prev += 1
                cells.append(prev)
        else:
            prev += (n >> 1) if n % 2 == 0 else -((n + 1) >> 1)
            cells.append(prev)
    return cells + [None] * (count - len(cells))


def u16_rows(values, indent='    '):
    rows = []
    for k in range(0, len(values), 12):
        rows.append(indent + ', '.join('0x%04X' % v for v in values[k:k + 12]) + ',')
    return '\n'.join(rows)


def main():
    w = sys.stdout.write
    w('// codepage_tables.cpp: code-page data of the emulation, generated by tools/gen_codepages.py from glibc\'s\n')
    w('// iconv tables; regenerate with that script rather than editing (see its comment for the format).\n')
    w('#include "codepage_tables.h"\n\nnamespace jqplat::detail {\n\n')
    for cp in SINGLE_BYTE:
        run = opener('UTF-16LE', 'CP%d' % cp)
        for b in range(0x80):
            assert decode_one(run, bytes([b])) == b, (cp, b)
        high = []
        for b in range(0x80, 0x100):
            u = decode_one(run, bytes([b]))
            if u is None:
                u = SINGLE_FILL.get(cp, {}).get(b, b if b < 0xA0 else None)
            assert u is not None, (cp, hex(b))
            high.append(u)
        w('static const char16_t kHigh%d[128] = {\n%s\n};\n' % (cp, u16_rows(high)))
    w('\nconst SingleBytePage kSingleBytePages[] = {\n')
    for cp in SINGLE_BYTE:
        w('    {%d, kHigh%d},\n' % (cp, cp))
    w('};\nconst size_t kSingleBytePageCount = sizeof(kSingleBytePages) / sizeof(kSingleBytePages[0]);\n\n')

    for cp in DOUBLE_BYTE:
        run = opener('UTF-16LE', 'CP%d' % cp)
        enc = opener('CP%d' % cp, 'UTF-16LE')
        for b in range(0x80):
            assert decode_one(run, bytes([b])) == b, (cp, b)
        singles = []
        for b in range(0x80, 0x100):
            u = decode_one(run, bytes([b]))
            singles.append(DOUBLE_SINGLE_FILL.get(cp, {}).get(b, u) or 0)
        cells = []
        for lead in range(LEAD_FIRST, LEAD_LAST + 1):
            for trail in range(TRAIL_FIRST, TRAIL_LAST + 1):
                u = None
                if not singles[lead - 0x80]:
                    u = decode_one(run, bytes([lead, trail]))
                cells.append(u)
        text = encode_cells(cells)
        assert decode_cells(text, len(cells)) == cells
        # Characters reached from several codes: keep glibc's encoder choice where it is not the lowest.
        codes = {}
        for i, u in enumerate(cells):
            if u is not None:
                codes.setdefault(u, []).append(((LEAD_FIRST + i // TRAILS) << 8) | (TRAIL_FIRST + i % TRAILS))
        for b, u in enumerate(singles):
            if u:
                codes.setdefault(u, []).insert(0, 0x80 + b)
        preferred = []
        for u in sorted(codes):
            if len(codes[u]) < 2:
                continue
            picked = enc(u.to_bytes(2, 'little'))
            picked = int.from_bytes(picked, 'big') if picked else None
            assert picked in codes[u], (cp, hex(u), picked)
            if picked != min(codes[u]):
                preferred += [u, picked]
        w('static const char16_t kSingles%d[128] = {\n%s\n};\n' % (cp, u16_rows(singles)))
        w('static const char kCells%d[] =\n' % cp)
        for k in range(0, len(text), 100):
            w('    "%s"\n' % text[k:k + 100])
        w('    ;\n')
        w('static const char16_t kPreferred%d[] = {\n%s\n    0, 0};\n' % (cp, u16_rows(preferred)))
        sys.stderr.write('%d: %d cells, %d bytes of stream, %d preferred\n'
                         % (cp, sum(1 for c in cells if c is not None), len(text), len(preferred) // 2))
    w('\nconst DoubleBytePage kDoubleBytePages[] = {\n')
    for cp in DOUBLE_BYTE:
        w('    {%d, kSingles%d, kCells%d, kPreferred%d, sizeof(kPreferred%d) / sizeof(char16_t) / 2 - 1},\n'
          % (cp, cp, cp, cp, cp))
    w('};\nconst size_t kDoubleBytePageCount = sizeof(kDoubleBytePages) / sizeof(kDoubleBytePages[0]);\n\n')
    w('} // namespace jqplat::detail\n')


if __name__ == '__main__':
    main()
