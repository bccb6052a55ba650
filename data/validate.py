#!/usr/bin/env python3
"""Checks the curated data files of this folder before the builders read them.

Run from anywhere: python3 data/validate.py. Prints one line per problem and exits 1 when
there is any; prints a short summary and exits 0 otherwise.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

HEADER = ("Reference Name1 Name2 Name3 Kanji1 Kanji2 Kanji3 Sensei Father Era Province School "
          "Misc1 Misc2 Misc3 Signatures Remarks").split()
# Windows-1252 bytes a field may hold once stored (School: what the edit dialog admits).
CAPACITY = {"Reference": 8, "Name1": 7, "Name2": 7, "Name3": 7, "Sensei": 8, "Father": 8,
            "Era": 12, "Province": 18, "School": 12, "Misc1": 10, "Misc2": 10, "Misc3": 10,
            "Signatures": 255, "Remarks": 255}
UPPER_FIELDS = ["Reference", "Name1", "Name2", "Name3", "Sensei", "Father", "Era", "Province",
                "School", "Misc1", "Misc2", "Misc3"]

# Every key of the program's era name table: era names (plain and with their parenthesised
# first year), historical periods, alternative spellings and the northern court's eras.
ERA_KEYS = {
    'ANEI', 'ANGEN', 'ANNA', 'ANSEI', 'ANTEI', 'BUMMEI', 'BUMPO', 'BUNAN', 'BUNCHU', 'BUNEI',
    'BUNJI', 'BUNKA', 'BUNKI', 'BUNKYU', 'BUNMEI', 'BUNO', 'BUNPO', 'BUNROKU', 'BUNRYAKU',
    'BUNSEI', 'BUNSHO', 'BUNWA', 'CHIAN', 'CHOGEN', 'CHOHO', 'CHOJI', 'CHOKAN', 'CHOKUTO',
    'CHOKYO', 'CHOKYU', 'CHOROKU', 'CHORYAKU', 'CHOSHO', 'CHOTOKU', 'CHOWA', 'DAIDO', 'DAIJI',
    'EDO', 'EICHO', 'EIEN', 'EIHO', 'EIJI', 'EIKAN', 'EIKYO', 'EIKYU', 'EIMAN', 'EININ', 'EIROKU',
    'EIRYAKU', 'EISHO', 'EISHO(1046-)', 'EISHO(1504-)', 'EISO', 'EITOKU', 'EIWA', 'EMBUN', 'EMPO',
    'ENBUN', 'ENCHO', 'ENGEN', 'ENGI', 'ENKEI', 'ENKYO', 'ENKYU', 'ENO', 'ENPO', 'ENRYAKU',
    'ENTOKU', 'GANGYO', 'GEMBUN', 'GENBUN', 'GENCHU', 'GENDAI', 'GENDAITO', 'GENEI', 'GENJI',
    'GENKI', 'GENKO', 'GENKYO', 'GENKYU', 'GENNA', 'GENNIN', 'GENO', 'GENROKU', 'GENTOKU',
    'HEIAN', 'HEIJI', 'HEISEI', 'HOAN', 'HOEI', 'HOEN', 'HOGEN', 'HOJI', 'HOKI', 'HOREKI',
    'HOTOKU', 'JINGO-KEIUN', 'JINKI', 'JIRYAKU', 'JISHO', 'JOAN', 'JOEI', 'JOGAN', 'JOGEN',
    'JOGEN(976-)', 'JOHO', 'JOJI', 'JOKYO', 'JOO', 'JOWA', 'JUEI', 'KAEI', 'KAGEN', 'KAHO',
    'KAKEI', 'KAKITSU', 'KAMAKURA', 'KAMBUN', 'KAMPO', 'KANBUN', 'KANEI', 'KANEN', 'KANGEN',
    'KANGEN(1243-', 'KANGEN(1302)', 'KANJI', 'KANKI', 'KANKO', 'KANNA', 'KANNIN', 'KANO', 'KANPO',
    'KANPYO', 'KANSEI', 'KANSHO', 'KANTOKU', 'KAO', 'KAREKI', 'KAROKU', 'KASHO', 'KASHO(1106-)',
    'KASHO(848-)', 'KATEI', 'KEIAN', 'KEICHO', 'KEIO', 'KEIUN', 'KEMMU', 'KENCHO', 'KENEI',
    'KENJI', 'KENKYU', 'KENMU', 'KENNIN', 'KENPO', 'KENRYAKU', 'KENTOKU', 'KOAN', 'KOCHO', 'KOEI',
    'KOGEN', 'KOHEI', 'KOHO', 'KOJI', 'KOJI(1142-)', 'KOJI(1555-)', 'KOKA', 'KOKOKU', 'KONIN',
    'KOO', 'KORYAKU', 'KOSHO', 'KOTO', 'KOWA', 'KOWA(1099-)', 'KOWA(1381-)', 'KYOHO', 'KYOROKU',
    'KYOTOKU', 'KYOWA', 'KYUAN', 'KYUJU', 'MANEN', 'MANJI', 'MANJU', 'MEIJI', 'MEIO', 'MEIREKI',
    'MEITOKU', 'MEIWA', 'MOMMU', 'MOMOYAMA', 'MUROMACHI', 'NAMBOKUCHO', 'NARA', 'NINJI', 'NINJU',
    'NINNA', 'NINNAN', 'NINPEI', 'OAN', 'OCHO', 'OEI', 'OHO', 'ONIN', 'OTOKU', 'OWA', 'REIKI',
    'RYAKUNIN', 'RYAKUO', 'SAIKO', 'SHINSHINTO', 'SHINTO', 'SHITOKU', 'SHOAN', 'SHOCHO', 'SHOCHU',
    'SHOGEN', 'SHOGEN(1207-', 'SHOGEN(1259)', 'SHOHEI', 'SHOHEI(1346-', 'SHOHO', 'SHOHYO',
    'SHOJI', 'SHOKA', 'SHOKEI', 'SHOKYU', 'SHOO', 'SHOO(1288-)', 'SHOO(1652-)', 'SHORYAKU',
    'SHORYAKU(107', 'SHORYAKU(990', 'SHOTAI', 'SHOTOKU', 'SHOTOKU(1097', 'SHOTOKU(1711', 'SHOWA',
    'SHOWA(1312-)', 'SHOWA(1926-)', 'TAIEI', 'TAIHO', 'TAISHO', 'TEIWA', 'TEMMEI', 'TEMMON',
    'TEMPO', 'TENAN', 'TENBUN', 'TENCHI', 'TENCHO', 'TENEI', 'TENEN', 'TENGEN', 'TENGI', 'TENGYO',
    'TENJU', 'TENMEI', 'TENNA', 'TENNIN', 'TENO', 'TENPO', 'TENPUKU', 'TENPYO', 'TENPYO-HOJI',
    'TENPYO-JINGO', 'TENPYO-SHOHO', 'TENROKU', 'TENRYAKU', 'TENSHO', 'TENSHO(1131)',
    'TENSHO(1573-', 'TENTOKU', 'TENYO', 'TOKUJI', 'WADO', 'YORO', 'YOWA',
}

# Blade details in the three miscellaneous fields of a blade database: for each position
# (field, 1-based character) its kind and the codes it admits.
CODES = {
    ("Misc1", 8): "ABCDE", ("Misc1", 9): "ABC", ("Misc1", 10): "ABC",
    ("Misc2", 6): "ABCDEFZ", ("Misc2", 7): "ABCZ", ("Misc2", 8): "ABCD", ("Misc2", 9): "ABCD",
    ("Misc2", 10): "ABCDEFGHIJZ",
    ("Misc3", 5): "ABCDEF", ("Misc3", 6): "ABCDEZ", ("Misc3", 7): "ABC",
    ("Misc3", 8): "ABCDEFGZ",
}
# Flag positions and the highest sum of their flags.
FLAGS = {("Misc2", 1): 127, ("Misc2", 2): 255, ("Misc2", 3): 255, ("Misc2", 4): 255,
         ("Misc2", 5): 1, ("Misc3", 1): 15, ("Misc3", 2): 31, ("Misc3", 3): 31, ("Misc3", 4): 7}

IMAGE_EXTENSIONS = (".BMP", ".JPG", ".TIF", ".GIF", ".PCX", ".PNG")


def load_jis():
    """Unicode code point -> KanjiNumber, from the program's own JIS X 0208 table."""
    path = os.path.join(ROOT, "src", "kanji", "jis_table.inc")
    table = {}
    try:
        with open(path, encoding="ascii") as f:
            pairs = re.findall(r"\{0x([0-9A-Fa-f]+),0x([0-9A-Fa-f]+)\}", f.read())
    except OSError:
        pairs = []
    for number, (_, uni) in enumerate(pairs, start=1):
        table[int(uni, 16)] = number
    return table


