// Fuzzes the RTF reader of the guide viewer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/core/rtf/rtf_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const velmora::RtfDocument document = velmora::ParseRtf(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const velmora::RtfParagraph& paragraph : document.paragraphs) {
    // Every run's color index and every paragraph's text are looked up and dropped, so fuzzed
    // indexes reach Color and Text.
    for (const velmora::RtfRun& run : paragraph.runs) document.Color(run.format.colorIndex);
    paragraph.Text();
  }
  return 0;
}
