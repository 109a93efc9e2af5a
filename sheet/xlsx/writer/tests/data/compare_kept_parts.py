# Compares the kept parts of a package with those of its resave: one line per part of the list,
# "same NAME" when the two agree (XML after canonicalisation, other parts byte for byte, the given
# attributes of the root left out), "differs NAME" or "missing NAME" otherwise; then one line per
# relationship of the resave's workbook, package, VBA, sheet and pivot cache parts, "rel SOURCE ID TYPE-TAIL TARGET".
# Usage: compare_kept_parts.py IN OUT PART[:IGNORED,ATTRIBUTES]...
import posixpath, sys, zipfile
import xml.etree.ElementTree as ET

def canonical(data, ignored):
    root = ET.fromstring(data)
    for name in ignored:
        for key in list(root.attrib):
            if key == name or key.endswith('}' + name):
                del root.attrib[key]
    return ET.canonicalize(ET.tostring(root), strip_text=True)

src, out = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])
for item in sys.argv[3:]:
    name, _, ignored = item.partition(':')
    ignored = [a for a in ignored.split(',') if a]
    if name not in out.namelist():
        print('missing', name)
        continue
    a, b = src.read(name), out.read(name)
    if name.endswith(('.xml', '.vml')):
        same = canonical(a, ignored) == canonical(b, ignored)
    else:
        same = a == b
    print('same' if same else 'differs', name)
for source in ['', 'xl/workbook.xml', 'xl/vbaProject.bin', 'xl/worksheets/sheet1.xml', 'korvane/plant.xml',
               'xl/pivotCache/pivotCacheDefinition1.xml']:
    folder, base = posixpath.split(source)
    rels = posixpath.join(folder, '_rels', base + '.rels')
    if rels not in out.namelist():
        continue
    for r in ET.fromstring(out.read(rels)):
        print('rel', source or '/', r.get('Id'), r.get('Type').rsplit('/', 1)[-1], r.get('Target'))
