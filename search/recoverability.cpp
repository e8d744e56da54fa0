#include "search/recoverability.h"

namespace velmora {

namespace {

// free × 100 / total, rounded down, without overflow for any cluster count.
std::uint8_t PercentOf(std::uint64_t freeClusters, std::uint64_t total) {
  constexpr std::uint64_t kSafe = UINT64_MAX / 100;
  const std::uint64_t percent = freeClusters <= kSafe ? freeClusters * 100 / total : freeClusters / (total / 100);
  return static_cast<std::uint8_t>(percent > 100 ? 100 : percent);
}

}  // namespace

Recoverability MeasureRecoverability(const StreamPlacement& placement, const ClusterBitmap& bitmap) {
  if (!bitmap.IsLoaded()) return {};
  std::uint64_t total = 0;
  std::uint64_t used = 0;
  if (!placement.resident) {
    for (const DataRun& run : placement.runs) {
      if (run.sparse) continue;
      total += run.length;
      used += bitmap.CountInUse(run.lcn, run.length);
    }
  }
  if (used == 0) return {RecoverabilityState::kIntact, 100};
  if (used >= total) return {RecoverabilityState::kOverwritten, 0};
  return {RecoverabilityState::kPartial, PercentOf(total - used, total)};
}

std::optional<std::uint64_t> FirstTakenCluster(const StreamPlacement& placement, const ClusterBitmap& bitmap) {
  if (placement.resident) return std::nullopt;
  for (const DataRun& run : placement.runs) {
    if (run.sparse) continue;
    const std::uint64_t end = run.lcn + run.length;
    const std::uint64_t taken = bitmap.NextInUse(run.lcn, end);
    if (taken < end) return taken;
  }
  return std::nullopt;
}

const char* RecoverabilityStateKey(RecoverabilityState state) {
  switch (state) {
    case RecoverabilityState::kIntact:
      return "intact";
    case RecoverabilityState::kPartial:
      return "partial";
    case RecoverabilityState::kOverwritten:
      return "overwritten";
    case RecoverabilityState::kUnknown:
      break;
  }
  return "unknown";
}

std::string RecoverabilityText(const Recoverability& recoverability) {
  const std::string percent = std::to_string(recoverability.percent) + "%";
  switch (recoverability.state) {
    case RecoverabilityState::kIntact:
      return "intact " + percent;
    case RecoverabilityState::kPartial:
      return "partly overwritten " + percent;
    case RecoverabilityState::kOverwritten:
      return "overwritten " + percent;
    case RecoverabilityState::kUnknown:
      break;
  }
  return "unknown";
}

std::string RecoverablePercentText(const Recoverability& recoverability) {
  if (recoverability.state == RecoverabilityState::kUnknown) return {};
  return std::to_string(recoverability.percent);
}

}  // namespace velmora
