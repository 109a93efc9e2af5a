// Turning a screen description into the objects of a screen document.
#include "web/viewer/writer/ScreenDescription.h"

#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/HostKinds.h"
#include "web/viewer/model/ObjectIdentity.h"
#include "web/viewer/model/shapes/CBox.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/EllipseShapes.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Shape coordinates are held in sixteenths of a pixel: x = 10 in the description becomes 160.
constexpr int Sixteenths = 16;

// The words of one line: quoted texts keep their blanks and lose their quotes.
std::vector<std::string> Words(const std::string &line, int number) {
    // A quoted "" yields an empty word, which is why the number readers test for one.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // A '#' before a hex digit starts a colour, before anything else a comment. So "# a
        // comment" ends the line and "#ff0000" is a word, but "#add" would be a word as well. The
        // cast is needed because isxdigit is undefined for negative char values, which UTF-8 bytes
        // can be.
        if (line[i] == '#' && (i + 1 >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[i + 1]))))
            break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                throw EScreenDescription("line " + std::to_string(number) + ": a text has no closing quote");
            words.push_back(line.substr(i + 1, end - i - 1));
            // Goes on right behind the closing quote, so a word may follow without a blank: "a"b
            // gives a and b.
            i = end + 1;
            continue;
        }
        // An unquoted word runs to the next blank, whatever it contains: [A]>1 is one word, while
        // an expression with blanks has to be quoted.
        size_t end = line.find_first_of(" \t", i);
        if (end == std::string::npos)
            end = line.size();
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// A cursor over the words of one line. Every read moves it on, so the order of the reads is the
// syntax of the line. Each failure carries the line number, and the text passed as `what` names
// the item that was expected.
class TLine {
public:
    TLine(std::vector<std::string> words, int number) : FWords(std::move(words)), FNumber(number) {}

