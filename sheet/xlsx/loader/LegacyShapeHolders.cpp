#include "sheet/xlsx/loader/LegacyShapeHolders.h"
