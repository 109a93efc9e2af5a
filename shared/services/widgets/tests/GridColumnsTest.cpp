// The editable grid's columns: defaults, setters that imply other values, copying, and the
// collection that keeps the same size as the grid's column count.
#include "shared/services/widgets/MOStringGrid.h"

#include "WidgetTest.h"

// Checks the rules that tie a TMOStringGrid to its column collection, on grids without a parent
// that are never shown. Grid and collection share one count: resizing either resizes the other,
// and columns that remain keep their captions. Some setters change more than their own value, such
// as the button style, which also sets the data type, so the order of calls on a column matters.
// Assign carries over only part of a column, and the brush colour comes from the column or from
// the row, depending on the grid's style.
TEST(GridColumns, NewGridHasSixColumnsWithDefaults) {
    TMOStringGrid grid(nullptr);
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(grid.GridColumns()->Count(), 6);
    EXPECT_EQ(grid.DefaultRowHeight(), 20);
    EXPECT_EQ(grid.StripeColor(), 65535);
    EXPECT_EQ(grid.Options(), unsigned(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing));
    EXPECT_FALSE(grid.EditorMode());
    TMOGridColumn *c = grid.GridColumns()->GetItems(2);
    EXPECT_EQ(c->DateFormat(), dtShort);
    EXPECT_EQ(c->Alignment(), taLeftJustify);
    EXPECT_EQ(c->AlignmentV(), tavCenter);
    EXPECT_EQ(c->FixAlignment(), taCenter);
    EXPECT_EQ(c->ButtonStyle(), cbsSimple);
    EXPECT_EQ(c->ImeMode(), imDontCare);
    EXPECT_TRUE(c->CanEdit());
    // A new column reports the grid's own colour and font until it is given others.
    EXPECT_EQ(c->Color(), grid.Color());
    EXPECT_EQ(c->Font(), grid.Font());
    EXPECT_EQ(c->SpinButtonOption().Increment, 1);
    const TMOMonthCalColors &cal = c->CalColors();
    EXPECT_EQ(cal.MonthFixedColor(), clWhite);
    EXPECT_EQ(cal.SaturDayColor(), 16711680);
    EXPECT_EQ(cal.TitleBackColor(), clActiveCaption);
    EXPECT_EQ(cal.WeekEndColor(), 255);
    EXPECT_EQ(cal.DayTextColor(), clWindowText);
}

TEST(GridColumns, CollectionFollowsColumnCountBothWays) {
    TMOStringGrid grid(nullptr);
    grid.GridColumns()->GetItems(2)->SetCaption("残る");
    grid.GridColumns()->GetItems(4)->SetCaption("消える");
    // Going from six to three drops columns 3 to 5 from the end; column 2 keeps its caption.
    grid.SetColCount(3);
    EXPECT_EQ(grid.GridColumns()->Count(), 3);
    EXPECT_EQ(grid.GridColumns()->GetItems(2)->Caption(), "残る");
    // Appends at the end, so the new index equals the old count, and the grid grows with it.
    TMOGridColumn *added = grid.GridColumns()->Add();
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(added->Index(), 3);
    // The later columns move down by one, leaving 0 to 2 as valid indexes. Both 3 and -1 then
    // throw.
    grid.GridColumns()->Delete(0);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_THROW(grid.GridColumns()->GetItems(3), EListError);
    EXPECT_THROW(grid.GridColumns()->GetItems(-1), EListError);
    // Cells of the columns that remain keep their texts.
    grid.SetCells(2, 1, "x");
    grid.SetColCount(8);
    EXPECT_EQ(grid.Cells(2, 1), "x");
    EXPECT_EQ(grid.GridColumns()->Count(), 8);
}

TEST(GridColumns, ButtonStyleSetsDataTypeAndCaptionIsNeverEmpty) {
    TMOStringGrid grid(nullptr);
    TMOGridColumn *c = grid.GridColumns()->GetItems(1);
    c->SetDataType(TInputDataType::dtFloat);
    // Overwrites the float type set just before. To keep a data type of one's own, set it after
    // the button style.
    c->SetButtonStyle(cbsSpin);
    EXPECT_EQ(c->DataType(), TInputDataType::dtInteger);
    c->SetButtonStyle(cbsSimple);
    EXPECT_EQ(c->DataType(), TInputDataType::dtString);
    c->SetButtonStyle(cbsCalendar);
    EXPECT_EQ(c->DataType(), TInputDataType::dtString);
    // An empty caption is stored as one blank, so code that looks for a missing caption cannot
    // test for an empty string.
    c->SetCaption("");
    EXPECT_EQ(c->Caption(), " ");
}