    bool More() const { return FAt < FWords.size(); }
    // Marked noreturn because callers rely on it: Word would otherwise read past the end, and
    // BuildScreenDocument would go on without an object.
    [[noreturn]] void Fail(const std::string &why) const {
        throw EScreenDescription("line " + std::to_string(FNumber) + ": " + why);
    }
    std::string Word(const char *what) {
        if (!More())
            Fail(std::string("the line ends where ") + what + " should follow");
        return FWords[FAt++];
    }
    int Number(const char *what) {
        const std::string word = Word(what);
        char *end = nullptr;
        const long value = std::strtol(word.c_str(), &end, 10);
        // A character left over, as in "12px", refuses the word. An empty word needs its own test,
        // since strtol stops at its end at once. The range also catches values that strtol cut to
        // the limits of long, and keeps sums and products by 16 well inside an int: (100000 +
        // 100000) * 16 = 3200000.
        if (word.empty() || *end != '\0' || value < -100000 || value > 100000)
            Fail(std::string(what) + " must be a whole number, not \"" + word + "\"");
        return static_cast<int>(value);
    }
    double Real(const char *what) {
        const std::string word = Word(what);
        char *end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        // The whole word must be used up, as for Number, but there is no range. Forms such as 1e3
        // are taken.
        if (word.empty() || *end != '\0')
            Fail(std::string(what) + " must be a number, not \"" + word + "\"");
        return value;
    }
    TColor Colour(const char *what) {
        const std::string word = Word(what);
        // Exactly '#' and six hex digits of either case, so strtoul below cannot fail.
        if (word.size() != 7 || word[0] != '#' || word.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            Fail(std::string(what) + " must be a colour #RRGGBB, not \"" + word + "\"");
        const unsigned long rgb = std::strtoul(word.c_str() + 1, nullptr, 16);
        // Swaps red and blue, as TColor keeps red in the lowest byte: #102030 becomes 0x302010.
        return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }

private:
    std::vector<std::string> FWords;
    size_t FAt = 0;
    int FNumber;
};

// Both colours are set alike, so the second holds no stray value.
TFillBlock SolidFill(TColor colour) {
    TFillBlock fill;
    fill.FKind = FillKindSolid;
    fill.FFirstColour = colour;
    fill.FSecondColour = colour;
    return fill;
}

// Adds one conditional fill. The first one makes the table, later ones append to it in the order
// of the line.
void AddFillState(CPicture &shape, const std::string &condition, TColor colour) {
    TDeepPtr<FillStateTable> table;
    shape.GetFillStates(table);
    if (!table) {
        auto fresh = std::make_unique<FillStateTable>();
        fresh->FEntries.resize(1);
        // Entry 0 carries no condition and takes the shape's fill as it stands at this moment, so
        // a `fill` is written before the first `when`. In "fill #ff0000 when [A]>1 #0000ff" the
        // entries are red, then blue with the condition.
        fresh->FEntries[0].FFill = shape.FFill;
        table = TDeepPtr<FillStateTable>(std::move(fresh));
    }
    FillStateEntry entry;
    entry.FFill = SolidFill(colour);
    entry.FCondition = condition;
    table->FEntries.push_back(entry);
    table->FEnabled = 1;
    shape.SetFillStates(table);
}

// Makes the action record on first use and hands out the same one afterwards, so `click` and
// `confirm` add to one record in either order. Any use also enables the action.
ActionData &Action(CData &object) {
    if (!object.FTouchAction.FData)
        object.FTouchAction.FData = TDeepPtr<ActionData>(std::make_unique<ActionData>());
    ActionData &action = *object.FTouchAction.FData;
    action.FEnabled = 1;
    return action;
}

// The options shared by every shape; answers false for a word that is not one of them.
bool LookOption(TLine &line, const std::string &word, CPicture &shape, const TRect &area) {
    // Each branch reads exactly the words its option needs, leaving the cursor at the next option.
    if (word == "fill") {
        shape.FFill = SolidFill(line.Colour("the fill colour"));
        shape.SetFillColor(0, shape.FFill.FFirstColour);
    } else if (word == "line") {
        shape.SetLineColor(line.Colour("the line colour"));
        shape.SetLineStyle(1);
        shape.SetLineWidth(static_cast<int16_t>(line.Number("the line width")));
    } else if (word == "when") {
        // Read in a statement of its own: C++ does not fix the order in which arguments are
        // evaluated, so two reads inside one call could take the colour before the condition.
        const std::string condition = line.Word("the condition");
        AddFillState(shape, condition, line.Colour("the colour of the condition"));
    } else if (word == "level") {
        auto level = std::make_unique<PictureLevelRecord>();
        level->FEnabled = 1;
        level->FValueText = line.Word("the level expression");
        level->FLow = line.Real("the low end of the level");
        level->FHigh = line.Real("the high end of the level");
        // The ends are kept as numbers and as texts. std::to_string writes six decimals, so 50
        // becomes "50.000000".
        shape.FLevelLowText = std::to_string(level->FLow);
        shape.FLevelHighText = std::to_string(level->FHigh);
        shape.SetLevel(TDeepPtr<PictureLevelRecord>(std::move(level)));
    } else if (word == "blink") {
        // Builds a fresh list with two entries, the condition sitting on the second. A further
        // `blink` on the line replaces the list and does not extend it.
        auto states = std::make_unique<StateList>();
        states->FEntries.resize(2);
        states->FEntries[0].FMode = 1;
        states->FEntries[1].FMode = 2;
        states->FEntries[1].FCondition = line.Word("the blink condition");
        states->FEnabled = 1;
        shape.FStateList = TDeepPtr<StateList>(std::move(states));
    } else if (word == "name") {
        auto name = std::make_unique<IdentityName>();
        name->FEnabled = 1;
        name->FName = line.Word("the name");
        shape.FIdentity.FNamePart = TDeepPtr<IdentityName>(std::move(name));
    } else if (word == "click") {
        const std::string kind = line.Word("the click kind");
        ActionData &action = Action(shape);
        // The target is read before the kind is judged, so a line ending in "click push" complains
        // about the missing target, and only "click push [A]" about the kind.
        action.FTarget = line.Word("the click target");
        if (kind == "write") {
            action.FKind = 0;
            action.FUsesExtraValues = 1;
            action.FExtra1 = line.Word("the value written");
            // Marks the value as an expression, so a text such as 1-[V] is kept as written and not
            // turned into a number here.
            action.FExtra1IsExpression = 1;
        } else if (kind == "entry") {
            action.FKind = 1;
            action.FMinimum = line.Real("the smallest value");
            action.FMaximum = line.Real("the largest value");
            action.FMinimumText = std::to_string(action.FMinimum);
            action.FMaximumText = std::to_string(action.FMaximum);
            // The next word is taken as the prompt whatever it is, so further options after an
            // entry need a prompt before them. At the end of the line the prompt is "Value".
            action.FLabel = line.More() ? line.Word("the prompt") : std::string("Value");
        } else if (kind == "momentary") {
            action.FKind = 10;
        } else {
            line.Fail("a click is write, entry or momentary, not \"" + kind + "\"");
        }
        action.FOptionA = 2; // shown pressed while held
    } else if (word == "confirm") {
        Action(shape).FOptions[0] = 1;
    } else if (word == "secure") {
        auto security = std::make_unique<IdentityLink>();
        security->FEnabled = 1;
        security->FValues[0] = line.Number("the right");
        security->FValues[2] = 3; // the login dialog only when the user lacks the right
        security->FModeFirst = 1;
        security->FModeSecond = 1;
        // Copies the name as known so far, so `name` has to stand before `secure`; otherwise the
        // link name stays empty.
        security->FLinkName = shape.FIdentity.FNamePart ? shape.FIdentity.FNamePart->FName : std::string();
        shape.FIdentity.FLinkPart = TDeepPtr<IdentityLink>(std::move(security));
    } else {
        // Nothing beyond the word itself has been read, so the caller can still name it in its
        // message.
        return false;
    }
    (void)area;
    return true;
}

bool FontOption(TLine &line, const std::string &word, CChar &text) {
    if (word == "size") {
        // Hands back the present face, bold and italic so that only the size changes.
        text.SetTextFontInfo(text.FFontFace, text.FBold, text.FItalic, 0, line.Number("the font size"));
    } else if (word == "bold") {
        text.FBold = 1;
    } else if (word == "colour") {
        text.SetTextColorValue(static_cast<int>(line.Colour("the text colour")));
    } else if (word == "align") {
        const std::string where = line.Word("the alignment");
        // The stored codes are 0 for left, 1 for centre and 2 for right.
        if (where == "left")
            text.SetTextAlignment(0);
        else if (where == "centre")
            text.SetTextAlignment(1);
        else if (where == "right")
            text.SetTextAlignment(2);
        else
            line.Fail("align is left, centre or right, not \"" + where + "\"");
    } else {
        // Reads nothing for a foreign word, which lets the caller offer the same word to
        // LookOption next.
        return false;
    }
    return true;
}

void PlaceBox(CBox &box, const TRect &r) {
    // Takes pixels and stores sixteenths. The corners are set first, then the outline is built.
    box.FCornerA = {r.Left * Sixteenths, r.Top * Sixteenths};
    box.FCornerB = {r.Right * Sixteenths, r.Bottom * Sixteenths};
    box.SetCornersFromPoints(box.FCornerA, box.FCornerB);
    box.BuildRoundedOutline(true, 0, 0);
}

TRect ReadArea(TLine &line) {
    // Each declarator is finished before the next begins, so the four reads keep the order of the
    // line. "10 20 100 50" gives the rectangle 10, 20, 110, 70.
    const int x = line.Number("x"), y = line.Number("y"), w = line.Number("the width"), h = line.Number("the height");
    if (w <= 0 || h <= 0)
        line.Fail("width and height must be above 0");
    return TRect{x, y, x + w, y + h};
}

// Makes a text box with the defaults that font options may override: size 16 and alignment 1,
// which is centred.
std::unique_ptr<CChar> MakeText(const TRect &area) {
    auto text = std::make_unique<CChar>();
    PlaceBox(*text, area);
    text->FFontFace = "IPAGothic";
    text->FFontHeight = 16;
    text->FAlignment = 1;
    return text;
}

} // namespace

