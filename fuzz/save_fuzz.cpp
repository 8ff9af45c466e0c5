// libFuzzer target for the save-file decoder: any byte string must either decode to a DataHolder
// or fail with a DecodeError; never crash, hang, leak or read out of bounds. A record that decodes
// must survive our own encoding unchanged, and the generic reader must agree with the record
// decoder about which inputs are streams at all.

#include <cstdint>
#include <cstdlib>

#include "platform/nrbf.h"
#include "progress/data_holder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  bool isStream = true;
  try {
    gh::nrbf::Document doc = gh::nrbf::Read(bytes);
    if (doc.root >= doc.objects.size()) std::abort();
  } catch (const gh::nrbf::DecodeError& e) {
    if (e.offset() > size) std::abort();
    isStream = false;
  }
  try {
    gh::DataHolder holder = gh::DecodeDataHolder(bytes);
    if (!isStream) std::abort();
    std::vector<uint8_t> again = gh::EncodeDataHolder(holder, gh::SaveFormat{});
    if (!(gh::DecodeDataHolder(again) == holder)) std::abort();
    (void)gh::DataHolderToJson(holder).dump();
  } catch (const gh::nrbf::DecodeError& e) {
    if (e.offset() > size) std::abort();
  }
  return 0;
}