JIS = load_jis()


def kanji_number(ch):
    if JIS:
        return JIS.get(ord(ch), 0)
    # Without the table: a two-byte EUC-JP code is a JIS X 0208 character.
    try:
        b = ch.encode("euc_jp")
    except UnicodeEncodeError:
        return 0
    return 1 if len(b) == 2 and b[0] >= 0xA1 else 0


def cp1252_len(text):
    try:
        return len(text.encode("cp1252"))
    except UnicodeEncodeError:
        return None


def stored_signatures(text):
    """Signatures as stored: every bracketed KANJI becomes its number, blank-separated."""
    def repl(m):
        return "[" + " ".join(str(kanji_number(c)) for c in m.group(1)) + "]"
    return re.sub(r"\[([^\]]*)\]", repl, text)


def read_tsv(path, problems):
    rows = []
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0].split("\t") != HEADER:
        problems.append(f"{path}:1: header is not the 17 field names")
        return rows
    for n, line in enumerate(lines[1:], start=2):
        if line.startswith("#") or line == "":
            continue
        if line.endswith("\r"):
            problems.append(f"{path}:{n}: carriage return at the end of the line")
            line = line[:-1]
        cells = line.split("\t")
        if len(cells) != 17:
            problems.append(f"{path}:{n}: {len(cells)} columns, expected 17")
            continue
        rows.append((n, dict(zip(HEADER, cells))))
    return rows


