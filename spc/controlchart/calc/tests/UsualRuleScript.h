#pragma once

// Rules 1 (a point beyond a limit), 2 (nine on one side), 4 (fourteen alternating) and 5 (two of
// three beyond zone B) on both charts, first hit wins, as rule scripts usually hold them.
inline const char *const UsualRuleScript = R"(array set Ena {1 1 2 1 4 1 5 1}
proc Func {i} {
  global Ena
  if {$Ena(1) && [KSBetweenOver $i 1 [KSUAi $i] [KSLAi $i]] > 0} {return 1}
  set cl [KSAV $i]
  if {$Ena(2) && ([KSBetweenOver $i 9 NAN $cl] == 9 || [KSBetweenOver $i 9 $cl NAN] == 9)} {return 2}
  if {$Ena(4) && [KSRepetition $i] >= 14} {return 4}
  if {$Ena(5) && ([KSBetweenOver $i 3 [KSUBi $i] NAN] >= 2 || [KSBetweenOver $i 3 NAN [KSLBi $i]] >= 2)} {return 5}
  return 0
}
proc Func2 {i} {
  global Ena
  if {$Ena(1) && [KSUBetweenOver $i 1 [KSUUAi $i] [KSULAi $i]] > 0} {return 1}
  set cl [KSUAV $i]
  if {$Ena(2) && ([KSUBetweenOver $i 9 1e200 $cl] == 9 || [KSUBetweenOver $i 9 $cl -1e200] == 9)} {return 2}
  if {$Ena(4) && [KSURepetition $i] >= 14} {return 4}
  if {$Ena(5) && ([KSUBetweenOver $i 3 [KSUUBi $i] -1e200] >= 2 || [KSUBetweenOver $i 3 1e200 [KSULBi $i]] >= 2)} {return 5}
  return 0
}
)";