TEST(GridColumns, AssignCopiesLookNotEditor) {
    TMOStringGrid grid(nullptr);
    TMOGridColumn *from = grid.GridColumns()->GetItems(1);
    TMOGridColumn *to = grid.GridColumns()->GetItems(2);
    from->SetCaption("タグ名");
    from->SetAlignment(taRightJustify);
    from->SetAlignmentV(tavBottom);
    from->SetDataType(TInputDataType::dtFloat);
    from->SetDateFormat(dtLong);
    // Index 5 is the week-end colour, as the check after Assign shows.
    from->CalColors().SetColor(5, clGreen);
    from->SetCanEdit(false);
    from->SetColor(clAqua);
    from->SetImeMode(imHira);
    from->SetButtonStyle(cbsDropList);
    from->SetListStrings({"a", "b"});
    from->fMaxLength = 8;
    // Moves both fixed alignments off their default. Without this, the later checks for centre
    // would pass even if Assign left them alone.
    to->SetFixAlignment(taLeftJustify);
    to->SetFixAlignmentV(tavTop);
    // Set again because the button style chosen above may have replaced the data type.
    from->SetDataType(TInputDataType::dtFloat);
    to->Assign(*from);
    EXPECT_EQ(to->Caption(), "タグ名");
    EXPECT_EQ(to->Alignment(), taRightJustify);
    EXPECT_EQ(to->DataType(), TInputDataType::dtFloat);
    EXPECT_EQ(to->DateFormat(), dtLong);
    EXPECT_EQ(to->CalColors().WeekEndColor(), clGreen);
    EXPECT_FALSE(to->CanEdit());
    EXPECT_EQ(to->Color(), clAqua);
    EXPECT_EQ(to->ImeMode(), imHira);
    EXPECT_EQ(to->FixAlignment(), taCenter);
    EXPECT_EQ(to->FixAlignmentV(), tavCenter);
    // The source has bottom here, so this value was not copied. The button style, the list and the
    // maximum length likewise stay at the target's defaults.
    EXPECT_EQ(to->AlignmentV(), tavCenter);
    EXPECT_EQ(to->ButtonStyle(), cbsSimple);
    EXPECT_TRUE(to->ListStrings().empty());
    EXPECT_EQ(to->fMaxLength, 0);
    // A whole collection: the grid takes its size.
    TMOStringGrid other(nullptr);
    other.SetColCount(3);
    other.GridColumns()->GetItems(1)->SetCaption("色");
    // The grid shrinks from six columns to the three of the other collection and takes over their
    // captions.
    grid.SetGridColumns(*other.GridColumns());
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.GridColumns()->GetItems(1)->Caption(), "色");
}

TEST(GridColumns, BrushColourByStyle) {
    TMOStringGrid grid(nullptr);
    grid.SetColCount(4);
    grid.SetRowCount(6);
    grid.GridColumns()->GetItems(1)->SetColor(clAqua);
    // In the plain style a column's own colour wins, and a column without one falls back to the
    // grid's.
    EXPECT_EQ(grid.GetBrushColor(1, 3), clAqua);
    EXPECT_EQ(grid.GetBrushColor(2, 3), grid.Color());
    grid.SetGridStyle(mgsStriped);
    // Striping goes by row alone: even rows, the heading included, get the stripe and odd rows the
    // grid's colour. Column 1's aqua no longer counts, as row 3 shows.
    EXPECT_EQ(grid.GetBrushColor(1, 2), clYellow);
    EXPECT_EQ(grid.GetBrushColor(1, 3), grid.Color());
    EXPECT_EQ(grid.GetBrushColor(3, 0), clYellow);
    EXPECT_EQ(grid.GetBrushColor(7, 4), clYellow); // beyond the columns as well
}

TEST(GridColumns, AboutKeepsAtMost255Bytes) {
    TMOStringGrid grid(nullptr);
    // The longer text is cut to 255 bytes without an exception.
    grid.SetAbout(std::string(300, 'x'));
    EXPECT_EQ(grid.About().size(), 255u);
}
