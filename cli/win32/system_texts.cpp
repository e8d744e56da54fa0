/*
 * Windows wording of the command line's help, with drive letters, physical drives, volume names
 * and shadow copies as sources, and an administrator's prompt for raw reads.
 */
#include "cli/system_texts.h"

namespace velmora::cli {

const char* SourceKinds() { return "a drive such as D:, or an image file"; }

const char* SourceHelp() {
  // A raw string keeps the backslashes of device paths literal and ends in the line break the
  // header promises.
  return R"(SOURCE is a drive (D:), a whole disk (\\.\PhysicalDrive1), a volume by its
name (\\?\Volume{...}), a shadow copy of one
(\\?\GLOBALROOT\Device\HarddiskVolumeShadowCopy1, as "vssadmin list shadows"
names it: the volume as it was when the copy was made) or a disk image file.
Reading a drive, a disk or a shadow copy needs a command prompt run as
administrator. Working on an image of the disk (made with ddrescue, say) is
the safest way.
)";
}

const char* UsageExamples() {
  // Each example is indented two spaces and ends in a line break, the last one included.
  return R"(  velmora-cli drives
  velmora-cli partitions D:
  velmora-cli list \\.\PhysicalDrive1 --partition 0 --match .jpg
  velmora-cli partitions \\.\PhysicalDrive1 --search
  velmora-cli list \\.\PhysicalDrive1 --start 20480
  velmora-cli recover D: --out E:\restored --all
  velmora-cli list \\?\GLOBALROOT\Device\HarddiskVolumeShadowCopy1 --match .docx
  velmora-cli recover disk.img --partition 1 --out E:\restored --all
  velmora-cli list E: --carve
)";
}

}  // namespace velmora::cli
