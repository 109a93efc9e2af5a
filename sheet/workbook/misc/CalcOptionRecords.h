// The six records that hold a workbook's calculation options in a BIFF8 stream, in the order they
// are written: CALCMODE, CALCCOUNT, REFMODE, ITERATION, DELTA, SAVERECALC.
#pragma once

namespace sheet {

class IDataStream;

void WriteCalcMode(IDataStream &stream, int mode);   // low 16 bits
void WriteCalcCount(IDataStream &stream, int count); // low 16 bits
void WriteRefMode(IDataStream &stream, bool a1);
void WriteIteration(IDataStream &stream, bool iteration);
void WriteDelta(IDataStream &stream, double maxChange);
void WriteSaveRecalc(IDataStream &stream, bool recalcBeforeSave);

// Header included; the other five take 6 bytes each.
inline constexpr int DeltaRecordSize = 12;

} // namespace sheet
