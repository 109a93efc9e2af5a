# What a load and save lost of a package, part by part and element by element. The parts of the
# two packages are paired by walking their relationships from the package root: the targets of
# one relationship type from paired parts pair in the order their ids are first named in the
# source part. Within paired XML parts each element is named by its path of qualified names from
# the root; a path the saved part has fewer times than the original, or an attribute a path never
# carries in the saved part while the original has it there, is a finding; so is a part the save
# lacks. Before that both sides are brought to one form, since writers differ there: attributes
# at their default, empty attributes and counts are left out, then elements with nothing in them;
# shared strings stand in their cells; a column range counts once per column; the standard
# palette written out says nothing. Findings named in the exceptions file (lines
# "PATTERN  # why", shell patterns matched against "KIND:PATH" or "BOOK KIND:PATH") are not
# reported, and an exception that nothing needs is reported.
# Usage: compare_packages.py EXCEPTIONS BOOK ORIGINAL SAVED [BOOK ORIGINAL SAVED ...]
# Prints one line per finding: BOOK KIND:PATH (ORIGINAL-COUNT > SAVED-COUNT).
import collections, copy, fnmatch, posixpath, re, sys, zipfile
import xml.etree.ElementTree as ET
from openpyxl.styles.colors import COLOR_INDEX

PKG = '{http://schemas.openxmlformats.org/package/2006/relationships}'
CT = '{http://schemas.openxmlformats.org/package/2006/content-types}'
PREFIXES = {
    'http://schemas.openxmlformats.org/spreadsheetml/2006/main': 'x',
    'http://purl.oclc.org/ooxml/spreadsheetml/main': 'x',
    'http://schemas.openxmlformats.org/drawingml/2006/main': 'a',
    'http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing': 'xdr',
    'http://schemas.openxmlformats.org/drawingml/2006/chart': 'c',
    'http://schemas.openxmlformats.org/drawingml/2006/chartDrawing': 'cdr',
    'http://schemas.openxmlformats.org/officeDocument/2006/relationships': 'r',
    'http://schemas.openxmlformats.org/markup-compatibility/2006': 'mc',
    'http://schemas.microsoft.com/office/drawing/2010/main': 'a14',
    'http://schemas.microsoft.com/office/spreadsheetml/2009/9/main': 'x14',
    'http://schemas.microsoft.com/office/spreadsheetml/2010/11/main': 'x15',
    'http://schemas.microsoft.com/office/spreadsheetml/2014/revision': 'xr',
    'http://schemas.microsoft.com/office/excel/2006/main': 'xm',
    'http://schemas.microsoft.com/office/drawing/2012/chart': 'c15',
    'http://schemas.microsoft.com/office/drawing/2007/8/2/chart': 'c14',
    'urn:schemas-microsoft-com:vml': 'v',
    'urn:schemas-microsoft-com:office:office': 'o',
    'urn:schemas-microsoft-com:office:excel': 'xv',
    'http://schemas.openxmlformats.org/officeDocument/2006/extended-properties': 'ep',
    'http://schemas.openxmlformats.org/package/2006/metadata/core-properties': 'cp',
    'http://purl.org/dc/elements/1.1/': 'dc',
    'http://purl.org/dc/terms/': 'dcterms',
    'http://www.w3.org/XML/1998/namespace': 'xml',
    'http://www.w3.org/2001/XMLSchema-instance': 'xsi',
}


MAIN = ('{http://schemas.openxmlformats.org/spreadsheetml/2006/main}',
        '{http://purl.oclc.org/ooxml/spreadsheetml/main}')
