# Compares what a load and save must keep of a package: per sheet the elements sheetPr,
# sheetViews, autoFilter, hyperlinks and headerFooter, the shared strings with their extension
# list, and in the workbook part fileVersion's code name, workbookPr, bookViews and calcPr's
# fullCalcOnLoad. Attributes at their default and empty elements are left out and booleans read
# as 1 or 0, since writers differ there; whether a sheet is selected is left out, as the save
# selects the active one; a hyperlink's relationship is replaced by its target, and a target
# "#place" by the place. Prints "same PART ELEMENT" or "differs PART ELEMENT" with both forms.
# Usage: compare_round_trip.py IN OUT
import posixpath, sys, zipfile
import xml.etree.ElementTree as ET

MAIN = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
REL = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
PKG = '{http://schemas.openxmlformats.org/package/2006/relationships}'
DEFAULTS = {
    'sheetPr': {'syncHorizontal': '0', 'syncVertical': '0', 'transitionEvaluation': '0', 'transitionEntry': '0',
                'published': '1', 'filterMode': '0', 'enableFormatConditionsCalculation': '1'},
    'outlinePr': {'applyStyles': '0', 'summaryBelow': '1', 'summaryRight': '1', 'showOutlineSymbols': '1'},
    'pageSetUpPr': {'autoPageBreaks': '1', 'fitToPage': '0'},
    'sheetView': {'windowProtection': '0', 'showFormulas': '0', 'showGridLines': '1', 'showRowColHeaders': '1',
                  'showZeros': '1', 'rightToLeft': '0', 'tabSelected': '0', 'showRuler': '1',
                  'showOutlineSymbols': '1', 'defaultGridColor': '1', 'showWhiteSpace': '1', 'view': 'normal',
                  'topLeftCell': 'A1', 'colorId': '64', 'zoomScale': '100', 'zoomScaleNormal': '0',
                  'zoomScalePageLayoutView': '0', 'zoomScaleSheetLayoutView': '0', 'zoomToFit': '0'},
    'pane': {'xSplit': '0', 'ySplit': '0', 'activePane': 'topLeft', 'state': 'split'},
    'selection': {'pane': 'topLeft', 'activeCellId': '0', 'activeCell': None, 'sqref': 'A1'},
    'headerFooter': {'differentOddEven': '0', 'differentFirst': '0', 'scaleWithDoc': '1', 'alignWithMargins': '1'},
    'workbookPr': {'date1904': '0', 'showObjects': 'all', 'showBorderUnselectedTables': '1', 'filterPrivacy': '0',
                   'promptedSolutions': '0', 'showInkAnnotation': '1', 'backupFile': '0',
                   'saveExternalLinkValues': '1', 'updateLinks': 'userSet', 'hidePivotFieldList': '0',
                   'showPivotChartFilter': '0', 'allowRefreshQuery': '0', 'publishItems': '0',
                   'checkCompatibility': '0', 'autoCompressPictures': '1', 'refreshAllConnections': '0'},
    'workbookView': {'visibility': 'visible', 'minimized': '0', 'showHorizontalScroll': '1',
                     'showVerticalScroll': '1', 'showSheetTabs': '1', 'tabRatio': '600', 'firstSheet': '0',
                     'activeTab': '0', 'autoFilterDateGrouping': '1', 'xWindow': '0', 'yWindow': '0',
                     'windowWidth': '0', 'windowHeight': '0'},
}
BOOLS = {'true': '1', 'on': '1', 'false': '0', 'off': '0'}


def local(tag):
    return tag.split('}')[-1]


def rels(book, part):
    folder, base = posixpath.split(part)
    name = posixpath.join(folder, '_rels', base + '.rels')
    if name not in book.namelist():
        return {}
    return {r.get('Id'): r.get('Target') for r in ET.fromstring(book.read(name)).iter(PKG + 'Relationship')}


def tidy(element, links):
    defaults = DEFAULTS.get(local(element.tag), {})
    # Whether a text keeps its spaces is the writer's choice where it has none to keep.
    element.attrib.pop('{http://www.w3.org/XML/1998/namespace}space', None)
    for key in list(element.attrib):
        value = BOOLS.get(element.attrib[key], element.attrib[key])
        name = local(key)
        if key == REL + 'id' and local(element.tag) == 'hyperlink':
            del element.attrib[key]
            target = links.get(value, '')
            if target.startswith('#'):
                element.set('location', element.get('location') or target[1:])
            else:
                element.set('target', target)
            continue
        if name in defaults and (defaults[name] is None or defaults[name] == value):
            del element.attrib[key]
        else:
            element.attrib[key] = value
    for child in list(element):
        tidy(child, links)
        # An element left with nothing in it says nothing.
        if not child.attrib and len(child) == 0 and not (child.text or ''):
            element.remove(child)
    return element


def text(element):
    if element is None or (not element.attrib and len(element) == 0):
        return '(none)'
    return ET.canonicalize(ET.tostring(element), strip_text=True)


def compare(part, a, b, what):
    print(('same %s %s' % (part, what)) if a == b else ('differs %s %s\n  in:  %s\n  out: %s' % (part, what, a, b)))


src, out = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])
for part in sorted(n for n in src.namelist() if n.startswith('xl/worksheets/sheet')):
    forms = []
    for book in (src, out):
        root = ET.fromstring(book.read(part))
        forms.append({name: root.find(MAIN + name) for name in
                      ('sheetPr', 'sheetViews', 'autoFilter', 'hyperlinks', 'headerFooter')})
        # The active sheet is saved selected, as a reader needs it to be.
        for view in root.iter(MAIN + 'sheetView'):
            view.attrib.pop('tabSelected', None)
        links = rels(book, part)
        for element in forms[-1].values():
            if element is not None:
                tidy(element, links)
    for name in forms[0]:
        compare(part, text(forms[0][name]), text(forms[1][name]), name)
if 'xl/sharedStrings.xml' in src.namelist():
    a, b = (ET.fromstring(book.read('xl/sharedStrings.xml')) for book in (src, out))
    compare('xl/sharedStrings.xml', [text(tidy(e, {})) for e in a], [text(tidy(e, {})) for e in b], 'sst')
wa, wb = (ET.fromstring(book.read('xl/workbook.xml')) for book in (src, out))


def attribute(root, element, name, default=None):
    found = root.find(MAIN + element)
    value = found.get(name, default) if found is not None else default
    return BOOLS.get(value, value)


compare('xl/workbook.xml', attribute(wa, 'fileVersion', 'codeName'), attribute(wb, 'fileVersion', 'codeName'),
        'fileVersion/codeName')
for name in ('workbookPr', 'bookViews'):
    a, b = (root.find(MAIN + name) for root in (wa, wb))
    compare('xl/workbook.xml', text(tidy(a, {}) if a is not None else None),
            text(tidy(b, {}) if b is not None else None), name)
compare('xl/workbook.xml', attribute(wa, 'calcPr', 'fullCalcOnLoad', '0'), attribute(wb, 'calcPr', 'fullCalcOnLoad', '0'),
        'calcPr/fullCalcOnLoad')
