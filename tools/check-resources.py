#!/usr/bin/env python3
"""Reads a built Kelvane.exe and compares its resources, imports and size
with what the program must carry. Prints every mismatch; exits 1 on any.

Usage: tools/check-resources.py Kelvane.exe [--arch x86|amd64]
"""
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

KOREAN, ENGLISH_US = 1042, 1033
RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 6, 14, 16, 24
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll", "advapi32.dll"}
CLASSES = {0x80: "BUTTON", 0x81: "EDIT", 0x82: "STATIC"}

failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}: expected {expected!r}, got {actual!r}")


def resources(pe):
    """{(type, id): {language: bytes}}"""
    found = {}
    for rtype in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for rid in rtype.directory.entries:
            for lang in rid.directory.entries:
                data = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                key = (rtype.id if rtype.id is not None else str(rtype.name), rid.id if rid.id is not None else str(rid.name))
                found.setdefault(key, {})[lang.id] = data
    return found


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def align(self):
        self.pos = (self.pos + 3) & ~3

    def text(self):
        end = self.pos
        while self.data[end:end + 2] != b"\0\0":
            end += 2
        value = self.data[self.pos:end].decode("utf-16-le")
        self.pos = end + 2
        return value

    def sz_or_ord(self):
        first = self.take("H")
        if first == 0:
            return ""
        if first == 0xFFFF:
            return self.take("H")
        self.pos -= 2
        return self.text()


def dialog(data):
    r = Reader(data)
    version, signature, help_id, ex_style, style, count, x, y, cx, cy = r.take("HHIIIHhhhh")
    d = dict(version=version, signature=signature, help=help_id, exstyle=ex_style, style=style,
             rect=(x, y, cx, cy), menu=r.sz_or_ord(), cls=r.sz_or_ord(), caption=r.text())
    if style & 0x40:
        d["font"] = (*r.take("HHBB"), r.text())
    items = []
    for _ in range(count):
        r.align()
        help_id, ex_style, style, x, y, cx, cy, ident = r.take("IIIhhhhi")
        cls = r.sz_or_ord()
        title = r.sz_or_ord()
        extra = r.take("H")
        r.pos += extra
        items.append(dict(help=help_id, exstyle=ex_style, style=style, rect=(x, y, cx, cy), id=ident,
                          cls=CLASSES.get(cls, cls), text=title))
    d["items"] = items
    return d


def check_dialog(name, data, head, items):
    d = dialog(data)
    check(f"{name} format", (d["version"], d["signature"]), (1, 0xFFFF))
    for key, value in head.items():
        check(f"{name} {key}", d[key], value)
    check(f"{name} control count", len(d["items"]), len(items))
    for i, (got, want) in enumerate(zip(d["items"], items), 1):
        for key, value in want.items():
            check(f"{name} control {i} {key}", got[key], value)
        check(f"{name} control {i} extended style", got["exstyle"], 0)
        check(f"{name} control {i} help id", got["help"], 0)


def check_main_dialog(data):
    check_dialog("dialog 102", data,
                 dict(rect=(0, 0, 256, 97), caption="Kelvane-Type-1 (ver.0.1.0)", style=0x90C800C0,
                      exstyle=0x00040000, menu="", cls="", help=0, font=(10, 400, 0, 129, "굴림")),
                 [dict(cls="STATIC", id=-1, text="초 (Second)", rect=(167, 7, 42, 8), style=0x50020000),
                  dict(cls="STATIC", id=-1, text="YYYY-MM-DD HH:MN:SS.MS", rect=(17, 69, 95, 8), style=0x50020000),
                  dict(cls="EDIT", id=1000, text="", rect=(17, 7, 138, 18), style=0x50810080),
                  dict(cls="EDIT", id=1001, text="", rect=(121, 69, 121, 17), style=0x50810880),
                  dict(cls="BUTTON", id=1002, text="변환(&C)", rect=(17, 34, 168, 27), style=0x50010000),
                  dict(cls="BUTTON", id=1003, text="ceil 처리", rect=(197, 34, 45, 14), style=0x50010003)])


