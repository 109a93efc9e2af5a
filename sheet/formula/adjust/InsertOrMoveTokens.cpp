// The walk shared by the manipulators and the coordinate rules they share.
#include "sheet/formula/adjust/InsertOrMoveTokens.h"

#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Walks a formula's tokens once, in list order, and hands each reference, name, anchor or table
// token to the hook of the derived walker. The static helpers below hold the arithmetic the
// walkers share: a position is a 0-based row or column, while a relative coordinate is stored as a
// distance from the formula's cell and is turned into a position by wrapping. Tokens are changed
// in place, so a walk that raises an error midway leaves the earlier tokens already adjusted.
int WrapPosition(long long value, int max) {
    const long long n = static_cast<long long>(max) + 1;
    return static_cast<int>(((value % n) + n) % n);
}

void TInsertOrMovetokens::Execute(TParsedTokenList &list, bool active) {
    for (int i = 0; i < list.Count(); ++i) {
        TBaseParsedToken *token = list.GetItem(i);
        // Keeps the list's own cursor on this token, because AdjustMemArea deletes whatever the
        // cursor points at.
        list.SetPosition(i);
        switch (token->GetBaseId()) {
        case tkExp: {
            auto *exp = static_cast<TExp_Token *>(token);
            AdjustArrayFormula(exp->MasterRow, exp->MasterCol);
            break;
        }
        case tkTable:
            if (auto *table = dynamic_cast<TTableToken *>(token))
                AdjustTable(table->Row, table->Col);
            else if (auto *object = dynamic_cast<TTableObjToken *>(token))
                AdjustTable(object->Row, object->Col);
            break;
        case tkFunc:
        case tkFuncVar:
            if (auto *f = dynamic_cast<TBaseFunctionToken *>(token))
                if (f->FunctionData->FutureInXls)
                    if (IAdjustNameList *names = DestNames())
                        names->EnsureAddInName(FutureFunctionName(*f->FunctionData));
            break;
        case tkName:
            AdjustName(*static_cast<TNameToken *>(token));
            break;
        case tkNameX:
            if (auto *x = dynamic_cast<TNameXToken *>(token))
                AdjustNameX(*x);
            break;
        case tkRef:
        case tkRefErr:
        case tkRefN:
            AdjustRef(*static_cast<TRefToken *>(token), active);
            break;
        case tkArea:
        case tkAreaErr:
        case tkAreaN:
            AdjustArea(*static_cast<TAreaToken *>(token), active);
            break;
        case 0x26:
            AdjustMemArea(list);
            // The cursor now stands one before the removed token, so the loop's increment lands on
            // the token that took its place.
            i = list.GetPosition();
            break;
        case tkRef3d:
        case tkRefErr3d: {
            bool pointsAtInsSheet = false;
            // The sheet goes first, since its answer replaces the caller's active flag for the
            // coordinates that follow.
            Adjust3dSheet(*token, pointsAtInsSheet);
            AdjustRef(*static_cast<TRefToken *>(token), pointsAtInsSheet);
            break;
        }
        case tkArea3d:
        case tkAreaErr3d: {
            bool pointsAtInsSheet = false;
            Adjust3dSheet(*token, pointsAtInsSheet);
            AdjustArea(*static_cast<TAreaToken *>(token), pointsAtInsSheet);
            break;
        }
        case -1:
            if (auto *s = dynamic_cast<TStructRefToken *>(token))
                AdjustStructRef(*s);
            break;
        default:
            break;
        }
    }
}

// The precomputed areas would be stale: the token goes, and the jumps over it shrink.
void TInsertOrMovetokens::AdjustMemArea(TParsedTokenList &list) {
    list.DeleteCurrent();
    list.SetPosition(list.GetPosition() - 1);
}

int TInsertOrMovetokens::ShiftCoordinate(TBaseRefToken &token, int &stored, int position, int blockStart, int count,
                                         int formulaPos, bool relative, bool refMoves, bool formulaMoves, int max,
                                         bool checkDelete) {
    // With blockStart 4 and count -2 the deleted positions are 4 and 5.
    if (relative) {
        // A reference into deleted cells is gone whatever its form.
        if (checkDelete && count < 0 && blockStart >= 0 && position >= blockStart &&
            static_cast<long long>(position) < static_cast<long long>(blockStart) - count) {
            token.MakeRefError();
            return position;
        }
        // The distance stays right when both ends move or neither does. A negative formulaPos
        // means there is no cell to measure from.
        if (formulaPos < 0 || refMoves == formulaMoves)
            return position;
        // For a formula in row 2 with stored 5 (row 7), two rows inserted at 5 move only the
        // reference: stored becomes 7 and the position 9.
        stored = WrapSigned(refMoves ? stored + count : stored - count, max);
        return WrapPosition(formulaPos + stored, max);
    }
    if (!refMoves)
        return position;
    token.MoveCoord(stored, blockStart, checkDelete, max, count);
    return stored;
}

void TInsertOrMovetokens::AddSheetBounds(IExternSheetReferences &references, int externIndex, TFormulaBounds *bounds) {
    if (!bounds)
        return;
    // Starts as an empty range, so an entry of another book adds no sheet.
    int first = 0, last = -1;
    references.GetSheetRange(externIndex, first, last);
    bounds->AddSheetRange(first, last);
}

void TInsertOrMovetokens::ShiftAnchorCoordinate(int &value, int blockStart, int count, bool checkDelete, int max) {
    const long long moved = static_cast<long long>(value) + count;
    // A blockStart of -1 turns this test off. With blockStart 4 and count -3, value 5 raises the
    // error and value 7 becomes 4.
    const bool deleted = checkDelete && count < 0 && blockStart >= 0 && value >= blockStart &&
                         static_cast<long long>(value) < static_cast<long long>(blockStart) - count;
    if (deleted || moved < 0 || moved > max)
        RaiseXlsAdapterError(71);
    value = static_cast<int>(moved);
}

} // namespace sheet
