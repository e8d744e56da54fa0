/*
 * Answers whether clusters are in use from the volume's $Bitmap, read in pages through the drive's
 * data placement for that entry. Load checks that the runs cover the bitmap. It reads a small
 * bitmap whole, but only the first page of a large one. Later queries fetch pages on demand
 * through PageOf, which keeps cached pages in read order and drops the oldest once the cache
 * passes maxCachedBytes_. Queries treat clusters beyond the bitmap and pages that cannot be read
 * as in use, so a failed read does not make space look free.
 */
#include "ntfs/cluster_bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "ntfs/device_extent.h"
#include "ntfs/ntfs_drive.h"
#include "platform/byte_reader.h"
#include "platform/resilient_read.h"

namespace velmora {

namespace {

constexpr std::uint64_t kBitsPerByte = 8;
constexpr std::uint64_t kSectorBytes = 512;

}  // namespace

ResultCode ClusterBitmap::Load(CNTFSDrive& drive) {
  // Cleared first so that a failed Load leaves InUse answering in use for every cluster.
  loaded_ = false;
  readFailed_ = false;
  pages_.clear();
  cached_.clear();
  if (!drive.IsMounted()) return ERROR_INVALID_ACCESS;
  ResultCode code = drive.EntryDataPlacement(kBitmapEntry, placement_);
  if (code != ERROR_SUCCESS) return code;
  device_ = drive.Device();
  volumeOffset_ = drive.VolumeOffset();
  clusterSize_ = drive.ClusterSize();
  if (!placement_.resident) {
    std::uint64_t storedBytes = 0;
    // Runs holding fewer bytes than the bitmap's size leave part of it with nowhere to be read
    // from.
    if (clusterSize_ == 0 || !CheckedMul(placement_.runs.VcnCount(), clusterSize_, storedBytes) ||
        storedBytes < placement_.size) {
      return ERROR_FILE_CORRUPT;
    }
  }
  std::uint64_t bits = 0;
  // Only the smaller of the volume's clusters and the bitmap's bits is answered from the bitmap;
  // for example, 100 bytes of bitmap cover 800 clusters.
  if (!CheckedMul(placement_.size, kBitsPerByte, bits)) bits = UINT64_MAX;
  clusterCount_ = std::min(drive.ClusterCount(), bits);
  deviceClusters_ = ClustersOnDevice(drive);
  const std::uint64_t pageCount = (placement_.size + pageBytes_ - 1) / pageBytes_;
  pages_.resize(pageCount);
  // A small bitmap is read whole now; a large one only its first page, to
  // show that it can be read at all.
  const std::uint64_t readNow = placement_.size <= maxCachedBytes_ ? pageCount : std::min<std::uint64_t>(1, pageCount);
  for (std::uint64_t page = 0; page < readNow; ++page) {
    code = ReadPage(page, pages_[page].bytes);
    if (code != ERROR_SUCCESS) {
      pages_.clear();
      return code;
    }
    pages_[page].present = true;
    cached_.push_back(page);
  }
  loaded_ = true;
  return ERROR_SUCCESS;
}

ResultCode ClusterBitmap::ReadPage(std::uint64_t page, std::vector<std::uint8_t>& bytes) const {
  const std::uint64_t offset = page * pageBytes_;
  // The last page may be short: with 65536-byte pages and a 100000-byte bitmap, page 1 holds 34464
  // bytes.
  const std::uint64_t length = std::min(pageBytes_, placement_.size - offset);
  bytes.assign(static_cast<std::size_t>(length), 0);
  return ReadBitmapBytes(offset, bytes.data(), length);
}

ResultCode ClusterBitmap::ReadBitmapBytes(std::uint64_t offset, std::uint8_t* destination, std::uint64_t length) const {
  if (placement_.resident) {
    const std::uint64_t have = placement_.residentValue.size();
    // Bytes past the resident value keep the zeros ReadPage filled in.
    if (offset < have)
      std::memcpy(destination, placement_.residentValue.data() + offset, std::min(length, have - offset));
    return ERROR_SUCCESS;
  }
  std::uint64_t done = 0;
  while (done < length) {
    const std::uint64_t at = offset + done;
    const VcnPlace place = placement_.runs.Find(at / clusterSize_);
    if (place.kind == VcnPlace::Kind::kUnmapped || place.kind == VcnPlace::Kind::kOffVolume) return ERROR_FILE_CORRUPT;
    // Each piece stops at the end of the run holding it. For example, at byte 5000 with 4096-byte
    // clusters and two clusters left, the piece is at most 8192 - 904 = 7288 bytes.
    const std::uint64_t piece = std::min(length - done, place.clustersLeft * clusterSize_ - at % clusterSize_);
    // A place of any other kind is not read and keeps its zeros.
    if (place.kind == VcnPlace::Kind::kStored) {
      std::uint64_t position = 0;
      if (!CheckedMul(place.lcn, clusterSize_, position) ||
          !CheckedAdd(position, volumeOffset_ + at % clusterSize_, position)) {
        return ERROR_FILE_CORRUPT;
      }
      ResultCode failed = ERROR_SUCCESS;
      const auto span = std::span<std::byte>(reinterpret_cast<std::byte*>(destination) + done, piece);
      // ReadResilient reports each unreadable piece; only the first piece's code is kept, and it
      // fails the read just as an overall failure does.
      const ResultCode gone =
          ReadResilient(*device_, position, span, kSectorBytes, [&failed](const UnreadablePiece& p) {
            if (failed == ERROR_SUCCESS) failed = p.code;
          });
      if (gone != ERROR_SUCCESS) return gone;
      if (failed != ERROR_SUCCESS) return failed;
    }
    done += piece;
  }
  return ERROR_SUCCESS;
}

const ClusterBitmap::Page* ClusterBitmap::PageOf(std::uint64_t lcn) const {
  const std::uint64_t index = lcn / ClustersPerPage();
  // Every caller passes an lcn below clusterCount_.
  Page& page = pages_[index];
  if (page.present) return &page;
  // A page that failed once is not read again, so its clusters stay in use for the rest of this
  // load.
  if (page.failed) return nullptr;
  if (ReadPage(index, page.bytes) != ERROR_SUCCESS) {
    page.bytes.clear();
    page.failed = true;
    readFailed_ = true;
    return nullptr;
  }
  page.present = true;
  cached_.push_back(index);
  // Evicts from the front, the earliest page read, but always keeps at least the page just read,
  // which is the one returned.
  while (cached_.size() > 1 && cached_.size() * pageBytes_ > maxCachedBytes_) {
    Page& oldest = pages_[cached_.front()];
    oldest.present = false;
    // Swapping with an empty vector releases the memory, which clear alone would keep.
    std::vector<std::uint8_t>().swap(oldest.bytes);
    cached_.pop_front();
  }
  return &page;
}

bool ClusterBitmap::BitAt(const Page& page, std::uint64_t lcn) const {
  const std::uint64_t bit = lcn % ClustersPerPage();
  return ((page.bytes[bit / kBitsPerByte] >> (bit % kBitsPerByte)) & 1U) != 0;
}

bool ClusterBitmap::InUse(std::uint64_t lcn) const {
  if (!loaded_ || lcn >= clusterCount_) return true;
  const Page* page = PageOf(lcn);
  return page == nullptr || BitAt(*page, lcn);
}

std::uint64_t ClusterBitmap::CountInUse(std::uint64_t firstLcn, std::uint64_t count) const {
  std::uint64_t end = 0;
  if (!CheckedAdd(firstLcn, count, end)) end = UINT64_MAX;
  const std::uint64_t covered = loaded_ ? std::min(end, clusterCount_) : firstLcn;
  // Clusters from clusterCount_ to end count as used at the outset; when the bitmap is not loaded,
  // covered equals firstLcn, so the whole range counts.
  std::uint64_t used = end - std::max(covered, firstLcn);  // past the bitmap: in use
  std::uint64_t lcn = firstLcn;
  while (lcn < covered) {
    const Page* page = PageOf(lcn);
    const std::uint64_t pageEnd = std::min(covered, (lcn / ClustersPerPage() + 1) * ClustersPerPage());
    if (page == nullptr) {
      used += pageEnd - lcn;
      lcn = pageEnd;
      continue;
    }
    while (lcn < pageEnd) {
      const std::uint64_t bit = lcn % ClustersPerPage();
      // Whole bytes are counted with popcount; for example, 0x0F adds 4 clusters.
      if (bit % kBitsPerByte == 0 && pageEnd - lcn >= kBitsPerByte) {
        used += static_cast<std::uint64_t>(std::popcount(page->bytes[bit / kBitsPerByte]));
        lcn += kBitsPerByte;
      } else {
        used += BitAt(*page, lcn) ? 1 : 0;
        ++lcn;
      }
    }
  }
  return used;
}

std::uint64_t ClusterBitmap::NextInUse(std::uint64_t lcn, std::uint64_t limit) const {
  const std::uint64_t covered = loaded_ ? std::min(limit, clusterCount_) : lcn;
  while (lcn < covered) {
    const Page* page = PageOf(lcn);
    if (page == nullptr) return lcn;
    const std::uint64_t pageEnd = std::min(covered, (lcn / ClustersPerPage() + 1) * ClustersPerPage());
    while (lcn < pageEnd) {
      const std::uint64_t bit = lcn % ClustersPerPage();
      if (bit % kBitsPerByte == 0 && pageEnd - lcn >= kBitsPerByte && page->bytes[bit / kBitsPerByte] == 0) {
        lcn += kBitsPerByte;
      } else if (BitAt(*page, lcn)) {
        return lcn;
      } else {
        ++lcn;
      }
    }
  }
  // With nothing in use found, this is limit when the bitmap reaches it; otherwise it is the first
  // cluster past the bitmap, which counts as in use.
  return std::min(lcn, limit);
}

void ClusterBitmap::ForEachFreeRange(const std::function<bool(std::uint64_t, std::uint64_t)>& visit) const {
  std::uint64_t lcn = 0;
  while (lcn < clusterCount_) {
    // Skip what is in use, a byte at a time where it can.
    const Page* page = PageOf(lcn);
    const std::uint64_t bit = lcn % ClustersPerPage();
    if (page == nullptr) {
      // An unreadable page is skipped whole, so its clusters are never reported free.
      lcn = (lcn / ClustersPerPage() + 1) * ClustersPerPage();
      continue;
    }
    if (bit % kBitsPerByte == 0 && clusterCount_ - lcn >= kBitsPerByte && page->bytes[bit / kBitsPerByte] == 0xFF) {
      lcn += kBitsPerByte;
      continue;
    }
    if (BitAt(*page, lcn)) {
      ++lcn;
      continue;
    }
    // The free range runs to the next in-use cluster or the bitmap's end; visit returning false
    // stops the walk.
    const std::uint64_t end = NextInUse(lcn, clusterCount_);
    if (!visit(lcn, end - lcn)) return;
    lcn = end;
  }
}

}  // namespace velmora
