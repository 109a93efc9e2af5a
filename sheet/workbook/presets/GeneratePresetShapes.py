#!/usr/bin/python3
"""Builds the preset shape definitions (DrawingML geometry: avLst, gdLst, ahLst, cxnLst, rect,
pathLst per preset) from LibreOffice's copy of the published preset shapes, the file
share/filter/oox-drawingml-cs-presets of the Debian package libreoffice-common. That file holds
each preset after import into LibreOffice's custom-shape properties: one infix equation per guide,
parameters that point to equations or adjust values, and the paths as coordinate and segment lists.
Every equation there follows one fixed template per guide operator, so the operators come back
one to one.

Usage: GeneratePresetShapes.py <presets file> <output .cpp>
The .cpp holds the XML zlib-compressed as the array PresetShapesXml."""

import re
import sys
import zlib

DRAWINGML = "http://schemas.openxmlformats.org/drawingml/2006/main"
UNBOUNDED = 2147483647


class Fail(Exception):
    pass


# ---- the property dump notation: (type) value, { items }, Name = value ----

TOKEN = re.compile(r'\s*(?:(\()([^()]*)\)|(\{)|(\})|(,)|(=)|"((?:[^"\\]|\\.)*)"|([^\s,{}()=]+))')


def tokens(text):
    pos = 0
    out = []
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m or m.end() == pos:
            if text[pos:].strip() == "":
                break
            raise Fail("unreadable property text at " + text[pos:pos + 40])
        pos = m.end()
        if m.group(1):
            out.append(("type", m.group(2)))
        elif m.group(3):
            out.append(("{", None))
        elif m.group(4):
            out.append(("}", None))
        elif m.group(5):
            out.append((",", None))
        elif m.group(6):
            out.append(("=", None))
        elif m.group(7) is not None:
            out.append(("str", m.group(7)))
        else:
            out.append(("word", m.group(8)))
    return out


def parse_value(toks, i):
    kind, text = toks[i]
    if kind == "type":
        value, i = parse_value(toks, i + 1)
        if text == "any" and isinstance(value, list) and len(value) == 1:
            value = value[0]
        return value, i
    if kind == "{":
        i += 1
        items, fields = [], {}
        while toks[i][0] != "}":
            if toks[i][0] == ",":  # the dump writes an empty slot as ", ,"
                i += 1
                continue
            if toks[i][0] == "word" and toks[i + 1][0] == "=":
                key = toks[i][1]
                value, i = parse_value(toks, i + 2)
                fields[key] = value
            else:
                value, i = parse_value(toks, i)
                items.append(value)
            if toks[i][0] == ",":
                i += 1
        return (fields if fields else items), i + 1
    if kind == "str":
        return text, i + 1
    if kind == "word":
        try:
            return (int(text) if re.fullmatch(r"-?\d+", text) else float(text)), i + 1
        except ValueError:
            return text, i + 1
    raise Fail("unexpected token " + kind)


def parse_property(text):
    value, _ = parse_value(tokens(text), 0)
    return value


# ---- equations: infix text back to one guide formula ----

EXPR = re.compile(r"\s*(?:(\d+(?:\.\d+)?)|\?(\d+)|\$(\d+)|([a-z][a-z0-9]*)|(.))")


def parse_expr(text):
    toks = []
    for m in EXPR.finditer(text):
        if m.group(1):
            toks.append(("num", float(m.group(1))))
        elif m.group(2):
            toks.append(("eq", int(m.group(2))))
        elif m.group(3):
            toks.append(("adj", int(m.group(3))))
        elif m.group(4):
            toks.append(("id", m.group(4)))
        elif m.group(5) and not m.group(5).isspace():
            toks.append(("op", m.group(5)))
    pos = [0]

    def peek():
        return toks[pos[0]] if pos[0] < len(toks) else ("end", None)

    def take(op=None):
        t = peek()
        if op is not None and t != ("op", op):
            raise Fail("expected %s in %s" % (op, text))
        pos[0] += 1
        return t

    def primary():
        t = take()
        if t == ("op", "-"):
            inner = primary()
            if inner[0] == "num":
                return ("num", -inner[1])
            return ("neg", inner)
        if t == ("op", "("):
            e = additive()
            take(")")
            return e
        if t[0] == "id" and peek() == ("op", "("):
            take("(")
            args = [additive()]
            while peek() == ("op", ","):
                take(",")
                args.append(additive())
            take(")")
            return ("call", t[1], args)
        if t[0] in ("num", "eq", "adj", "id"):
            return t
        raise Fail("unexpected %r in %s" % (t, text))

    def term():
        e = primary()
        while peek() in (("op", "*"), ("op", "/")):
            op = take()[1]
            e = (op, e, primary())
        return e

    def additive():
        e = term()
        while peek() in (("op", "+"), ("op", "-")):
            op = take()[1]
            e = (op, e, term())
        return e

    e = additive()
    if peek()[0] != "end":
        raise Fail("trailing text in " + text)
    return e