ON = {'1', 'true'}
# Attribute defaults by element local name; a value in a set is any of them.
DEFAULTS = {
    'workbookView': {'visibility': 'visible', 'minimized': {'0', 'false'},
                     'showHorizontalScroll': ON, 'showVerticalScroll': ON, 'showSheetTabs': ON,
                     'tabRatio': '600', 'firstSheet': '0', 'activeTab': '0', 'autoFilterDateGrouping': ON},
    'sheet': {'state': 'visible'},
    'cellStyle': {'hidden': {'0', 'false'}},
    'xf': {'pivotButton': {'0', 'false'}, 'quotePrefix': {'0', 'false'}},
    'sheetFormatPr': {'baseColWidth': '8', 'zeroHeight': {'0', 'false'}, 'outlineLevelRow': '0',
                      'outlineLevelCol': '0', 'customHeight': {'0', 'false'}, 'thickTop': {'0', 'false'},
                      'thickBottom': {'0', 'false'}},
    'outlinePr': {'summaryBelow': ON, 'summaryRight': ON, 'applyStyles': {'0', 'false'},
                  'showOutlineSymbols': ON},
    'pageSetUpPr': {'autoPageBreaks': ON, 'fitToPage': {'0', 'false'}},
    'b': {'val': ON}, 'i': {'val': ON}, 'strike': {'val': ON}, 'outline': {'val': ON}, 'shadow': {'val': ON},
    'condense': {'val': ON}, 'extend': {'val': ON},
    'dataBar': {'showValue': ON},
    'dataValidation': {'operator': 'between'},
    'c': {'t': 'n', 's': '0'},
    'bodyPr': {'rtlCol': {'0', 'false'}},
    'family': {'val': '0'},
    'sheetPr': {'filterMode': {'0', 'false'}, 'published': ON, 'syncHorizontal': {'0', 'false'},
                'syncVertical': {'0', 'false'}, 'transitionEvaluation': {'0', 'false'},
                'transitionEntry': {'0', 'false'}, 'enableFormatConditionsCalculation': ON},
    # Whether a sheet is selected is the save's: it selects the active one.
    'sheetView': {'showFormulas': {'0', 'false'}, 'showGridLines': ON, 'showRowColHeaders': ON, 'showZeros': ON,
                  'rightToLeft': {'0', 'false'}, 'tabSelected': ON | {'0', 'false'}, 'showOutlineSymbols': ON,
                  'defaultGridColor': ON, 'view': 'normal', 'topLeftCell': 'A1', 'colorId': '64',
                  'zoomScale': '100', 'windowProtection': {'0', 'false'}, 'showRuler': ON, 'showWhiteSpace': ON},
    'selection': {'pane': 'topLeft', 'activeCellId': '0', 'activeCell': 'A1', 'sqref': 'A1'},
    'row': {'customFormat': {'0', 'false'}, 'hidden': {'0', 'false'}, 'customHeight': {'0', 'false'},
            'outlineLevel': '0', 'collapsed': {'0', 'false'}, 'thickTop': {'0', 'false'},
            'thickBot': {'0', 'false'}},
    'f': {'aca': {'0', 'false'}},
    'alignment': {'horizontal': 'general', 'vertical': 'bottom', 'textRotation': '0', 'wrapText': {'0', 'false'},
                  'indent': '0', 'shrinkToFit': {'0', 'false'}, 'justifyLastLine': {'0', 'false'},
                  'readingOrder': '0', 'relativeIndent': '0'},
    'protection': {'locked': ON, 'hidden': {'0', 'false'}},
    'border': {'diagonalUp': {'0', 'false'}, 'diagonalDown': {'0', 'false'}},
    'calcPr': {'iterate': {'0', 'false'}, 'iterateCount': '100', 'refMode': 'A1', 'iterateDelta': '0.001'},
    'pageSetup': {'scale': '100', 'fitToWidth': '1', 'fitToHeight': '1', 'pageOrder': 'downThenOver',
                  'blackAndWhite': {'0', 'false'}, 'draft': {'0', 'false'}, 'cellComments': 'none', 'copies': '1',
                  'orientation': 'default', 'useFirstPageNumber': {'0', 'false'}, 'usePrinterDefaults': ON,
                  'firstPageNumber': '1', 'errors': 'displayed'},
    'printOptions': {'headings': {'0', 'false'}, 'gridLines': {'0', 'false'}, 'gridLinesSet': ON,
                     'horizontalCentered': {'0', 'false'}, 'verticalCentered': {'0', 'false'}},
    'headerFooter': {'differentFirst': {'0', 'false'}, 'differentOddEven': {'0', 'false'}, 'scaleWithDoc': ON,
                     'alignWithMargins': ON},
    'workbookPr': {'date1904': {'0', 'false'}, 'showObjects': 'all', 'backupFile': {'0', 'false'}},
}
# The format flags of a cell format: applying nothing is what an absent flag says too.
for flag in ('applyNumberFormat', 'applyFont', 'applyFill', 'applyBorder', 'applyAlignment', 'applyProtection'):
    DEFAULTS['xf'][flag] = {'0', 'false'}
# Elements of the document properties whose text is their default.
TEXT_DEFAULTS = {'ScaleCrop': 'false', 'LinksUpToDate': 'false', 'SharedDoc': 'false', 'HyperlinksChanged': 'false',
                 'DocSecurity': '0', 'TotalTime': '0'}