def check_smiths(path, blade, problems):
    rows = read_tsv(path, problems)
    refs = {}
    for n, r in rows:
        where = f"{path}:{n} ({r['Reference']})"
        for field in HEADER:
            value = r[field]
            if field.startswith("Kanji"):
                if value and (len(value) != 1 or not kanji_number(value)):
                    problems.append(f"{where}: {field} {value!r} is not one JIS X 0208 character")
                continue
            if blade and field.startswith("Misc"):
                continue
            if field in UPPER_FIELDS and value != value.strip():
                problems.append(f"{where}: {field} has leading or trailing blanks")
            stored = stored_signatures(value) if field == "Signatures" else value
            size = cp1252_len(stored)
            if size is None:
                problems.append(f"{where}: {field} has a character outside Windows-1252")
            elif size > CAPACITY[field]:
                problems.append(f"{where}: {field} holds {size} bytes, capacity {CAPACITY[field]}")
            if field in UPPER_FIELDS and value != value.upper():
                problems.append(f"{where}: {field} is not upper case")
        if not r["Reference"]:
            problems.append(f"{where}: empty Reference")
        elif not re.fullmatch(r"[A-Z0-9]+", r["Reference"]):
            problems.append(f"{where}: Reference should be letters and digits only")
        if r["Reference"] in refs:
            problems.append(f"{where}: Reference also on line {refs[r['Reference']]}")
        refs.setdefault(r["Reference"], n)
        for a, b in (("Name1", "Kanji1"), ("Name2", "Kanji2"), ("Name3", "Kanji3")):
            if bool(r[a]) != bool(r[b]):
                problems.append(f"{where}: {a} and {b} should be both filled or both empty")
        if r["Era"] and r["Era"] not in ERA_KEYS:
            problems.append(f"{where}: Era {r['Era']!r} is not a name of the era table")
        for m in re.finditer(r"\[([^\]]*)\]", r["Signatures"]):
            for ch in m.group(1):
                if not kanji_number(ch):
                    problems.append(f"{where}: bracketed {ch!r} is not a JIS X 0208 character")
        if r["Signatures"].count("[") != r["Signatures"].count("]"):
            problems.append(f"{where}: unbalanced brackets in Signatures")
        if blade:
            check_blade(where, r, problems)
    for n, r in rows:
        for field in ("Sensei", "Father"):
            ref = r[field]
            if ref and ref not in refs:
                problems.append(f"{path}:{n} ({r['Reference']}): {field} {ref} is no Reference")
            if ref and ref == r["Reference"]:
                problems.append(f"{path}:{n} ({r['Reference']}): {field} is the smith himself")
    check_cycles(path, rows, problems)
    return rows


def check_cycles(path, rows, problems):
    up = {r["Reference"]: r for _, r in rows}
    for field in ("Sensei", "Father"):
        for _, r in rows:
            seen = set()
            ref = r["Reference"]
            while ref in up and ref not in seen:
                seen.add(ref)
                ref = up[ref][field]
            if ref in seen:
                problems.append(f"{path}: {field} chain from {r['Reference']} loops at {ref}")