def is_atom(e):
    return e[0] in ("num", "eq", "adj") or e in (("id", "logwidth"), ("id", "logheight"))


def is_call(e, name, count):
    return e[0] == "call" and e[1] == name and len(e[2]) == count


def is_num(e, value):
    return e[0] == "num" and e[1] == value


def trig_angle(e):
    """pi*(a)/10800000 -> a"""
    if e[0] == "/" and is_num(e[2], 10800000) and e[1][0] == "*" and e[1][1] == ("id", "pi"):
        return e[1][2]
    return None


def formula_of(e):
    """(operator, [argument expressions]) of one equation, or raises."""
    if is_atom(e):
        return "val", [e]
    op = e[0]
    if op == "/" and e[2] == ("id", "pi") and e[1][0] == "*" and is_num(e[1][1], 10800000) \
            and is_call(e[1][2], "atan2", 2):
        y, x = e[1][2][2]
        return "at2", [x, y]
    if op == "*" and e[2][0] == "call" and e[2][1] in ("sin", "cos", "tan") and len(e[2][2]) == 1:
        a = trig_angle(e[2][2][0])
        if a is not None:
            return e[2][1], [e[1], a]
        inner = e[2][2][0]
        if is_call(inner, "atan2", 2) and e[2][1] in ("sin", "cos"):
            y, x = inner[2]
            return ("cat2" if e[2][1] == "cos" else "sat2"), [e[1], x, y]
    if op == "/" and e[1][0] == "*":
        return "*/", [e[1][1], e[1][2], e[2]]
    if op == "/" and e[1][0] == "+":
        return "+/", [e[1][1], e[1][2], e[2]]
    if op == "-" and e[1][0] == "+":
        return "+-", [e[1][1], e[1][2], e[2]]
    if op == "/":
        return "*/", [e[1], ("num", 1.0), e[2]]
    if op == "call":
        name, args = e[1], e[2]
        if name == "if" and len(args) == 3:
            c, a, b = args
            if b[0] == "call" and b[1] == "if" and c[0] == "-" and c[1] == a:
                c2, a2, b2 = b[2]
                if c2[0] == "-" and c2[2] == c[2] and a2 == c[2] and b2 == c2[1]:
                    return "pin", [a, c[2], b2]
            return "?:", [c, a, b]
        if name == "sqrt" and len(args) == 1:
            s = args[0]
            if s[0] == "+" and s[1][0] == "+":
                parts = [s[1][1], s[1][2], s[2]]
                if all(p[0] == "*" and p[1] == p[2] for p in parts):
                    return "mod", [p[1] for p in parts]
            return "sqrt", [s]
        if name in ("min", "max") and len(args) == 2:
            return name, args
        if name == "abs" and len(args) == 1:
            return "abs", args
    raise Fail("no guide operator for %r" % (e,))


def builtin_name(e):
    """The built-in guide that an equation spells out, or None."""
    if e == ("id", "logwidth"):
        return "w"
    if e == ("id", "logheight"):
        return "h"
    ss = ("call", "min", [("id", "logwidth"), ("id", "logheight")])
    if e == ss:
        return "ss"
    if e[0] == "/" and e[2][0] == "num" and e[2][1] == int(e[2][1]) and e[2][1] > 1:
        base = {("id", "logwidth"): "wd", ("id", "logheight"): "hd"}.get(e[1]) if e[1][0] == "id" else \
            ("ssd" if e[1] == ss else None)
        if base:
            return "%s%d" % (base, int(e[2][1]))
    return None


def angle_source(e):
    """(x)/60000.0 -> x: how angles in 60000ths become degrees for the arc segments."""
    if e[0] == "/" and is_num(e[2], 60000.0):
        return e[1]
    return None


def number_text(v):
    if v != int(v):
        raise Fail("fractional constant %r" % v)
    return str(int(v))