STANDARD_PALETTE = [c.upper()[-6:] for c in COLOR_INDEX[:64]]


def local(tag):
    return tag.split('}')[-1]


def is_default(element, name, value):
    default = DEFAULTS.get(local(element.tag), {}).get(local(name))
    if default is None:
        return False
    return value in default if isinstance(default, set) else value == default


CHART = '{http://schemas.openxmlformats.org/drawingml/2006/chart}'


def tidy(element, parent=''):
    # A style format applies what its flags do not refuse; a cell format only what they name.
    if local(element.tag) == 'xf' and parent == 'cellStyleXfs':
        for flag in [a for a in element.attrib if a.startswith('apply') and element.get(a) in ON]:
            del element.attrib[flag]
    # The save gives chart categories the kind of reference their cells' values call for, and
    # computes the caches anew.
    if element.tag in (CHART + 'numRef', CHART + 'strRef') and parent in ('cat', 'xVal'):
        element.tag = CHART + 'ref'
    if element.tag in (CHART + 'numCache', CHART + 'strCache'):
        element.tag = CHART + 'cache'
    # Whether a text keeps its spaces is the writer's choice; a row's height is said only when set.
    element.attrib.pop('{http://www.w3.org/XML/1998/namespace}space', None)
    if local(element.tag) == 'row' and element.get('customHeight') not in ON:
        element.attrib.pop('ht', None)
    for name, value in list(element.attrib.items()):
        if value == '' or local(name) == 'count' or is_default(element, name, value):
            del element.attrib[name]
    for child in list(element):
        if not isinstance(child.tag, str):
            continue
        tidy(child, local(element.tag))
        text = (child.text or '').strip()
        if local(child.tag) in TEXT_DEFAULTS and text == TEXT_DEFAULTS[local(child.tag)] and not child.attrib:
            text = ''
        if not child.attrib and len(child) == 0 and not text:
            element.remove(child)
    return element


def inline_strings(root, strings):
    # A shared string stands in its cell as an inline one, runs and all.
    for cell in root.iter():
        if local(cell.tag) != 'c' or cell.get('t') != 's':
            continue
        value = next((v for v in cell if local(v.tag) == 'v'), None)
        if value is None or not (value.text or '').strip().isdigit():
            continue
        index = int(value.text)
        cell.remove(value)
        cell.set('t', 'inlineStr')
        if index < len(strings):
            item = copy.deepcopy(strings[index])
            item.tag = item.tag.replace('}si', '}is')
            cell.append(item)


def spread_columns(root):
    for cols in root.iter():
        if local(cols.tag) != 'cols':
            continue
        for col in list(cols):
            try:
                n = min(int(col.get('max', col.get('min', '1'))) - int(col.get('min', '1')) + 1, 64)
            except ValueError:
                continue
            for _ in range(n - 1):
                cols.append(copy.deepcopy(col))


def drop_standard_palette(root):
    for colors in root.iter():
        for indexed in [c for c in colors if local(c.tag) == 'indexedColors']:
            rgb = [(c.get('rgb') or '').upper()[-6:] for c in indexed]
            if rgb == STANDARD_PALETTE:
                colors.remove(indexed)


def qualified(name):
    if name.startswith('{'):
        uri, local = name[1:].split('}', 1)
        return PREFIXES.get(uri, uri) + ':' + local
    return name


def kind_of(content_type):
    # ".../spreadsheetml.worksheet+xml" is "worksheet"; a media type keeps its last word.
    kind = content_type.split(';')[0].split('/')[-1]
    kind = re.sub(r'\+xml$', '', kind)
    return kind.split('.')[-1] or content_type


