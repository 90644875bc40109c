/*
 * Checks the text form of logged requests and the decoding of the parameter records they carry.
 * Requests are built by hand here, with no host or effect: a raw record is decoded into a copy,
 * the copy is attached to a LoggedRequest, and DescribeRequest turns that into one line. The
 * expected strings are exact, so a change in field order or spacing fails these tests.
 */
#include "host/request_log.h"

#include <gtest/gtest.h>

#include <cstring>

#include "protocol/requests.h"

namespace {

using host::DescribeRequest;
using host::LoggedRequest;

// The optional parts, such as the format, bytes and parameter copies, start out empty; a test
// attaches the one it needs.
LoggedRequest Logged(int32_t opcode, int32_t index, intptr_t value, int32_t result) {
  LoggedRequest request{};
  request.opcode = opcode;
  request.index = index;
  request.value = value;
  request.result = result;
  return request;
}

TEST(DescribeRequestTest, OneLinePerRequestWithoutAddresses) {
  EXPECT_EQ(DescribeRequest(Logged(kRequestBlockLength, 0, 1, 997)),
            "11 BlockLength index=0 value=1 -> 997");
  EXPECT_EQ(DescribeRequest(Logged(77, 3, 4, 0)), "77 Unknown index=3 value=4 -> 0");
  // For a request whose value is the address of a record, zero is written as null, whereas
  // BlockLength and unknown opcodes print the plain number.
  EXPECT_EQ(DescribeRequest(Logged(kRequestDeclareParameter, 0, 0, 0)),
            "27 DeclareParameter index=0 value=null -> 0");

  // The value only has to be non-zero; the line is built from the copy attached below, and the
  // address does not appear in it.
  LoggedRequest format = Logged(kRequestSetOutputFormat, 0, 0x1000, 0);
  PinFormat pin{};
  pin.formatFlags = 65;
  pin.length = pin.lengthCopy = 333;
  format.format = pin;
  EXPECT_EQ(DescribeRequest(format),
            "7 SetOutputFormat index=0 flags=65 mark=0 length=333 copy=333 hostWord=0 -> 0");

  LoggedRequest load = Logged(kRequestLoadBytes, 4, 0x1000, 0);
  // Without attached bytes the line says none. The same request with bytes prints each as two hex
  // digits, so 4 becomes 04.
  EXPECT_EQ(DescribeRequest(load), "14 LoadBytes index=4 bytes=none -> 0");
  load.bytes = {4, 0, 0, 0xff};
  EXPECT_EQ(DescribeRequest(load), "14 LoadBytes index=4 bytes=04 00 00 ff -> 0");
}

TEST(DescribeRequestTest, ParameterRecordsShowTheirListsAndChoices) {
  int32_t factors[2] = {2, 4};
  ValueListEntry entries[2] = {};
  std::strcpy(entries[0].text, "4");
  entries[0].value = &factors[1];
  std::strcpy(entries[1].text, "2");
  // The entries run largest first while the array runs smallest first, so the output shows values
  // read through the pointers and not by array position.
  entries[1].value = &factors[0];
  ValueListHeader header{kValueListKind, kValueListHeaderSize, 2, entries};
  ParamDescriptor descriptor{};
  std::strcpy(descriptor.name, "VantrellFactor value");
  descriptor.valueKind = kParamInteger;
  descriptor.valueSize = 4;
  descriptor.parameterId = kParamFactor;
  descriptor.extra = &header;
  LoggedRequest list = Logged(kRequestChangeParameter, kChangeValueList, 0x1000, 0);
  list.parameter = host::DecodeParamDescriptor(descriptor);
  EXPECT_EQ(DescribeRequest(list),
            "30 ChangeParameter index=16 id=1 \"VantrellFactor value\" enabled=0 kind=4 size=4"
            " values[2]={\"4\":4,\"2\":2} -> 0");

  ChoiceList choices{};
  choices.listKind = kChoiceListKind;
  std::strcpy(choices.firstChoice, "Enabled");
  std::strcpy(choices.secondChoice, "Disabled");
  // Only the extra pointer changes; valueKind still says integer. The line below shows choices all
  // the same, so the kind stored in the extra record itself decides how it is decoded.
  descriptor.extra = &choices;
  LoggedRequest declared = Logged(kRequestDeclareParameter, 0, 0x1000, 0);
  declared.parameter = host::DecodeParamDescriptor(descriptor);
  EXPECT_EQ(DescribeRequest(declared),
            "27 DeclareParameter index=0 id=1 \"VantrellFactor value\" enabled=0 kind=4 size=4"
            " choices=\"Enabled\"/\"Disabled\" -> 0");
}

TEST(DecodeParamDescriptorTest, NamesStopAtTheirFieldAndNullPointersAreKept) {
  ParamDescriptor descriptor{};
  // Fills the whole field, so decoding has to stop at the field's size; otherwise it would run on
  // into the next members.
  std::memset(descriptor.name, 'x', sizeof descriptor.name);  // no terminating zero
  descriptor.reserved[1] = 5;
  host::ParamRecord record = host::DecodeParamDescriptor(descriptor);
  EXPECT_EQ(record.name.size(), static_cast<size_t>(kRecordTextSize));
  EXPECT_EQ(record.reserved[1], 5);
  EXPECT_FALSE(record.extraPresent);

  // A count of zero with no entry array is a valid list that decodes to no entries, and the
  // missing array is noted separately.
  ValueListHeader empty{kValueListKind, kValueListHeaderSize, 0, nullptr};
  host::ValueListCopy copy = host::DecodeValueList(empty);
  EXPECT_FALSE(copy.entriesPresent);
  EXPECT_TRUE(copy.entries.empty());
  ValueListEntry entry{};
  ValueListHeader nullValue{kValueListKind, kValueListHeaderSize, 1, &entry};
  copy = host::DecodeValueList(nullValue);
  ASSERT_EQ(copy.entries.size(), 1u);
  // An entry without a value pointer is kept, with value 0; its null address tells it apart from
  // an entry whose number really is 0.
  EXPECT_EQ(copy.entries[0].value, 0);
  EXPECT_EQ(copy.entries[0].address, nullptr);
}

}  // namespace
