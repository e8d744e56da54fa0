// velmora-carve-image: runs the content search over an image file and lists
// what it finds, one file a line (start, length, type, extension, how its end
// was found, pieces), after the second look that joins broken JPEGs (unless
// --no-join); with --out DIR it also writes each file there as
// carved-<start>.<ext>. For tests and benchmarks; not shipped.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "carving_feed.h"
#include "platform/file_device.h"
#include "search/carving/jpeg_joiner.h"

using namespace velmora;
using namespace velmora::carving;

namespace {

bool WriteFile(RawDevice& device, const CarvedFile& file, const std::string& folder) {
  char name[64];
  // The start is padded to ten digits, so a file at 4096 is written as "/carved-0000004096."
  // followed by its extension.
  std::snprintf(name, sizeof name, "/carved-%010" PRIu64 ".", file.start);
  std::ofstream out(folder + name + std::string(file.kind.extension), std::ios::binary);
  std::vector<std::byte> buffer(1 << 20);
  for (const Extent& piece : file.pieces) {
    for (std::uint64_t done = 0; done < piece.length;) {
      // Each read is at most the 1 MiB buffer and never runs past the piece's end.
      const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), piece.length - done));
      if (device.ReadAt(piece.offset + done, std::span(buffer).first(size)) != ERROR_SUCCESS) return false;
      out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(size));
      done += size;
    }
  }
  // This is false if any write failed; a failed read returns false before it.
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string image;
  std::string out;
  CarveFeedOptions options;
  bool join = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--align" && i + 1 < argc) {
      options.alignment = static_cast<std::uint32_t>(std::stoul(argv[++i]));
    } else if (arg == "--no-join") {
      join = false;
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (image.empty()) {
      image = arg;
    } else {
      std::fprintf(stderr, "usage: velmora-carve-image IMAGE [--align N] [--no-join] [--out DIR]\n");
      return 2;
    }
  }
  std::unique_ptr<FileDevice> device;
  // A missing image argument also reports "cannot open" and exits with 1.
  if (image.empty() || FileDevice::Open(image, device) != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot open %s\n", image.c_str());
    return 1;
  }
  ResultCode result = ERROR_SUCCESS;
  // A read failure is left in result and does not stop the listing; it is reported only after
  // every file has been printed.
  auto found = CarveDevice(*device, options, result);
  // The joiner gets the search's own alignment, 8 * kMiB and an empty third field.
  if (join) JoinBrokenJpegs(*device, found, {options.alignment, 8 * kMiB, {}});
  for (const CarvedFile& file : found) {
    std::printf("%" PRIu64 "\t%" PRIu64 "\t%s\t%s\t%s\t", file.start, file.length, std::string(file.kind.type).c_str(),
                std::string(file.kind.extension).c_str(), CarvedEndName(file.end));
    for (std::size_t i = 0; i < file.pieces.size(); ++i) {
      // Pieces are printed as offset+length joined by commas, e.g. "4096+16384,65536+2048".
      std::printf("%s%" PRIu64 "+%" PRIu64, i ? "," : "", file.pieces[i].offset, file.pieces[i].length);
    }
    std::printf("\n");
    // The first file that cannot be written ends the run with 1, and the files after it are not
    // listed.
    if (!out.empty() && !WriteFile(*device, file, out)) {
      std::fprintf(stderr, "cannot write the file at %" PRIu64 "\n", file.start);
      return 1;
    }
  }
  if (result != ERROR_SUCCESS) {
    std::fprintf(stderr, "read failed: %u\n", result);
    return 1;
  }
  return 0;
}
