/*
 * Finds clusters that several deleted rows claim and charges them to all but the latest claimant.
 * Add records each stored run as compact claims. Settle sorts the claims by cluster and splits
 * them into chains of overlapping claims. SettleGroup turns each shared free stretch in a chain
 * into losses. Settle then measures each losing row again over its own claims and notes the row
 * that took its clusters.
 */
#include "search/deleted_claims.h"

#include <algorithm>

#include "search/recoverability.h"

namespace velmora {

bool RecordAge::OlderThan(const RecordAge& other) const {
  // Log sequence numbers decide only when both are set and differ; for example, LSNs 0 and 500
  // fall back to the MFT change times.
  if (logSequenceNumber != 0 && other.logSequenceNumber != 0 && logSequenceNumber != other.logSequenceNumber) {
    return logSequenceNumber < other.logSequenceNumber;
  }
  return mftChangeTime < other.mftChangeTime;
}

void DeletedClaims::Add(std::size_t rowIndex, std::uint64_t logSequenceNumber, const StreamPlacement& placement) {
  if (placement.resident) return;
  for (const DataRun& run : placement.runs) {
    // Runs that store nothing, or whose end would pass UINT64_MAX, are not claimed.
    if (run.sparse || run.length == 0 || run.lcn > UINT64_MAX - run.length) continue;
    // A run longer than a claim holds is noted in parts.
    for (std::uint64_t done = 0; done < run.length;) {
      const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(run.length - done, UINT32_MAX));
      claims_.push_back({run.lcn + done, logSequenceNumber, length, static_cast<std::uint32_t>(rowIndex)});
      done += length;
    }
  }
}

void DeletedClaims::SettleGroup(std::size_t first, std::size_t last, const RowStore& rows,
                                const ClusterBitmap& bitmap, std::vector<Loss>& losses) const {
  const auto age = [&rows](const Claim& claim) {
    return RecordAge{claim.logSequenceNumber, rows[claim.row].mftChangeTime};
  };
  std::vector<std::uint64_t> bounds;
  for (std::size_t i = first; i < last; ++i) {
    bounds.push_back(claims_[i].firstLcn);
    bounds.push_back(claims_[i].EndLcn());
  }
  // The sorted, unique bounds cut the group into slices, each covered by one fixed set of claims.
  // Claims A [100,110) and B [105,120) give the slices [100,105), [105,110) and [110,120), and
  // only the middle one has two claimants.
  std::ranges::sort(bounds);
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
    const std::uint64_t from = bounds[b];
    const std::uint64_t length = bounds[b + 1] - from;
    const Claim* latest = nullptr;
    std::size_t claimants = 0;
    // Claims are sorted by firstLcn, so the scan stops at the first claim that starts past the
    // slice.
    for (std::size_t i = first; i < last && claims_[i].firstLcn <= from; ++i) {
      if (claims_[i].EndLcn() <= from) continue;
      ++claimants;
      if (latest == nullptr || age(*latest).OlderThan(age(claims_[i]))) latest = &claims_[i];
    }
    if (claimants < 2) continue;
    // Clusters in use now are taken already; only the free ones are lost.
    const std::uint64_t lost = length - bitmap.CountInUse(from, length);
    if (lost == 0) continue;
    for (std::size_t i = first; i < last && claims_[i].firstLcn <= from; ++i) {
      const Claim& claim = claims_[i];
      // Every claim of the latest row is skipped, since a row does not lose clusters to itself.
      if (claim.EndLcn() <= from || claim.row == latest->row) continue;
      losses.push_back({claim.row, lost, latest->row});
    }
  }
}

void DeletedClaims::Settle(RowStore& rows, const ClusterBitmap& bitmap) {
  std::ranges::sort(claims_, {}, &Claim::firstLcn);
  std::vector<Loss> losses;
  for (std::size_t first = 0; first < claims_.size();) {
    std::size_t last = first + 1;
    std::uint64_t end = claims_[first].EndLcn();
    // Only overlapping claims chain into a group; touching ones start a new group.
    for (; last < claims_.size() && claims_[last].firstLcn < end; ++last) end = std::max(end, claims_[last].EndLcn());
    if (last - first > 1) SettleGroup(first, last, rows, bitmap, losses);
    first = last;
  }
  if (losses.empty()) {
    claims_ = {};
    return;
  }
  // Every run of a row that lost clusters, to count its clusters again.
  std::ranges::stable_sort(losses, {}, &Loss::row);
  std::ranges::stable_sort(claims_, {}, &Claim::row);
  // The stable sort keeps each row's losses in cluster order, so the first loss seen for a row is
  // its lowest lost slice.
  for (std::size_t i = 0; i < losses.size();) {
    const std::uint32_t row = losses[i].row;
    // The one that took its lowest lost cluster names the later file.
    const std::uint32_t laterRow = losses[i].laterRow;
    std::uint64_t lost = 0;
    for (; i < losses.size() && losses[i].row == row; ++i) lost += losses[i].clusters;
    ClusterCounts counts;
    auto claim = std::ranges::lower_bound(claims_, row, {}, &Claim::row);
    for (; claim != claims_.end() && claim->row == row; ++claim) {
      counts += ClusterCountsOf(claim->firstLcn, claim->length, bitmap);
    }
    // Clamped so that inUse never exceeds stored.
    counts.inUse = std::min(counts.stored, counts.inUse + lost);
    rows.SetRecoverability(row, RecoverabilityOf(counts));
    rows.NoteLaterClaimant(row, laterRow);
  }
  claims_ = {};
}

}  // namespace velmora