class Shape:
    def __init__(self, name, props):
        self.name = name
        self.props = props
        self.adjusts = [(a["Name"], a["Value"]) for a in props.get("AdjustmentValues", [])]
        self.exprs = [parse_expr(q) for q in props.get("Equations", [])]
        self.names = {}
        self.guides = []  # (name, formula text) in dependency order
        self.visiting = set()

    def atom_text(self, e):
        if e[0] == "num":
            return number_text(e[1])
        if e[0] == "adj":
            return self.adjusts[e[1]][0]
        if e[0] == "eq":
            return self.equation_ref(e[1])
        if e == ("id", "logwidth"):
            return "w"
        if e == ("id", "logheight"):
            return "h"
        raise Fail("%s: not an argument: %r" % (self.name, e))

    def equation_ref(self, k):
        if k in self.names:
            return self.names[k]
        e = self.exprs[k]
        b = builtin_name(e)
        if b:
            self.names[k] = b
            return b
        if k in self.visiting:
            raise Fail("%s: equation %d refers to itself" % (self.name, k))
        self.visiting.add(k)
        src = angle_source(e)
        op, args = ("*/", [src, ("num", 1.0), ("num", 60000.0)]) if src is not None else formula_of(e)
        words = [self.atom_text(a) for a in args]
        self.visiting.discard(k)
        name = "g%d" % k
        self.names[k] = name
        self.guides.append((name, " ".join([op] + words)))
        return name

    def param(self, p):
        v, t = p["Value"], p["Type"]
        if t == 0:
            return number_text(v)
        if t == 1:
            return self.equation_ref(v)
        if t == 2:
            return self.adjusts[v][0]
        raise Fail("%s: parameter type %d" % (self.name, t))

    def angle_param(self, p):
        """An arc angle: degrees in the dump, 60000ths in DrawingML."""
        if p["Type"] == 0:
            return number_text(p["Value"] * 60000)
        if p["Type"] == 1:
            src = angle_source(self.exprs[p["Value"]])
            if src is not None:
                return self.atom_text(src)
        raise Fail("%s: arc angle %r" % (self.name, p))

    def point(self, pair, tag="pt"):
        return '<%s x="%s" y="%s"/>' % (tag, self.param(pair["First"]), self.param(pair["Second"]))

    def xml(self):
        out = []
        for i in range(len(self.exprs)):
            if angle_source(self.exprs[i]) is None:
                self.equation_ref(i)
        handles = [self.handle(h) for h in self.props.get("Handles", [])]
        path = self.props["Path"]
        paths = self.paths(path)
        glue = ['<cxn ang="0">%s</cxn>' % self.point(g, "pos") for g in path.get("GluePoints", [])]
        rect = ""
        frames = path.get("TextFrames", [])
        if frames:
            tl, br = frames[0]["TopLeft"], frames[0]["BottomRight"]
            rect = '<rect xmlns="%s" l="%s" t="%s" r="%s" b="%s"/>' % (DRAWINGML,
                self.param(tl["First"]), self.param(tl["Second"]), self.param(br["First"]), self.param(br["Second"]))
        out.append("<%s>" % self.name)
        out.append(list_xml("avLst", ['<gd name="%s" fmla="val %s"/>' % (n, number_text(v)) for n, v in self.adjusts]))
        out.append(list_xml("gdLst", ['<gd name="%s" fmla="%s"/>' % g for g in self.guides]))
        out.append(list_xml("ahLst", handles))
        out.append(list_xml("cxnLst", glue))
        out.append(rect)
        out.append(list_xml("pathLst", paths))
        out.append("</%s>" % self.name)
        return "".join(out)

    def handle(self, h):
        props = {p["Name"]: p["Value"] for p in h}
        pos = self.point(props["Position"], "pos")
        attrs = []

        def limit(key, attr):
            if key in props:
                attrs.append('%s="%s"' % (attr, self.param(props[key])))

        if "RefAngle" in props or "RefR" in props:
            if "RefR" in props:
                attrs.append('gdRefR="%s"' % self.adjusts[props["RefR"]][0])
            limit("RadiusRangeMinimum", "minR")
            limit("RadiusRangeMaximum", "maxR")
            if "RefAngle" in props:
                attrs.append('gdRefAng="%s"' % self.adjusts[props["RefAngle"]][0])
            return "<ahPolar %s>%s</ahPolar>" % (" ".join(attrs), pos)
        if "RefX" in props:
            attrs.append('gdRefX="%s"' % self.adjusts[props["RefX"]][0])
        limit("RangeXMinimum", "minX")
        limit("RangeXMaximum", "maxX")
        if "RefY" in props:
            attrs.append('gdRefY="%s"' % self.adjusts[props["RefY"]][0])
        limit("RangeYMinimum", "minY")
        limit("RangeYMaximum", "maxY")
        return "<ahXY %s>%s</ahXY>" % (" ".join(attrs), pos)

    def paths(self, path):
        coords = path.get("Coordinates", [])
        sizes = path.get("SubViewSize", [])
        out, body, attrs = [], [], {}
        at = 0

        def take(n):
            nonlocal at
            if at + n > len(coords):
                raise Fail("%s: path runs out of coordinates" % self.name)
            pts = coords[at:at + n]
            at += n
            return pts

        def finish():
            i = len(out)
            a = ""
            if i < len(sizes) and (sizes[i]["Width"] or sizes[i]["Height"]):
                a += ' w="%d" h="%d"' % (sizes[i]["Width"], sizes[i]["Height"])
            for k in ("fill", "stroke"):
                if k in attrs:
                    a += ' %s="%s"' % (k, attrs[k])
            out.append("<path%s>%s</path>" % (a, "".join(body)))
            body.clear()
            attrs.clear()

        for seg in path.get("Segments", []):
            cmd, count = seg["Command"], seg["Count"]
            if cmd == 1:
                for p in take(count):
                    body.append("<moveTo>%s</moveTo>" % self.point(p))
            elif cmd == 2:
                for p in take(count):
                    body.append("<lnTo>%s</lnTo>" % self.point(p))
            elif cmd == 3:
                for _ in range(count):
                    body.append("<cubicBezTo>%s</cubicBezTo>" % "".join(self.point(p) for p in take(3)))
            elif cmd == 16:
                for _ in range(count):
                    body.append("<quadBezTo>%s</quadBezTo>" % "".join(self.point(p) for p in take(2)))
            elif cmd == 17:
                for _ in range(count):
                    radii, angles = take(2)
                    body.append('<arcTo wR="%s" hR="%s" stAng="%s" swAng="%s"/>' % (
                        self.param(radii["First"]), self.param(radii["Second"]),
                        self.angle_param(angles["First"]), self.angle_param(angles["Second"])))
            elif cmd == 4:
                body.append("<close/>")
            elif cmd == 5:
                finish()
            elif cmd == 6:
                attrs["fill"] = "none"
            elif cmd == 7:
                attrs["stroke"] = "false"
            elif cmd in (18, 19, 20, 21):
                attrs["fill"] = {18: "darken", 19: "darkenLess", 20: "lighten", 21: "lightenLess"}[cmd]
            else:
                raise Fail("%s: segment command %d" % (self.name, cmd))
        if body:
            finish()
        if at != len(coords):
            raise Fail("%s: %d coordinates left over" % (self.name, len(coords) - at))
        return out