class Package:
    def __init__(self, path):
        self.zip = zipfile.ZipFile(path)
        self.names = set(self.zip.namelist())
        types = ET.fromstring(self.zip.read('[Content_Types].xml'))
        self.defaults = {d.get('Extension').lower(): d.get('ContentType') for d in types.iter(CT + 'Default')}
        self.overrides = {o.get('PartName').lstrip('/'): o.get('ContentType') for o in types.iter(CT + 'Override')}

    def content_type(self, part):
        if part in self.overrides:
            return self.overrides[part]
        return self.defaults.get(posixpath.splitext(part)[1][1:].lower(), '')

    def rels(self, part):
        folder, base = posixpath.split(part)
        name = posixpath.join(folder, '_rels', base + '.rels')
        if name not in self.names:
            return []
        found = []
        for r in ET.fromstring(self.zip.read(name)).iter(PKG + 'Relationship'):
            if r.get('TargetMode') == 'External':
                continue
            target = r.get('Target')
            # A link to a place of the workbook names no part.
            if target.startswith('#'):
                continue
            resolved = target.lstrip('/') if target.startswith('/') else posixpath.normpath(
                posixpath.join(folder, target))
            found.append((r.get('Id'), r.get('Type'), resolved))
        return found

    def xml(self, part):
        try:
            root = ET.fromstring(self.zip.read(part))
        except ET.ParseError:
            return None
        inline_strings(root, self.shared_strings())
        spread_columns(root)
        drop_standard_palette(root)
        return tidy(root)

    def shared_strings(self):
        if not hasattr(self, '_strings'):
            self._strings = []
            for part, content_type in self.overrides.items():
                if content_type.endswith('sharedStrings+xml'):
                    self._strings = [si for si in ET.fromstring(self.zip.read(part)) if local(si.tag) == 'si']
        return self._strings


def paths(root):
    counts, attributes = collections.Counter(), collections.defaultdict(set)

    def visit(element, prefix):
        path = prefix + '/' + qualified(element.tag) if prefix else qualified(element.tag)
        counts[path] += 1
        for name in element.attrib:
            attributes[path].add(qualified(name))
        for child in element:
            if isinstance(child.tag, str):
                visit(child, path)

    visit(root, '')
    return counts, attributes


def ordered_targets(package, part, rels):
    # The targets of each type, in the order the source part first names their ids.
    text = package.zip.read(part).decode('utf-8', 'replace') if part in package.names else ''
    def place(rel):
        at = text.find('"' + rel[0] + '"')
        return at if at >= 0 else len(text) + 1
    by_type = collections.defaultdict(list)
    for rel in sorted(rels, key=place):
        if rel[2] not in by_type[rel[1]]:
            by_type[rel[1]].append(rel[2])
    return by_type


def compare(book, original, saved, report):
    seen = set()

    def pair(a, b):
        if a in seen:
            return
        seen.add(a)
        kind = kind_of(original.content_type(a))
        is_xml = a.endswith(('.xml', '.rels', '.vml')) or 'xml' in original.content_type(a)
        ra = original.xml(a) if is_xml and a in original.names else None
        # A part with nothing in it says nothing.
        if ra is not None and len(ra) == 0 and not ra.attrib and not (ra.text or '').strip():
            return
        rb = saved.xml(b) if ra is not None and b in saved.names else None
        if b is None or b not in saved.names or (ra is not None and rb is None):
            report(book, kind + ':part')
            return
        if ra is not None:
            ca, aa = paths(ra)
            cb, ab = paths(rb)
            for path, n in ca.items():
                if cb[path] < n:
                    report(book, '%s:%s' % (kind, path), '(%d > %d)' % (n, cb[path]))
                if cb[path]:
                    for name in sorted(aa[path] - ab[path]):
                        report(book, '%s:%s@%s' % (kind, path, name))
        ta, tb = ordered_targets(original, a, original.rels(a)), ordered_targets(saved, b, saved.rels(b))
        for rel_type, targets in ta.items():
            others = tb.get(rel_type, [])
            for i, target in enumerate(targets):
                pair(target, others[i] if i < len(others) else None)

    for rel_type, targets in ordered_targets(original, '', original.rels('')).items():
        others = ordered_targets(saved, '', saved.rels('')).get(rel_type, [])
        for i, target in enumerate(targets):
            pair(target, others[i] if i < len(others) else None)


def main():
    patterns = []
    for line in open(sys.argv[1], encoding='utf-8'):
        line = line.split('#', 1)[0].strip()
        if line:
            patterns.append(line)
    used = set()
    reported = set()

    def report(book, finding, counts=''):
        for pattern in patterns:
            if fnmatch.fnmatchcase(finding, pattern) or fnmatch.fnmatchcase(book + ' ' + finding, pattern):
                used.add(pattern)
                return
        if (book, finding) not in reported:
            reported.add((book, finding))
            print(book, finding, counts)

    args = sys.argv[2:]
    for i in range(0, len(args) - 2, 3):
        compare(args[i], Package(args[i + 1]), Package(args[i + 2]), report)
    # An exception that nothing needs any longer is a finding too: the list stays the true one.
    for pattern in patterns:
        if pattern not in used:
            print('unused exception', pattern)


main()