// Handles the description line by line: the first word picks the object, the following words are
// read by position, and what remains is taken as options. The finished object goes into the root
// group. The first mistake throws, so no half-built document is returned.
TScreenDocument BuildScreenDocument(const std::string &description) {
    TScreenDocument document;
    std::istringstream in(description);
    std::string text;
    int number = 0;
    bool sized = false;
    while (std::getline(in, text)) {
        // Blank and comment lines count too, so the number in a message agrees with the one an
        // editor shows.
        ++number;
        // Files with CRLF ends leave a '\r' here, which would stick to the last word and turn "50"
        // into something that is no number.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        TLine line(Words(text, number), number);
        if (!line.More())
            continue;
        const std::string kind = line.Word("the object");
        std::unique_ptr<CPicture> object;
        if (kind == "screen") {
            document.DesignWidth = line.Number("the screen width");
            document.DesignHeight = line.Number("the screen height");
            if (document.DesignWidth <= 0 || document.DesignHeight <= 0)
                line.Fail("the screen needs a size above 0");
            while (line.More()) {
                const std::string word = line.Word("a screen setting");
                if (word == "background")
                    document.BackgroundColour = line.Colour("the background");
                else if (word == "blink")
                    document.BlinkTime = line.Number("the blink period");
                else
                    line.Fail("unknown screen setting \"" + word + "\"");
            }
            // Set only after the whole screen line has been read; objects are refused until then.
            sized = true;
            continue;
        }
        if (!sized)
            line.Fail("the description begins with its screen line");
        TRect area{};
        if (kind == "trend" || kind == "host") {
            // A trend host showing the trend document it names, or a document host showing what
            // its document's extension says (a camera's .kcam, an event list's .kgr, a picture),
            // both found relative to the screen.
            area = ReadArea(line);
            std::unique_ptr<CKvCtl2> host;
            if (kind == "trend")
                host = std::make_unique<CKvCtlTrend>();
            else
                host = std::make_unique<CKvCtlKv>();
            host->FDesignRect[0] = {area.Left * Sixteenths, area.Top * Sixteenths};
            host->FDesignRect[1] = {area.Right * Sixteenths, area.Bottom * Sixteenths};
            host->SetCornersFromPoints(host->FDesignRect[0], host->FDesignRect[1]);
            // One entry of the host's stride, its document in the third field.
            host->FEntries.assign(static_cast<size_t>(host->EntryStride()), std::string());
            host->FEntries[2] = line.Word(kind == "trend" ? "the trend document" : "the hosted document");
            // Hosts take none of the look or click options, so any further word is a mistake.
            if (line.More())
                line.Fail("unknown option \"" + line.Word("an option") + "\"");
            host->FDisplayMode = 1;
            host->RecalcGeometry();
            // Index -1 appends, so the members keep the order of the lines. The group takes over
            // ownership.
            document.Root->InsertMember(std::move(host), -1);
            continue;
        }
        if (kind == "rect") {
            area = ReadArea(line);
            auto box = std::make_unique<CBox>();
            PlaceBox(*box, area);
            object = std::move(box);
        } else if (kind == "ellipse") {
            const int cx = line.Number("the centre x"), cy = line.Number("the centre y"), r = line.Number("the radius");
            if (r <= 0)
                line.Fail("the radius must be above 0");
            auto circle = std::make_unique<CCircle>();
            circle->PrepareOutline();
            circle->FLocal.X = cx * Sixteenths;
            circle->FLocal.Y = cy * Sixteenths;
            // The outline is that of a circle of UnitRadius around the origin; this matrix scales
            // it and X and Y move it to the centre. With radius 25 the scale is 400 / UnitRadius,
            // which brings the edge to 400 sixteenths, or 25 pixels. The double keeps the division
            // from being cut to a whole number.
            circle->FLocal.A = circle->FLocal.D = double(r * Sixteenths) / CCircle::UnitRadius;
            // Given in the circle's own units, before scaling, unlike the corners of a box.
            circle->SetCornersFromPoints({-CCircle::UnitRadius, -CCircle::UnitRadius},
                                         {CCircle::UnitRadius, CCircle::UnitRadius});
            area = TRect{cx - r, cy - r, cx + r, cy + r};
            object = std::move(circle);
        } else if (kind == "text" || kind == "value") {
            area = ReadArea(line);
            auto shape = MakeText(area);
            shape->FTextList.FEnabled = 1;
            if (kind == "text") {
                shape->FTextList.FEntries[0].FText = line.Word("the text");
            } else {
                shape->FTextList.FFixedText = 1;
                shape->FTextList.FTagName = line.Word("the value expression");
                // The first field holds the digits and the second the decimals, so a value without
                // options has 5 and 1.
                shape->FTextList.FAttributes = {5, 1, 0, 1, 0};
            }
            // `object` knows the shape only as a CPicture, so the CChar pointer is kept for the
            // font options. It stays valid, since the move passes on ownership and not the shape
            // itself.
            CChar *c = shape.get();
            object = std::move(shape);
            // Uses up the rest of the line, so the option loop further down finds nothing left for
            // texts and values.
            while (line.More()) {
                const std::string word = line.Word("an option");
                if (kind == "value" && word == "digits")
                    c->FTextList.FAttributes[0] = static_cast<uint8_t>(line.Number("the digits"));
                else if (kind == "value" && word == "decimals")
                    c->FTextList.FAttributes[1] = static_cast<uint8_t>(line.Number("the decimals"));
                else if (!FontOption(line, word, *c) && !LookOption(line, word, *c, area))
                    line.Fail("unknown option \"" + word + "\"");
            }
            // Comes after the options because `digits` and `decimals` write straight into the
            // list, and the setter should get the final values.
            c->SetTextList(c->FTextList);
        } else {
            line.Fail("unknown object \"" + kind + "\"");
        }
        // Reached with words left only by rect and ellipse, which know no font options: "rect 0 0
        // 9 9 bold" is refused.
        while (line.More()) {
            const std::string word = line.Word("an option");
            if (!LookOption(line, word, *object, area))
                line.Fail("unknown option \"" + word + "\"");
        }
        object->FDisplayMode = 1;
        // Done after the last option, so the geometry is worked out from the final line width and
        // font size.
        object->RecalcGeometry();
        document.Root->InsertMember(std::move(object), -1);
    }
    // Reached with an empty description or one of nothing but comments; there is no line to name,
    // so the message has no number.
    if (!sized)
        throw EScreenDescription("the description has no screen line");
    return document;
}
