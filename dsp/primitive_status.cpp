/*
 * Maps a status code to a string literal; the parameter is a plain int32_t, so an enumerator added
 * without its own case here reads as "StatusUnknown".
 */
#include "dsp/primitive_status.h"

const char* PrimitiveStatusName(int32_t status) {
  switch (status) {
    case StatusOk:
      return "StatusOk";
    case StatusBadSize:
      return "StatusBadSize";
    case StatusNullPointer:
      return "StatusNullPointer";
    case StatusNoMemory:
      return "StatusNoMemory";
    case StatusBadContext:
      return "StatusBadContext";
    case StatusBadFirLength:
      return "StatusBadFirLength";
    case StatusBadPhase:
      return "StatusBadPhase";
    case StatusBadFactor:
      return "StatusBadFactor";
    default:
      return "StatusUnknown";
  }
}
