#!/usr/bin/env python3
"""Writes the seed tables of fuzz/corpus with nothing but the standard library, so the
seeds do not come from the reader under test."""
import os
import struct
import sys


def table(fields, records, version=0x03, deleted=(), pad=b''):
    """fields: (name, kind, length, decimals); records: tuples of already formatted bytes."""
    header_size = 32 + 32 * len(fields) + 1 + len(pad)
    record_size = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack('<BBBBIHH', version, 111, 4, 14, len(records), header_size, record_size))
    out += bytes(17) + b'\xc9' + bytes(2)
    for name, kind, length, decimals in fields:
        out += name.encode('ascii').ljust(11, b'\0') + kind.encode('ascii') + bytes(4)
        out += bytes([length, decimals]) + bytes(14)
    out += b'\r' + pad
    for i, rec in enumerate(records):
        out += b'*' if i in deleted else b' '
        for (name, kind, length, decimals), value in zip(fields, rec):
            if kind in 'NF':
                out += value.rjust(length)
            else:
                out += value.ljust(length)
    return bytes(out + b'\x1a')


def cp(text):
    return text.encode('cp1251')


ROWS = [('CARDID', 'N', 10, 0), ('NP', 'N', 5, 0), ('TIN', 'C', 10, 0), ('S_NAR', 'N', 12, 2),
        ('S_TAXN', 'F', 12, 2), ('D_PRIYN', 'D', 8, 0), ('SHARED', 'L', 1, 0), ('NAME', 'C', 20, 0)]

SEEDS = {
    'rows.dbf': table(ROWS, [
        (b'1', b'1', b'1234567890', b'1234.50', b'246.90', b'20110414', b'T', cp('Петренко Іван')),
        (b'1', b'2', cp('АБ123456'), b'-0.25', b'0.00', b'        ', b'F', cp('Їжак Євген №5')),
        (b'1', b'3', b'', b'', b'', b'18760228', b' ', b''),
    ], deleted={1}),
    'empty.dbf': table(ROWS, []),
    'padded.dbf': table([('NAME', 'C', 5, 0), ('N', 'N', 20, 19)], [(b'a', b'0.1234567890123456789')],
                        version=0x04, pad=b'\0'),
    'dates.dbf': table([('D', 'D', 8, 0), ('T', 'C', 10, 0)], [
        (b'20550802', b'14.04.2011'), (b'99999999', b'31/12/99'), (b'00000000', b'x.y.z')]),
}

if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'corpus')
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
