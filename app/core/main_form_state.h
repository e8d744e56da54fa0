#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/core/jobs/lost_volume_outcome.h"
#include "app/core/progress_state.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "platform/system_roots.h"
#include "search/row_reader.h"
#include "search/row_store.h"
#include "sources/volume_source.h"

namespace velmora {

// What the main window keeps from one command to the next, and shares with
// its workers. The workers run one at a time, so Drive, DeviceHandle and
// ListView1 are used by one thread at a time; ListView1 is changed only on
// the window thread.
struct MainFormState {
  std::string PhysicalDriveName;  // the disk of the drive located last ("sdb")
  std::string ProgramFolder;      // ends with '/'
  std::unique_ptr<FileDevice> DeviceHandle;  // the disk the last scan opened, read-only
  CNTFSDrive Drive;                          // keeps its 1 ms pause per data run
  RowStore ListView1;                        // the master list: every row of the last scan
  ProgressState Progress;                    // ProgressText and AbortRequested
  // Whether the restore recreates the files' folders: set on the window
  // thread before the recovery worker starts, read by it.
  bool KeepFolders = false;
  // Whether the scan also searches the free space for older file records:
  // the check box under step 3 as it stood when the scan began.
  bool DeepListing = false;
  // Whether it also searches the free space for files by their contents: the
  // check box below step 4's folder as it stood when the scan began.
  bool CarveListing = false;
  // Where the last scan searched a disk with no NTFS volume by contents: the
  // stretch of DeviceHandle its rows' pieces count from. Drive mounts nothing then.
  std::optional<SourceStretch> WithoutVolume;
  // What "Search for lost volumes…" searches: set on the window thread
  // before the search worker starts, read by it.
  LostVolumeRequest LostVolumeSearch;
  // Where the system shows its disks (the window's setup): the scan looks
  // there for the device that reads a BitLocker volume decrypted.
  SystemRoots Roots;

  // What reads the last scan's rows: the mounted volume, or the disk that
  // was searched by contents.
  RowReader Reader() {
    return WithoutVolume ? RowReader(*DeviceHandle, WithoutVolume->offset) : RowReader(Drive);
  }
};

}  // namespace velmora
