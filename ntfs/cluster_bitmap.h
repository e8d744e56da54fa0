#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "ntfs/stream_placement.h"
#include "platform/result_code.h"

namespace velmora {

class CNTFSDrive;
class RawDevice;

// The volume's cluster allocation bitmap ($Bitmap, MFT entry 6): one bit per
// cluster, least significant bit first, set where the cluster is in use.
//
// The bitmap is read in pages of kPageBytes. A bitmap of up to
// kMaxCachedBytes (a 1 TiB volume at 4 KiB clusters) is read whole by Load
// and kept, so that a read failure shows at once; a larger one is read a page
// at a time as it is asked for, keeping at most kMaxCachedBytes of pages, so
// that a volume of many terabytes costs no more memory than a 1 TiB one. A
// page that then cannot be read counts as in use, and ReadFailed says so.
//
// Keeps the device from the drive; not thread-safe (the page cache changes
// on const reads).
class ClusterBitmap {
 public:
  static constexpr std::uint64_t kPageBytes = 64 * 1024;
  static constexpr std::uint64_t kMaxCachedBytes = 32ULL << 20;
  static constexpr std::uint64_t kBitmapEntry = 6;

  // Other page sizes and cache limits than the defaults are for tests, which
  // cannot build volumes of terabytes. `pageBytes` must not be 0.
  explicit ClusterBitmap(std::uint64_t pageBytes = kPageBytes, std::uint64_t maxCachedBytes = kMaxCachedBytes)
      : pageBytes_(pageBytes), maxCachedBytes_(maxCachedBytes) {}

  // Reads the bitmap of the mounted `drive`: ERROR_INVALID_ACCESS when it is
  // not mounted, the drive's code when entry 6 cannot be read,
  // ERROR_FILE_CORRUPT when its runs do not cover it, the device's code when
  // (a small bitmap) cannot be read.
  ResultCode Load(CNTFSDrive& drive);
  bool IsLoaded() const { return loaded_; }

  // Clusters the bitmap describes: the volume's, or fewer where the bitmap
  // is shorter.
  std::uint64_t ClusterCount() const { return clusterCount_; }
  // The volume's clusters that its device holds (ClustersOnDevice): those
  // from here on lie past the end of an image cut short and cannot be read.
  std::uint64_t DeviceClusters() const { return deviceClusters_; }
  // Whether cluster `lcn` is in use; clusters past ClusterCount count as in
  // use.
  bool InUse(std::uint64_t lcn) const;
  // How many of the `count` clusters from `firstLcn` on are in use.
  std::uint64_t CountInUse(std::uint64_t firstLcn, std::uint64_t count) const;
  // The first cluster in use from `lcn` on, within [lcn, limit); `limit` if
  // none.
  std::uint64_t NextInUse(std::uint64_t lcn, std::uint64_t limit) const;
  // Calls `visit(firstLcn, count)` for each stretch of free clusters, in
  // order, until `visit` answers false.
  void ForEachFreeRange(const std::function<bool(std::uint64_t firstLcn, std::uint64_t count)>& visit) const;
  // Whether a page read after Load failed (its clusters counted as in use).
  bool ReadFailed() const { return readFailed_; }

 private:
  struct Page {
    bool present = false;
    bool failed = false;
    std::vector<std::uint8_t> bytes;
  };

  ResultCode ReadPage(std::uint64_t page, std::vector<std::uint8_t>& bytes) const;
  ResultCode ReadBitmapBytes(std::uint64_t offset, std::uint8_t* destination, std::uint64_t length) const;
  // The page holding cluster `lcn`'s bit, read if need be; null where it
  // failed.
  const Page* PageOf(std::uint64_t lcn) const;
  bool BitAt(const Page& page, std::uint64_t lcn) const;

  std::uint64_t ClustersPerPage() const { return pageBytes_ * 8; }

  std::uint64_t pageBytes_;
  std::uint64_t maxCachedBytes_;
  bool loaded_ = false;
  RawDevice* device_ = nullptr;
  std::uint64_t volumeOffset_ = 0;
  std::uint32_t clusterSize_ = 0;
  std::uint64_t clusterCount_ = 0;
  std::uint64_t deviceClusters_ = 0;
  StreamPlacement placement_;
  mutable std::vector<Page> pages_;
  mutable std::deque<std::uint64_t> cached_;  // pages held, oldest first
  mutable bool readFailed_ = false;
};

}  // namespace velmora
