#pragma once

namespace velmora::cli {

// The parts of the command line's texts that name this system's sources
// and rights: /dev/sdb1 and sudo on Linux, D: and an administrator's
// command prompt on Windows.

// What a SOURCE is, for the message that a command lacks one: "a device
// such as /dev/sdb1, or an image file".
const char* SourceKinds();
// The paragraph of --help on SOURCE, each line ending in a line break.
const char* SourceHelp();
// The examples that end --help, each line ending in a line break.
const char* UsageExamples();

}  // namespace velmora::cli
