#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target into fuzz/corpus/<target>/ with nothing but
the standard library, from the formats' own layouts (the field lists in data/ for the
tables), so that the seeds do not come from the readers under test.

Targets that take several files in one input have them joined by the line "--part--"."""
import datetime
import io
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data')
PART = b'\n--part--\n'


def table(fields, records, version=0x03, deleted=(), pad=b'', driver=0xC9):
    """fields: (name, kind, length, decimals); records: tuples of already formatted bytes."""
    header_size = 32 + 32 * len(fields) + 1 + len(pad)
    record_size = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack('<BBBBIHH', version, 111, 4, 14, len(records), header_size, record_size))
    out += bytes(17) + bytes([driver]) + bytes(2)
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


def field_list(name):
    """A shipped table's fields from its readable source: name, kind letter, length, decimals."""
    folder = 'tmpl' if name == '1DF2' else 'db'
    fields = []
    with open(os.path.join(DATA, folder, name + '.fields'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].split()
            if line:
                fields.append((line[0], line[1], int(line[2]), int(line[3]) if len(line) > 3 else 0))
    return fields


def named_table(fields, rows, encoding='cp1251', **kw):
    """rows: dicts of field name to a value (str, int, float, date, bool); missing ones blank."""
    records = []
    for row in rows:
        rec = []
        for name, kind, length, decimals in fields:
            value = row.get(name)
            if value is None:
                rec.append(b'')
            elif kind in 'NF':
                rec.append((('%.' + str(decimals) + 'f') % value if decimals else str(int(value))).encode('ascii'))
            elif kind == 'D':
                rec.append(value.strftime('%Y%m%d').encode('ascii') if isinstance(value, datetime.date)
                           else value.encode('ascii'))
            elif kind == 'L':
                rec.append(b'T' if value else b'F')
            else:
                rec.append(value.encode(encoding, 'replace') if isinstance(value, str) else value)
        records.append(tuple(rec))
    return table(fields, records, **kw)


# --- the dBase reader --------------------------------------------------------------------

ROWS = [('CARDID', 'N', 10, 0), ('NP', 'N', 5, 0), ('TIN', 'C', 10, 0), ('S_NAR', 'N', 12, 2),
        ('S_TAXN', 'F', 12, 2), ('D_PRIYN', 'D', 8, 0), ('SHARED', 'L', 1, 0), ('NAME', 'C', 20, 0)]

DBF_READER = {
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

# --- the persons file (".fzl") -----------------------------------------------------------

# The record of 342 bytes: text slots (offset, size, kept in code page 1125 or not), the sex
# byte, the document code, two 16-bit day numbers counted from 27.02.1876, the personnel
# number and the flags (1: without the fee, 2: shared).
FZL_TEXTS = {'NUM': (0, 11, False), 'NAME': (11, 61, True), 'SERDOC': (128, 11, True), 'NUMDOC': (139, 11, False),
             'VYDDOC': (150, 51, True), 'NUMTEL': (203, 31, False), 'ADDR': (234, 101, True)}
FZL_DATES = {'DATEDOC': 201, 'BIRTHDATE': 335}
DAY_ZERO = datetime.date(1876, 2, 27)


def fzl_person(texts, sex=1, doc_code=1, dates=None, code=0, flags=0):
    rec = bytearray(342)
    for name, value in texts.items():
        offset, size, dos = FZL_TEXTS[name]
        data = value.encode('cp1125' if dos else 'cp1251')[:size - 1]
        rec[offset:offset + len(data)] = data
    rec[72] = sex
    rec[73:77] = struct.pack('<i', doc_code)
    for name, day in (dates or {}).items():
        rec[FZL_DATES[name]:FZL_DATES[name] + 2] = struct.pack('<H', (day - DAY_ZERO).days)
    rec[337:341] = struct.pack('<i', code)
    rec[341] = flags
    return bytes(rec)


def fzl(people, count=None):
    return struct.pack('<i', len(people) if count is None else count) + b''.join(people)


IVAN = fzl_person({'NUM': '1234567890', 'NAME': 'Петренко Іван Степанович', 'SERDOC': 'АБ', 'NUMDOC': '123456',
                   'VYDDOC': 'Печерським РУ ГУ МВС', 'NUMTEL': '(044) 234-56-78', 'ADDR': 'м. Київ, вул. Ґонти, 5'},
                  sex=1, dates={'DATEDOC': datetime.date(2001, 5, 3), 'BIRTHDATE': datetime.date(1975, 12, 31)},
                  code=17, flags=3)
OLENA = fzl_person({'NUM': '2345678901', 'NAME': "Олена О'Коннор-Їжакова"}, sex=2, code=-5)
PERSONS_FILE = {
    'two.fzl': fzl([IVAN, OLENA]),
    'empty.fzl': fzl([]),
    'short.fzl': fzl([IVAN], count=2),
    'full-slots.fzl': fzl([fzl_person({'NAME': 'Ж' * 60, 'ADDR': 'ї' * 100, 'NUMTEL': '9' * 30}, code=2 ** 31 - 1)]),
}

# --- Import.ini and another program's table ----------------------------------------------

STAFF = [('TABNOM', 'N', 6, 0), ('INN', 'C', 10, 0), ('FIO', 'C', 40, 0), ('ADRES', 'C', 60, 0),
         ('TEL', 'C', 15, 0), ('BORN', 'D', 8, 0), ('STAVKA', 'N', 8, 2), ('POL', 'L', 1, 0)]
STAFF_ROWS = [
    {'TABNOM': 12, 'INN': '1234567890', 'FIO': 'Петренко Іван', 'ADRES': 'м. Київ', 'TEL': '234-56-78',
     'BORN': datetime.date(1975, 12, 31), 'STAVKA': 1.5, 'POL': True},
    {'TABNOM': 13, 'INN': '', 'FIO': 'Їжак Євген', 'STAVKA': 2.0, 'POL': False},
]


def ini(text):
    return text.replace('\n', '\r\n').encode('cp1251')


MAPPING = ini('; Як поля чужої таблиці лягають у реєстр\n[CODE]\nExtField=TABNOM\n[NUM]\nExtField=INN\n'
              '[NAME]\nExtField=FIO\n[ADDR]\nExtField=ADRES\n[NUMTEL]\nExtField=TEL\n[BIRTHDATE]\nExtField=BORN\n'
              '[SEX]\nExtField=\n')
FOREIGN_PERSONS = {
    'dos.in': MAPPING + PART + named_table(STAFF, STAFF_ROWS, encoding='cp866', driver=0x26, deleted={1}),
    'windows.in': MAPPING + PART + named_table(STAFF, STAFF_ROWS, driver=0xC9),
    'numbers.in': ini('[name]\nextfield = "FIO"\n[sex]\nEXTFIELD=STAVKA\n[TAXINSPCOD]\nExtField=POL\n') + PART +
                  named_table(STAFF, STAFF_ROWS, encoding='cp866', driver=0),
    'shipped-ini.in': open(os.path.join(DATA, 'Import.ini'), encoding='utf-8').read().replace('\n', '\r\n')
                      .encode('cp1251') + PART + named_table(STAFF, STAFF_ROWS, encoding='cp866'),
}

# --- the tax authority's file ------------------------------------------------------------

TAX_FIELDS = field_list('1DF2')


def tax_file(rows, code='12345678', oznaka=0):
    records = []
    for i, row in enumerate(rows):
        record = {'NP': i + 1, 'PERIOD': 3, 'RIK': 2011, 'KOD': code, 'TYP': 0, 'OZNAKA': oznaka}
        record.update(row)
        records.append(record)
    service = [{'NP': 99991, 'TIN': '1111111111', 'S_DOX': 44234.0}, {'NP': 99992, 'TIN': '2222222222', 'S_DOX': 0.0},
               {'NP': 99999, 'S_NAR': 301.1, 'S_DOX': 271.55, 'S_TAXN': 45.16, 'S_TAXP': 40.73}]
    for s in service:
        s.update({'PERIOD': 3, 'RIK': 2011, 'KOD': code, 'TYP': 0})
    return named_table(TAX_FIELDS, records + service, driver=0)


TAX_ROWS = [
    {'TIN': '1234567890', 'S_NAR': 100.1, 'S_DOX': 90.0, 'S_TAXN': 15.01, 'S_TAXP': 13.5, 'OZN_DOX': 101,
     'D_PRIYN': datetime.date(2011, 2, 1), 'OZN_PILG': 0},
    {'TIN': 'АБ123456', 'S_NAR': 1.0, 'S_DOX': 1.0, 'S_TAXN': 0.15, 'S_TAXP': 0.15, 'OZN_DOX': 102,
     'D_ZVILN': datetime.date(2011, 9, 30), 'OZN_PILG': 1, 'OZNAKA': 1},
    {'TIN': '2345678901', 'S_NAR': 999999999.99, 'S_DOX': -0.01, 'OZN_DOX': 127},
]
TAX_FILE_IMPORT = {
    'three-rows.dbf': tax_file(TAX_ROWS),
    'marked.dbf': tax_file(TAX_ROWS[:1], oznaka=1),
    'service-only.dbf': tax_file([]),
    'other-code.dbf': tax_file(TAX_ROWS, code='87654321'),
    'bad-date.dbf': tax_file([{'TIN': '1', 'D_PRIYN': '20111345'}]),
}

# --- the tables of a version 1.x folder --------------------------------------------------

OLD_ROWS = field_list('EmptyDoc') + [('PERSNAME', 'C', 60, 0), ('TAB1_A51', 'N', 15, 2)]
OLD_ROWS = [f for f in OLD_ROWS if f[0] != 'TMP']


def version_one(cards, rows, org=None, persons=(), inspections=()):
    tables = [
        named_table(OLD_ROWS, rows),
        named_table(field_list('Card'), cards),
        named_table(field_list('Org'), [org] if org else []),
        named_table(field_list('PhysPersons'), list(persons)),
        named_table(field_list('HBTaxInsp'), list(inspections)),
    ]
    return PART.join(tables)


CARDS = [{'DOCID': 1, 'DOCNP': 1, 'PERIOD': 3, 'CARDYEAR': 2010, 'EDRPOU': '12345678', 'FIRM_NM': 'ТОВ «Ґрунт»',
          'TA31': 100.1, 'MODDATE': datetime.date(2010, 10, 14)},
         {'DOCID': 2, 'DOCNP': 1, 'PERIOD': 4, 'CARDYEAR': 2010, 'EDRPOU': '12345678'}]
OLD_ROW_LIST = [
    {'CARDID': 1, 'NP': 7, 'TIN': '1234567890', 'S_NAR': 100.1, 'S_DOX': 90.0, 'OZN_DOX': 101,
     'D_PRIYN': datetime.date(2010, 2, 1), 'PERSNAME': 'Петренко Іван', 'TAB1_A51': 5.0},
    {'CARDID': 2, 'NP': 1, 'TIN': 'АБ123456', 'S_NAR': 1.0},
    {'CARDID': 1, 'NP': 8, 'TIN': '2345678901', 'S_TAXN': 0.15},
    {'CARDID': 9, 'NP': 1, 'TIN': '3456789012'},
]
VERSION_ONE = {
    'two-documents.in': version_one(CARDS, OLD_ROW_LIST, org={'EDRPOU': '12345678'},
                                    persons=[{'CODE': 1, 'NUM': '1234567890', 'NAME': 'Петренко Іван'}],
                                    inspections=[{'CODE': 5, 'NUM': '2651', 'NAME': 'ДПІ у Печерському районі'}]),
    'no-documents.in': version_one([], []),
    'twice-docid.in': version_one(CARDS + CARDS[:1], OLD_ROW_LIST),
    'bad-quarter.in': version_one([dict(CARDS[0], PERIOD=5)], OLD_ROW_LIST[:1]),
}

# --- the document archive ----------------------------------------------------------------

DOC_FIELDS = field_list('EmptyDoc')
DOC_ROWS = [{'CARDID': 1, 'NP': i, 'TIN': str(1000000000 + i), 'S_NAR': i + 0.5, 'OZN_DOX': 101} for i in range(1, 4)]


def zip_of(entries, compression=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w') as z:
        for name, data, *how in entries:
            info = zipfile.ZipInfo(name, date_time=(2011, 10, 14, 10, 0, 0))
            info.compress_type = how[0] if how else compression
            z.writestr(info, data)
    return out.getvalue()


ROWS_TABLE = named_table(DOC_FIELDS, DOC_ROWS)
ARCHIVE = {
    'documents.zip': zip_of([('1.dbf', ROWS_TABLE), ('1.1', named_table(DOC_FIELDS, DOC_ROWS[:1])),
                             ('2.dbf', named_table(DOC_FIELDS, []))]),
    'stored.zip': zip_of([('1.dbf', ROWS_TABLE, zipfile.ZIP_STORED), ('notes.txt', b'not a table')]),
    'empty.zip': zip_of([]),
    'truncated.zip': zip_of([('1.dbf', ROWS_TABLE)])[:-30],
}

# --- the printed form's layout -----------------------------------------------------------

LAYOUT_SMALL = '''# A small form: every kind of band and box.
layout 1
page width=100 height=100 left=5 top=5 right=5 bottom=5 font="Arial" size=8
band page-header height=5
text x=0 y=0 w=90 h=5 align=right "[frClientDataSet1.EDRPOU]"
band title height=20
text x=0 y=0 w=60 h=10 size=6 align=center valign=top frame=ltrb wrap "Відмітка \\"про\\" одержання\\n(штамп)"
text x=0 y=12 w=45 h=6 cells=10 "[frClientDataSet1.EDRPOU]"
band column-header height=10
line x=0 y=10 w=90 h=0 width=0.3
band row height=5
text x=0 y=0 w=10 h=5 bold italic "[frClientDataSet2.NP]"
text x=10 y=0 w=30 h=5 cells=10 align=right "[frClientDataSet2.TIN]"
text x=40 y=0 w=20 h=5 when="frClientDataSet2.OZN_DOX!=101" "[frClientDataSet2.S_NAR1].[frClientDataSet2.S_NAR2]"
band totals height=5
text x=0 y=0 w=90 h=5 "[frClientDataSet1.TA31]"
band summary height=20
text x=0 y=0 w=40 h=5 when="frClientDataSet2.SETPORTION=0" "Порція №"
band page-footer height=5
text x=0 y=0 w=90 h=5 valign=bottom "[PAGE]/[PAGES]"
'''
LAYOUT = {
    'shipped.frf': open(os.path.join(DATA, 'tmpl', 'J0500103.frf'), 'rb').read(),
    'small.frf': LAYOUT_SMALL.encode('utf-8'),
    'tall-band.frf': b'layout 1\npage width=210 height=297\nband row height=290\nband summary height=0.5\n',
    'tiny-page.frf': b'layout 1\npage width=10 height=10 left=0 top=0 right=0 bottom=0\nband row height=0.01\n'
                     b'text x=0 y=0 w=1 h=1 "[frClientDataSet2.NP]"\n',
}

# --- Params.ini --------------------------------------------------------------------------

SETTINGS = {
    'every-key.ini': ini('[Main]\nSHOW_REPORTS=1\nPORTION_SIZE=99990\nPACK_LEVEL=0x9\nSAVE_VERSIONS=1\nINPUT_DATE=0\n'
                         'SHOW_QUIT=1\nDISABLE_CALC=0\nNOPORTION=1\nAUTOCALC=1\nEXT_FUNC=0\nAUTO_BACKUP=1\n'
                         'BACKUP_KEEP=10\nBACKUP_DIR=Резервні копії\n'),
    'sections.ini': ini('[Other]\nPACK_LEVEL=3\n\n[main]\n pack_level = -12 \nBACKUP_DIR=/tmp/копії\n[Main]\nSHOW_QUIT=0\n'),
    'empty.ini': b'',
    'no-section.ini': ini('SHOW_REPORTS=1\nBACKUP_KEEP=abc\n'),
    'unix.ini': '[Main]\nNOPORTION=0\nBACKUP_KEEP=99999999999999999999\n'.encode('cp1251'),
}

# --- the backup's manifest and the backup ------------------------------------------------


def manifest(files, documents=2, kind='manual', periods=((2011, 3, 1), (2011, 4, 1))):
    lines = ['zvit1df-backup 1', 'program=2.08.000', 'made=2011-10-14 10:00:00', 'kind=' + kind,
             'organisation-code=12345678', 'organisation-name=ТОВ «Ґрунт»', 'documents=%d' % documents]
    lines += ['period=%d\t%d\t%d' % p for p in periods]
    lines += ['file=%08x\t%d\t%s' % (zlib.crc32(data) & 0xFFFFFFFF, len(data), path) for path, data in files]
    return ('\n'.join(lines) + '\nend\n').encode('utf-8')


CARD_TABLE = named_table(field_list('Card'), CARDS)
BACKUP_FILES = [
    ('DB/Card.dbf', CARD_TABLE),
    ('DB/Org.dbf', named_table(field_list('Org'), [{'EDRPOU': '12345678', 'SHORTNAME': 'ТОВ «Ґрунт»'}])),
    ('DB/1DFData', ARCHIVE['documents.zip']),
    ('Params.ini', SETTINGS['every-key.ini']),
    ('TMPL/J0500103.frf', LAYOUT_SMALL.encode('cp1251')),
]
BACKUP_MANIFEST = {
    'manual.txt': manifest(BACKUP_FILES),
    'automatic.txt': manifest([], documents=0, kind='automatic', periods=()),
    'later-keys.txt': manifest(BACKUP_FILES[:1]).replace(b'end\n', b'') + b'comment=\xd0\xb0\nend\n',
}


def backup(files, listed=None):
    entries = [(path, data, zipfile.ZIP_STORED if path == 'DB/1DFData' else zipfile.ZIP_DEFLATED)
               for path, data in files]
    return zip_of([('zvit1df-manifest.txt', manifest(files if listed is None else listed))] + entries)


def recipe(files, listed=None):
    """The target's own form of a backup, which it zips itself: the manifest, then each file
    as its path, a line break and its bytes."""
    parts = [manifest(files if listed is None else listed)]
    parts += [path.encode('utf-8') + b'\n' + data for path, data in files]
    return PART.join(parts)


BACKUP_CHECK = {
    'whole.recipe': recipe(BACKUP_FILES),
    'tables-only.recipe': recipe(BACKUP_FILES[:2]),
    'unlisted-file.recipe': recipe(BACKUP_FILES[:3], listed=BACKUP_FILES[:2]),
    'outside-data.recipe': recipe(BACKUP_FILES[:2] + [('DB/../Card.dbf', CARD_TABLE)]),

    'whole.zip': backup(BACKUP_FILES),
    'tables-only.zip': backup(BACKUP_FILES[:2]),
    'missing-file.zip': backup(BACKUP_FILES[:1], listed=BACKUP_FILES[:2]),
    'no-manifest.zip': zip_of([(p, d) for p, d in BACKUP_FILES]),
}

TARGETS = {
    'dbf_reader': DBF_READER,
    'persons_file': PERSONS_FILE,
    'foreign_persons': FOREIGN_PERSONS,
    'tax_file_import': TAX_FILE_IMPORT,
    'version_one': VERSION_ONE,
    'archive': ARCHIVE,
    'layout': LAYOUT,
    'settings': SETTINGS,
    'backup_manifest': BACKUP_MANIFEST,
    'backup_check': BACKUP_CHECK,
}

if __name__ == '__main__':
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, 'corpus')
    for target, seeds in TARGETS.items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)
