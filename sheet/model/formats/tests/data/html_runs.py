#!/usr/bin/python3
# Reads an HTML fragment from the file named on the command line and prints, one line per
# character of its text, the character's code and the formatting a browser would give it:
# bold, italic, underline, strike-out, colour and font face ("-" when not set).
import html.parser
import sys


class Runs(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = [dict(b=0, i=0, u=0, s=0, color="-", face="-")]
        self.tags = []
        self.out = []

    def push(self, tag, **changes):
        state = dict(self.stack[-1])
        state.update(changes)
        self.stack.append(state)
        self.tags.append(tag)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "br":
            self.handle_data("\n")
        elif tag in ("b", "strong"):
            self.push(tag, b=1)
        elif tag in ("i", "em"):
            self.push(tag, i=1)
        elif tag == "u":
            self.push(tag, u=1)
        elif tag in ("s", "strike"):
            self.push(tag, s=1)
        elif tag == "font":
            changes = {}
            if "color" in a:
                changes["color"] = a["color"].strip()
            if "face" in a:
                changes["face"] = a["face"].strip()
            self.push(tag, **changes)
        elif tag == "span":
            changes = {}
            for declaration in a.get("style", "").split(";"):
                if ":" not in declaration:
                    continue
                name, value = (p.strip() for p in declaration.split(":", 1))
                if name == "font-weight":
                    changes["b"] = 1 if value == "bold" else 0
                elif name == "font-style":
                    changes["i"] = 1 if value == "italic" else 0
                elif name == "text-decoration":
                    changes["u"] = 1 if "underline" in value else 0
                    changes["s"] = 1 if "line-through" in value else 0
                elif name == "color":
                    changes["color"] = value
                elif name == "font-family":
                    changes["face"] = value.strip('"')
            self.push(tag, **changes)
        else:
            self.push(tag)

    def handle_endtag(self, tag):
        if tag in self.tags:
            while self.tags:
                self.stack.pop()
                if self.tags.pop() == tag:
                    break

    def handle_data(self, data):
        s = self.stack[-1]
        for ch in data:
            self.out.append("%d %d %d %d %d %s %s" % (ord(ch), s["b"], s["i"], s["u"], s["s"], s["color"],
                                                      s["face"].replace(" ", "_")))


parser = Runs()
parser.feed(open(sys.argv[1], encoding="utf-8").read())
parser.close()
print("\n".join(parser.out))
