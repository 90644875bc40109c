/*
 * Turns an effect's raw request records into copies and renders logged requests as single trace
 * lines. The decoders follow the record's pointers and copy out text, numbers and list entries, so
 * they must run while the request is in progress. The describing half reads only those copies, so
 * a line can be built at any later time. A list's kind word decides how an extra record is
 * decoded, and the opcode decides how a request's value and bytes are shown.
 */
#include "host/request_log.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "protocol/requests.h"

namespace host {
namespace {

// The length is capped at kRecordTextSize, so a field filled to its end without a zero is taken
// whole instead of being read past.
std::string TextField(const char* field) {
  return std::string(field, strnlen(field, kRecordTextSize));
}

ChoiceListCopy DecodeChoiceList(const ChoiceList& list) {
  ChoiceListCopy copy{};
  copy.listKind = list.listKind;
  copy.recordSize = list.recordSize;
  copy.firstChoice = TextField(list.firstChoice);
  copy.secondChoice = TextField(list.secondChoice);
  std::memcpy(copy.reserved.data(), list.reserved, copy.reserved.size());
  return copy;
}

// Whether the request's value is the address of a record rather than a number.
bool CarriesRecord(int32_t opcode) {
  // An opcode listed here has an address in its value, which DescribeRequest leaves out of the
  // line; the value of an opcode not listed is printed as a plain number.
  switch (opcode) {
    case kRequestSetInputFormat:
    case kRequestSetOutputFormat:
    case kRequestGetInputFormat:
    case kRequestGetOutputFormat:
    case kRequestSaveBytes:
    case kRequestLoadBytes:
    case kRequestDeclareParameter:
    case kRequestChangeParameter:
      return true;
    default:
      return false;
  }
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string DescribeFormat(const PinFormat& format) {
  char line[128];
  std::snprintf(line, sizeof line,
                " flags=%" PRId32 " mark=%u length=%" PRId32 " copy=%" PRId32 " hostWord=%" PRId32,
                format.formatFlags, format.inputMark, format.length, format.lengthCopy,
                format.hostWord);
  return line;
}

// The bracketed count is the header's, while the braces hold the entries actually copied: a header
// announcing 3 entries with a null pointer prints values[3]={}. Entries A and B with values 1 and
// 2 print values[2]={"A":1,"B":2}.
std::string DescribeValues(const ValueListCopy& values) {
  std::string text = " values[" + std::to_string(values.entryCount) + "]={";
  for (size_t k = 0; k < values.entries.size(); ++k) {
    if (k > 0) text += ",";
    text += Quoted(values.entries[k].text) + ":" + std::to_string(values.entries[k].value);
  }
  return text + "}";
}

std::string DescribeParameter(const ParamRecord& record) {
  std::string text = " id=" + std::to_string(record.parameterId) + " " + Quoted(record.name) +
                     " enabled=" + std::to_string(record.enabled) +
                     " kind=" + std::to_string(record.valueKind) +
                     " size=" + std::to_string(record.valueSize);
  if (record.values) text += DescribeValues(*record.values);
  if (record.choices) {
    text += " choices=" + Quoted(record.choices->firstChoice) + "/" +
            Quoted(record.choices->secondChoice);
  }
  // The kind word is printed only when neither list was decoded, so an extra record of another
  // kind still shows in the trace.
  if (record.extraPresent && !record.values && !record.choices) {
    text += " extraKind=" + std::to_string(record.extraKind);
  }
  return text;
}

std::string DescribeBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return " bytes=none";
  std::string text = " bytes=";
  for (size_t k = 0; k < bytes.size(); ++k) {
    char hex[4];
    // Two digits and the terminating zero fit the buffer; bytes 10 and 255 come out as "0a ff".
    std::snprintf(hex, sizeof hex, "%02x", bytes[k]);
    text += (k > 0 ? " " : "") + std::string(hex);
  }
  return text;
}

}  // namespace

ValueListCopy DecodeValueList(const ValueListHeader& header) {
  ValueListCopy copy{};
  copy.listKind = header.listKind;
  copy.headerSize = header.headerSize;
  copy.entryCount = header.entryCount;
  copy.entriesPresent = header.entries != nullptr;
  if (!copy.entriesPresent) return copy;
  // A zero or negative count runs no iteration and leaves the entries empty, though the count
  // itself is kept as sent.
  for (int32_t k = 0; k < header.entryCount; ++k) {
    const ValueListEntry& entry = header.entries[k];
    // A null pointer reads as 0, just like a stored zero; the address kept beside it tells the two
    // apart.
    copy.entries.push_back(ValueEntryCopy{TextField(entry.text),
                                          entry.value != nullptr ? *entry.value : 0, entry.value});
  }
  return copy;
}

ParamRecord DecodeParamDescriptor(const ParamDescriptor& descriptor) {
  ParamRecord record{};
  record.name = TextField(descriptor.name);
  record.enabled = descriptor.enabled;
  std::memcpy(record.reserved.data(), descriptor.reserved, record.reserved.size());
  record.valueKind = descriptor.valueKind;
  record.valueSize = descriptor.valueSize;
  record.parameterId = descriptor.parameterId;
  record.extraPresent = descriptor.extra != nullptr;
  if (!record.extraPresent) return record;
  // Just the leading kind word is read while the record's type is still unknown; the casts below
  // depend on it. Any other kind leaves both lists unset.
  std::memcpy(&record.extraKind, descriptor.extra, sizeof record.extraKind);
  if (record.extraKind == kValueListKind) {
    record.values = DecodeValueList(*static_cast<const ValueListHeader*>(descriptor.extra));
  } else if (record.extraKind == kChoiceListKind) {
    record.choices = DecodeChoiceList(*static_cast<const ChoiceList*>(descriptor.extra));
  }
  return record;
}

const char* OpcodeName(int32_t opcode) {
  switch (opcode) {
    case kRequestQueryInputPins:
      return "QueryInputPins";
    case kRequestQueryOutputPins:
      return "QueryOutputPins";
    case kRequestSetInputFormat:
      return "SetInputFormat";
    case kRequestSetOutputFormat:
      return "SetOutputFormat";
    case kRequestGetInputFormat:
      return "GetInputFormat";
    case kRequestGetOutputFormat:
      return "GetOutputFormat";
    case kRequestBlockLength:
      return "BlockLength";
    case kRequestSaveBytes:
      return "SaveBytes";
    case kRequestLoadBytes:
      return "LoadBytes";
    case kRequestDeclareParameter:
      return "DeclareParameter";
    case kRequestParameterChanged:
      return "ParameterChanged";
    case kRequestChangeParameter:
      return "ChangeParameter";
    case kRequestInputPinCount:
      return "InputPinCount";
    case kRequestOutputPinCount:
      return "OutputPinCount";
    case kRequestBeginReconfiguration:
      return "BeginReconfiguration";
    case kRequestEndReconfiguration:
      return "EndReconfiguration";
    default:
      return "Unknown";
  }
}

std::string DescribeRequest(const LoggedRequest& request) {
  std::string line = std::to_string(request.opcode) + " " + OpcodeName(request.opcode) +
                     " index=" + std::to_string(request.index);
  // Addresses differ from run to run; a trace shows only whether one was given.
  if (!CarriesRecord(request.opcode)) {
    line += " value=" + std::to_string(request.value);
  } else if (request.value == 0) {
    line += " value=null";
  }
  if (request.format) line += DescribeFormat(*request.format);
  if (request.parameter) line += DescribeParameter(*request.parameter);
  // Testing the opcode rather than the vector makes a save or load that moved nothing print
  // bytes=none.
  if (request.opcode == kRequestSaveBytes || request.opcode == kRequestLoadBytes) {
    line += DescribeBytes(request.bytes);
  }
  return line + " -> " + std::to_string(request.result);
}

}  // namespace host
