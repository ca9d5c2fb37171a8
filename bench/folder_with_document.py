"""A program folder with one document of many rows, filled through the command line:
the organisation, its inspection, and a tax-authority file made by zvit1df-mkdata from the
shipped field list, imported as document 1. Shared by the backup benchmark and the
restore kill loop."""

import os

import measure_memory as mm


def make_folder(cli, mkdata, data_dir, work, rows=mm.ROWS, name="prog"):
    home = os.path.join(work, name)
    mm.quiet([cli, "init", home])
    z = lambda *args: mm.quiet([cli, "--home", home, "--yes"] + list(args))
    z("inspections", "add", "NUM=" + mm.INSPECTION, "C_STI=39439980", "NAME=ДПІ у Шевченківському районі м. Києва")
    z("org", "set", "JUR=1", "EDRPOU=" + mm.EDRPOU, "SHORTNAME=ТОВ Світанок", "NAME=ТОВ Світанок",
      "TAXINSP=" + mm.INSPECTION, "ADRESS=Київ", "LEADINDTAX=2712304567", "LEADFIO=Мельничук Олександр Петрович",
      "LEADTELW=2345678", "CHIEFACCIN=2934506781", "CHIEFACCFI=Гнатюк Людмила Василівна", "CHIEFACCTE=2345679")
    tax_fields = os.path.join(data_dir, "tmpl", "1DF2.fields")
    records = os.path.join(work, "taxfile.tsv")
    fixed = {"PERIOD": "4", "RIK": "2011", "KOD": mm.EDRPOU, "TYP": "0", "OZN_DOX": "101", "OZN_PILG": "0",
             "OZNAKA": "0"}
    mm.write_records(records, mm.field_names(tax_fields), fixed, mm.row_values(rows))
    tax_file = os.path.join(work, "DA%s01.4" % mm.INSPECTION)
    mm.quiet([mkdata, "table", tax_fields, records, tax_file])
    z("doc", "import", tax_file, "--year", "2011", "--quarter", "4")
    return home


def data_files(home):
    """The program folder's data as a backup holds it: relative path -> bytes."""
    files = {}
    for folder in ("DB", "TMPL", "Tmpl"):
        path = os.path.join(home, folder)
        if not os.path.isdir(path):
            continue
        for name in os.listdir(path):
            full = os.path.join(path, name)
            if name.startswith(".") or not os.path.isfile(full) or os.path.islink(full):
                continue
            if folder == "DB" and not (name == "1DFData" or name.lower().endswith(".dbf")):
                continue
            with open(full, "rb") as f:
                files[folder + "/" + name] = f.read()
    for name in ("Params.ini", "Import.ini"):
        full = os.path.join(home, name)
        if os.path.isfile(full):
            with open(full, "rb") as f:
                files[name] = f.read()
    return files