def check_blade(where, r, problems):
    for field in ("Misc1", "Misc2", "Misc3"):
        value = r[field]
        try:
            raw = value.encode("cp1252")
        except UnicodeEncodeError:
            problems.append(f"{where}: {field} has a character outside Windows-1252")
            return
        if len(raw) != 10:
            problems.append(f"{where}: {field} must be exactly 10 characters, is {len(raw)}")
            return
        for i in range(1, 11):
            c = raw[i - 1]
            key = (field, i)
            if key in CODES:
                if chr(c) not in CODES[key]:
                    problems.append(f"{where}: {field} character {i} {chr(c)!r} is no code")
            elif key in FLAGS:
                if c < 32 or c == 127 or c - 32 > FLAGS[key]:
                    problems.append(f"{where}: {field} character {i} code {c} is no flag set")
    m1, m3 = r["Misc1"], r["Misc3"]
    for text, what in ((m1[0:4], "NAGASA"), (m1[4:7], "SORI")):
        if not re.fullmatch(r" *[0-9]+", text):
            problems.append(f"{where}: {what} {text!r} is not right-aligned digits")
    if not m3[8].isdigit():
        problems.append(f"{where}: number of MEKUGI-ANA {m3[8]!r} is not a digit")
    if m3[9] != " ":
        problems.append(f"{where}: character 10 of Misc3 must be a blank")


def check_text_files(smith_refs, problems):
    folder = os.path.join(HERE, "text")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    for name in names:
        base, ext = os.path.splitext(name)
        # REF.TXT, or REF followed by one letter (a second file of the same smith).
        if ext != ".TXT" or not (base in smith_refs or
                                 (base[:-1] in smith_refs and "A" <= base[-1:] <= "Z")):
            problems.append(f"text/{name}: not the text file of a smith")
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        if any(b > 126 or (b < 32 and b not in (10, 13)) for b in data):
            problems.append(f"text/{name}: not plain ASCII text")
    return names


def check_lists(smith_refs, provinces, problems):
    folder = os.path.join(HERE, "media")
    media = set(os.listdir(folder)) if os.path.isdir(folder) else set()
    media_bases = {}
    for name in media:
        base, ext = os.path.splitext(name)
        if ext.upper() not in IMAGE_EXTENSIONS:
            problems.append(f"media/{name}: extension is not one the program looks for")
        if os.path.getsize(os.path.join(HERE, "media", name)) > 50 * 1024:
            problems.append(f"media/{name}: larger than 50 KB")
        media_bases.setdefault(base.upper(), []).append(name)
    for list_name, keys in (("OSHILIST.DAT", smith_refs), ("MAPLIST.DAT", smith_refs | provinces)):
        path = os.path.join(HERE, "lists", list_name)
        try:
            with open(path, "rb") as f:
                lines = f.read().decode("ascii").split("\n")
        except (OSError, UnicodeDecodeError) as e:
            problems.append(f"lists/{list_name}: cannot be read as ASCII text ({e})")
            continue
        for n, line in enumerate(lines, start=1):
            line = line.rstrip("\r")
            if not line:
                continue
            if len(line) > 80:
                problems.append(f"lists/{list_name}:{n}: longer than 80 characters")
            parts = line.split()
            if parts[0].upper() not in keys:
                problems.append(f"lists/{list_name}:{n}: key {parts[0]} is no smith or province")
            picture = parts[1] if len(parts) > 1 else "X"
            base = re.split(r"[ .]", picture)[0].upper()
            if base != "X" and base not in media_bases:
                problems.append(f"lists/{list_name}:{n}: no picture {base} in media/")


def main():
    problems = []
    smiths = check_smiths(os.path.join(HERE, "smiths", "KATANA.tsv"), False, problems)
    blades = check_smiths(os.path.join(HERE, "smiths", "BKATANA.tsv"), True, problems)
    refs = {r["Reference"] for _, r in smiths} | {r["Reference"] for _, r in blades}
    provinces = {r["Province"] for _, r in smiths} | {r["Province"] for _, r in blades}
    texts = check_text_files(refs, problems)
    check_lists(refs, provinces, problems)
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"ok: {len(smiths)} smiths, {len(blades)} blades, {len(texts)} text files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
