/*
 * Supplies the Linux wording of the texts that the option parser and the help embed: the kinds of
 * SOURCE named in the missing-source error, the SOURCE paragraph of --help, and its closing
 * examples.
 */
#include "cli/system_texts.h"

namespace velmora::cli {

const char* SourceKinds() { return "a device such as /dev/sdb1, or an image file"; }

const char* SourceHelp() {
  return R"(SOURCE is a block device (/dev/sdb1, /dev/sdb) or a disk image file. Reading a
device needs root (sudo). Working on an image of the disk (made with dd or
ddrescue) is the safest way. On Windows, SOURCE is a drive (D:), a whole disk
(\\.\PhysicalDrive1) or an image file; reading a drive or a disk needs a
command prompt run as administrator.
)";
}

const char* UsageExamples() {
  return R"(  sudo velmora-cli partitions /dev/sdb
  sudo velmora-cli list /dev/sdb --partition 0 --match .jpg
  sudo velmora-cli partitions /dev/sdb --search
  sudo velmora-cli list /dev/sdb --start 20480
  velmora-cli recover disk.img --partition 1 --out ~/restored --all
  velmora-cli list formatted.img --deep
)";
}

}  // namespace velmora::cli
