// Decoded copies of the requests an effect makes of its host. Records the effect passes live
// only for the duration of a request, so everything here is copied while the request runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records.h"
#include "host/effect_abi.h"

namespace host {

// One ValueListEntry as it stood during the request.
struct ValueEntryCopy {
  std::string text;     // the entry's text
  int32_t value;        // the int32 read through the entry's pointer; 0 when it is null
  const void* address;  // that pointer: only compared, never read after the request
};

// A value list header with its entries.
struct ValueListCopy {
  int32_t listKind;                     // 2 for a value list
  int32_t headerSize;                   // 16
  int32_t entryCount;                   // entries announced in the header
  bool entriesPresent;                  // the entries pointer was not null
  std::vector<ValueEntryCopy> entries;  // entryCount entries when present
};

// A ChoiceList's fields.
struct ChoiceListCopy {
  int32_t listKind;                 // 4
  int32_t recordSize;               // 572
  std::string firstChoice;          // e.g. "Enabled"
  std::string secondChoice;         // e.g. "Disabled"
  std::array<uint8_t, 4> reserved;  // expected zero
};

// A ParamDescriptor and whatever its extra field points at, told apart by the list kind word
// both kinds of list begin with.
struct ParamRecord {
  std::string name;                       // up to the first zero of the 280-byte field
  uint8_t enabled;                        // 1 enabled, 0 disabled
  std::array<uint8_t, 3> reserved;        // expected zero
  int32_t valueKind;                      // ParamValueKind, 0 in a state change
  int32_t valueSize;                      // bytes of the value
  int32_t parameterId;                    // ParameterId
  bool extraPresent;                      // the extra pointer was not null
  int32_t extraKind;                      // the extra record's list kind word, 0 without extra
  std::optional<ValueListCopy> values;    // when extraKind is kValueListKind
  std::optional<ChoiceListCopy> choices;  // when extraKind is kChoiceListKind
};

// One request in the order it arrived, with the host's answer.
struct LoggedRequest {
  const EffectObject* sender;            // the object whose callback made the request
  int32_t opcode;                        // HostOpcode
  int32_t index;                         // as sent
  intptr_t value;                        // as sent
  int32_t result;                        // what the host returned
  std::optional<PinFormat> format;       // 6, 7 as announced; 8, 9 as the host filled them
  std::optional<ParamRecord> parameter;  // 27 and 30
  std::vector<uint8_t> bytes;  // 13: the bytes appended; 14: the bytes written (maybe none)
};

// Copies of the effect's records; the pointers must be valid (checked by the caller).
ParamRecord DecodeParamDescriptor(const ParamDescriptor& descriptor);
ValueListCopy DecodeValueList(const ValueListHeader& header);

// The request's name, e.g. "BlockLength" for 11; "Unknown" for a number not in HostOpcode.
const char* OpcodeName(int32_t opcode);
// One line for a trace, e.g. `11 BlockLength index=0 value=1 -> 1000`.
std::string DescribeRequest(const LoggedRequest& request);

}  // namespace host