def check_about_dialog(data):
    check_dialog("dialog 100", data,
                 dict(rect=(0, 0, 235, 55), caption="About Kelvane", style=0x80C800C8, exstyle=0,
                      menu="", cls="", help=0, font=(8, 0, 0, 1, "MS Shell Dlg")),
                 [dict(cls="STATIC", id=-1, text=128, rect=(11, 17, 20, 20), style=0x50000003),
                  dict(cls="STATIC", id=-1, text="Kelvane-Type-1 ver.0.1.0", rect=(40, 10, 119, 8), style=0x50020080),
                  dict(cls="STATIC", id=-1, rect=(40, 25, 119, 8), style=0x50020000),
                  dict(cls="BUTTON", id=1, text="OK", rect=(178, 7, 50, 16), style=0x50030001)])
    notice = dialog(data)["items"][2]["text"]
    if not (isinstance(notice, str) and notice and any(ch.isdigit() for ch in notice)):
        failures.append(f"dialog 100 legal notice has no year: {notice!r}")


def check_icons(found):
    groups = [key for key in found if key[0] == RT_GROUP_ICON]
    check("icon groups", groups, [(RT_GROUP_ICON, 128)])
    data = found[(RT_GROUP_ICON, 128)].get(KOREAN)
    if data is None:
        failures.append("icon group 128 is not Korean")
        return
    reserved, kind, count = struct.unpack_from("<HHH", data)
    check("icon group kind", (reserved, kind), (0, 1))
    expected = [(s, 8) for s in (16, 24, 32, 48)] + [(s, 32) for s in (16, 24, 32, 48)]
    entries = [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i) for i in range(count)]
    check("icon images (size, depth)", [(e[0], e[5]) for e in entries], expected)
    check("icon image ids", [e[7] for e in entries], list(range(1, 9)))
    for w, h, colours, _, planes, bits, size, ident in entries:
        image = found.get((RT_ICON, ident), {}).get(KOREAN)
        if image is None:
            failures.append(f"icon image {ident} missing or not Korean")
            continue
        hsize, width, height, iplanes, ibits, compression, _, _, _, used, _ = struct.unpack_from("<IiiHHIIiiII", image)
        check(f"icon image {ident} header", (hsize, width, height, iplanes, ibits, compression),
              (40, w, 2 * h, 1, bits, 0))
        palette = (used or 256) * 4 if ibits == 8 else 0
        xor = ((w * ibits + 31) // 32) * 4 * h
        mask = ((w + 31) // 32) * 4 * h
        check(f"icon image {ident} bytes (header, palette, colour, mask)", len(image), 40 + palette + xor + mask)
        if ibits == 8:
            check(f"icon image {ident} palette entries", used, 256)
        else:
            alphas = {image[40 + i + 3] for i in range(0, xor, 4)}
            if not (0 in alphas and 255 in alphas):
                failures.append(f"icon image {ident} has no transparent and opaque alpha")


def check_version(pe, found):
    check("version block languages", sorted(found.get((RT_VERSION, 1), {})), [KOREAN])
    fixed = pe.VS_FIXEDFILEINFO[0]
    check("version fixed part",
          (fixed.FileVersionMS, fixed.FileVersionLS, fixed.ProductVersionMS, fixed.ProductVersionLS,
           fixed.FileFlagsMask, fixed.FileFlags, fixed.FileOS, fixed.FileType, fixed.FileSubtype,
           fixed.FileDateMS, fixed.FileDateLS),
          (1, 0, 1, 0, 0x3F, 0, 4, 1, 0, 0, 0))
    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables = [(t.LangID, list(t.entries.items())) for t in info.StringTable]
        elif info.Key == b"VarFileInfo":
            translations = [{k.decode() if isinstance(k, bytes) else k: v.decode() if isinstance(v, bytes) else v
                             for k, v in var.entry.items()} for var in info.Var]
    check("string table keys", [t[0] for t in tables], [b"040904e4"])
    if tables:
        entries = tables[0][1]
        keys = [k.decode() for k, _ in entries]
        check("string entries", keys, ["CompanyName", "FileDescription", "FileVersion", "InternalName",
                                       "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"])
        values = {k.decode(): v.decode() for k, v in entries}
        for key, value in (("CompanyName", "Kelvane"), ("FileDescription", "Kelvane"), ("FileVersion", "0.1.0.0"),
                           ("InternalName", "Kelvane.exe"), ("OriginalFilename", "Kelvane.exe"),
                           ("ProductName", "Kelvane"), ("ProductVersion", "0.1.0.0")):
            check(f"version {key}", values.get(key), value)
        if not values.get("LegalCopyright"):
            failures.append("version LegalCopyright is empty")
    check("translations", translations, [{"Translation": "0x0409 0x04e4"}])


def check_manifest(found, arch):
    check("manifest languages", sorted(found.get((RT_MANIFEST, 1), {})), [ENGLISH_US])
    data = found.get((RT_MANIFEST, 1), {}).get(ENGLISH_US, b"")
    text = data.decode("utf-8")
    if text.lstrip().startswith("<?xml"):
        failures.append("manifest has an XML declaration")
    ns = "{urn:schemas-microsoft-com:asm.v1}"
    root = ET.fromstring(text)
    check("manifest root", (root.tag, root.attrib), (ns + "assembly", {"manifestVersion": "1.0"}))
    check("manifest children", [c.tag for c in root], [ns + "dependency"])
    identities = root.findall(f"./{ns}dependency/{ns}dependentAssembly/{ns}assemblyIdentity")
    check("manifest dependencies", len(identities), 1)
    if identities:
        check("manifest dependency", identities[0].attrib,
              {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
               "processorArchitecture": arch, "publicKeyToken": "6595b64144ccf1df", "language": "*"})
    if root.find(f"{ns}assemblyIdentity") is not None or "requestedExecutionLevel" in text:
        failures.append("manifest names an identity or an execution level")


def string_resource(found, number):
    block = found.get((RT_STRING, number // 16 + 1), {}).get(KOREAN)
    if block is None:
        return None
    pos = 0
    for index in range(16):
        length = struct.unpack_from("<H", block, pos)[0]
        value = block[pos + 2:pos + 2 + 2 * length].decode("utf-16-le")
        pos += 2 + 2 * length
        if index == number % 16:
            return value
    return None


def main():
    path = sys.argv[1]
    arch = sys.argv[sys.argv.index("--arch") + 1] if "--arch" in sys.argv else "x86"
    pe = pefile.PE(path)
    machine = {"x86": 0x14C, "amd64": 0x8664}[arch]
    check("machine", pe.FILE_HEADER.Machine, machine)
    check("optional header magic", pe.OPTIONAL_HEADER.Magic, 0x10B if arch == "x86" else 0x20B)
    check("subsystem (windows GUI)", pe.OPTIONAL_HEADER.Subsystem, 2)
    found = resources(pe)
    for (rtype, rid), langs in found.items():
        expected = [ENGLISH_US] if rtype == RT_MANIFEST else [KOREAN]
        check(f"languages of resource type {rtype} number {rid}", sorted(langs), expected)
    check_main_dialog(found[(RT_DIALOG, 102)][KOREAN])
    check_about_dialog(found[(RT_DIALOG, 100)][KOREAN])
    check("dialog templates", sorted(k[1] for k in found if k[0] == RT_DIALOG), [100, 102])
    check("string 101", string_resource(found, 101), "&About Kelvane...")
    check("string 0xF107", string_resource(found, 0xF107), "Failed to launch help.")
    check("string 0xE000 (no application title)", string_resource(found, 0xE000), None)
    check_icons(found)
    check_version(pe, found)
    check_manifest(found, arch)
    dlls = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    extra = [d for d in dlls if d not in SYSTEM_DLLS]
    check("imports outside what Windows ships", extra, [])
    if arch == "x86":
        size = len(pe.__data__)
        if size > 128 * 1024:
            failures.append(f"size {size} bytes is above 128 KiB (131,072 bytes)")
    for failure in failures:
        print("MISMATCH", failure)
    print(f"{path}: {len(failures)} mismatches; imports {', '.join(dlls)}; {len(pe.__data__)} bytes")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
