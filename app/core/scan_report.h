#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "search/volume_scan.h"

namespace velmora {

// What the window shows when a scan's walk ends: the caption of PanelAllFile
// ("List of the files done." only for a whole, clean walk) and a message
// beside the status bar's panels (empty when there is nothing to tell).
struct ScanReport {
  std::string caption;
  std::string message;
};

// `backupsUsed`: the copies the mount used ("used $MFTMirr").
ScanReport DescribeScanEnd(const ScanOutcome& outcome, std::size_t rowsFound, const std::string& diskPath,
                           const std::vector<std::string>& backupsUsed);

}  // namespace velmora