def list_xml(tag, items):
    """As in the published file: the presets are in no namespace, their geometry in DrawingML's."""
    if not items:
        return '<%s xmlns="%s"/>' % (tag, DRAWINGML)
    return '<%s xmlns="%s">%s</%s>' % (tag, DRAWINGML, "".join(items), tag)


def path_properties(value):
    """The Path property is a list of {Name, Value} entries."""
    return {p["Name"]: p["Value"] for p in value}


def main():
    source, cpp = sys.argv[1], sys.argv[2]
    text = open(source, encoding="utf-8").read()
    parts = re.split(r"^/\* (\S+) \*/\n", text, flags=re.M)
    body = []
    for name, block in zip(parts[1::2], parts[2::2]):
        lines = block.rstrip("\n").split("\n")
        props = {}
        for key, value in zip(lines[0::2], lines[1::2]):
            if key in ("AdjustmentValues", "Equations", "Handles", "Path"):
                v = parse_property(value)
                props[key] = path_properties(v) if key == "Path" else v
        try:
            body.append(Shape(name, props).xml())
        except Fail as e:
            sys.exit("preset %s: %s" % (name, e))
    xml = ('\ufeff<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<presetShapeDefinitons>') + "\n".join(body) + "</presetShapeDefinitons>\n"
    data = xml.encode("utf-8")
    packed = zlib.compress(data, 9)
    with open(cpp, "w") as f:
        f.write("// Generated from %s by GeneratePresetShapes.py.\n" % source)
        f.write("#include <cstddef>\n#include <cstdint>\n\nnamespace sheet {\n\n")
        f.write("extern const std::uint8_t PresetShapesXml[];\nextern const std::size_t PresetShapesXmlSize;\n")
        f.write("const std::uint8_t PresetShapesXml[] = {\n")
        for i in range(0, len(packed), 24):
            f.write("    " + ", ".join(str(b) for b in packed[i:i + 24]) + ",\n")
        f.write("};\nconst std::size_t PresetShapesXmlSize = sizeof(PresetShapesXml);\n\n} // namespace sheet\n")


if __name__ == "__main__":
    main()
