#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/jobs/worker_job.h"
#include "app/core/main_form_state.h"
#include "app/core/results/row_copier.h"
#include "app/core/status_texts.h"
#include "app/core/workers/hand_over_pacing.h"
#include "search/listing_run.h"
#include "search/row_store.h"

namespace velmora {

// The scan worker's pass ("Making system list"): opens the chosen volume,
// walks its MFT into the master list, then fills the result list from it.
// How the pass ended is said in plain words in the status bar.
class ScanJob final : public WorkerJob {
 public:
  using WorkerJob::WorkerJob;

 private:
  void Pass() override;
  // False when the window closed meanwhile; `outcome` tells how it ended.
  bool ScanVolume(ScanPassOutcome& outcome);
  // Lists the opened volume: its MFT, then, when asked, its free space.
  bool List(const std::string& diskPath, const std::vector<std::string>& backupsUsed, ScanPassOutcome& outcome);
  // Lists a disk with no NTFS volume by its contents, the whole stretch
  // that state_.WithoutVolume names.
  bool ListByContents(const std::string& diskPath, ScanPassOutcome& outcome);
  // How the listing shows its progress, hands rows over and hears Abort.
  ListingCallbacks Callbacks();
  // Hands the rows found since the last hand-over to the master list.
  bool HandOverRows();
  void OnRow(std::uint64_t deletedBefore);

  RowStore found_;  // the walk's own rows, copied to the master list batch by batch
  RowCopier copier_;
  HandOverPacing pacing_;
  std::size_t handedOver_ = 0;
  std::uint64_t deletedBefore_ = 0;
  bool windowGone_ = false;
};

}  // namespace velmora
