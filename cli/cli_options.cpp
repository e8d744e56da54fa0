/*
 * Turns the command-line arguments into CliOptions and holds the --help text. ParseCommandLine
 * takes the command from the first argument, then walks the rest once. It sets flags, consumes the
 * following argument for each option that takes a value, and takes the first bare argument as
 * SOURCE; the first error stops it. Validate then checks the combination as a whole and reports
 * only the first conflict it meets. UsageText joins the fixed text with the per-system pieces that
 * SourceHelp and UsageExamples supply.
 */
#include "cli/cli_options.h"

#include <charconv>

#include "cli/system_texts.h"

namespace velmora::cli {

namespace {

// Succeeds only when from_chars reads the whole text as a number of type T. Empty text, a trailing
// character ("12x"), a leading space or sign on an unsigned type, and a value beyond T's range all
// fail. For example, "20480" into std::uint64_t succeeds, while "-1" into unsigned fails.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The commands accepted besides help; help is recognised before this check and never reaches it.
bool IsKnownCommand(const std::string& command) {
  return command == "list" || command == "recover" || command == "cat" || command == "drives" ||
         command == "partitions";
}

// drives is the only command without a SOURCE, so for drives any bare argument is reported as
// unexpected.
bool NeedsSource(const std::string& command) { return command != "drives"; }

// Checks what the parsed options say as a whole.
bool Validate(const CliOptions& options, std::string& error) {
  // The rules are tried in order and the first that matches sets the message, so an earlier rule
  // hides the later ones. `error` arrives empty, because ParseCommandLine returns before this on
  // any earlier error, and the result is true only when no rule matched.
  if (NeedsSource(options.command) && options.source.empty()) {
    error = options.command + " needs a SOURCE (" + SourceKinds() + ")";
  } else if (options.partition && options.startGiven) {
    error = "give either --start or --partition, not both";
  } else if (options.command == "recover" && options.outputDir.empty()) {
    error = "recover needs --out DIR";
  } else if (options.command == "recover" && options.all == !options.indexes.empty()) {
    error = "recover needs either --all or --index N (one or more)";
  } else if (options.command == "cat" && options.indexes.size() != 1) {
    error = "cat needs --index N, once";
  } else if (options.command == "cat" && (options.all || !options.outputDir.empty() || options.keepFolders)) {
    error = "--out, --all and --keep-folders belong to recover";
  } else if (options.command != "recover" && options.command != "cat" && (options.all || !options.indexes.empty() || options.force ||
                                              !options.outputDir.empty() || options.keepFolders)) {
    error = "--out, --all, --index, --keep-folders and --force belong to recover";
  } else if ((options.command == "drives" || options.command == "partitions") &&
             (options.partition || options.startGiven || options.match)) {
    error = "--start, --partition and --match belong to list and recover";
  } else if (options.command != "partitions" && options.search) {
    error = "--search belongs to partitions";
  } else if (options.command == "drives" && options.deep) {
    error = "--deep belongs to partitions --search, list and recover";
  } else if (options.owners && options.command != "list") {
    error = "--owners belongs to list";
  } else if (options.owners && !options.recoverability) {
    error = "--owners needs the recoverability that --no-recoverability leaves out";
  } else if (!options.recoverability && options.command != "list" && options.command != "recover" &&
             options.command != "cat") {
    error = "--no-recoverability belongs to list and recover";
  } else if (options.command == "partitions" && options.deep && !options.search) {
    error = "--deep goes with --search";
  } else if (options.carve && options.command != "list" && options.command != "recover" && options.command != "cat") {
    error = "--carve belongs to list, recover and cat";
  } else if (options.wholeVolume && ((!options.deep && !options.carve) || options.command == "partitions")) {
    error = "--whole-volume goes with list --deep or recover --deep";
  }
  return error.empty();
}

}  // namespace

// A --help or -h anywhere returns at once with command "help" and skips Validate, but only when no
// earlier argument failed, since the loop returns on the first error.
std::optional<CliOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CliOptions options;
  // With no arguments there is no command to read.
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  // Only as the first argument is the bare word help accepted; later it would be taken as SOURCE
  // or as an unexpected argument.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    options.command = "help";
    return options;
  }
  // The command stays as given, so the Validate rules compare against the exact words "list",
  // "recover", "cat", "drives" and "partitions".
  options.command = args[0];
  if (!IsKnownCommand(options.command)) {
    error = "unknown command '" + options.command + "'";
    return std::nullopt;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // hasValue looks one argument ahead. value() moves i onto the value it returns, so the loop's
    // ++i then goes past it. For {list, img, --start, 63}, at i=2 value() gives "63" and leaves i
    // at 3, and the loop ends.
    const bool hasValue = i + 1 < args.size();
    const auto value = [&]() -> const std::string& { return args[++i]; };
    if (arg == "--help" || arg == "-h") {
      options.command = "help";
      return options;
    }
    if (arg == "--all") {
      options.all = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg == "--keep-folders") {
      options.keepFolders = true;
    } else if (arg == "--search") {
      options.search = true;
    } else if (arg == "--deep") {
      options.deep = true;
    } else if (arg == "--carve") {
      options.carve = true;
    } else if (arg == "--whole-volume") {
      options.wholeVolume = true;
    } else if (arg == "--owners") {
      options.owners = true;
    } else if (arg == "--no-recoverability") {
      options.recoverability = false;
    } else if ((arg == "--start" || arg == "--partition" || arg == "--match" || arg == "--format" ||
                arg == "--out" || arg == "--index" || arg == "--run-pause-ms") && !hasValue) {
      error = arg + " needs a value";
    } else if (arg == "--start") {
      // startGiven is set even when the number fails, but the error makes the whole result empty
      // right after.
      if (!ParseNumber(value(), options.startSector)) error = "--start takes a sector number";
      options.startGiven = true;
    } else if (arg == "--partition") {
      unsigned number = 0;
      // The number is parsed into a local and stored even when parsing failed; the error below
      // then discards the options.
      if (!ParseNumber(value(), number)) error = "--partition takes a drive number";
      options.partition = number;
    } else if (arg == "--match") {
      // The text is kept exactly as given; the --match option below applies it as a name search.
      options.match = value();
    } else if (arg == "--format") {
      const std::string& format = value();
      // Only the exact words tsv and json are accepted, so "TSV" is an error.
      if (format == "tsv") options.format = OutputFormat::kTsv;
      else if (format == "json") options.format = OutputFormat::kJson;
      else error = "--format takes tsv or json";
    } else if (arg == "--out") {
      options.outputDir = value();
    } else if (arg == "--index") {
      // Each --index appends, so repeated and duplicate numbers are kept in order; Validate then
      // counts them for cat and recover.
      std::uint64_t index = 0;
      if (!ParseNumber(value(), index)) error = "--index takes a number from the index column";
      options.indexes.push_back(index);
    } else if (arg == "--run-pause-ms") {
      if (!ParseNumber(value(), options.runPauseMs)) error = "--run-pause-ms takes a number of milliseconds";
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option '" + arg + "'";
    } else if (options.source.empty() && NeedsSource(options.command)) {
      options.source = arg;
    } else {
      error = "unexpected argument '" + arg + "'";
    }
    // The first error ends parsing, and later arguments are not looked at.
    if (!error.empty()) return std::nullopt;
  }
  // Only a command line that parsed fully is checked as a whole.
  if (!Validate(options, error)) return std::nullopt;
  return options;
}

// Built from raw strings in order: the fixed head with the usage lines, SourceHelp for the
// platform's forms of SOURCE, the command and option text with the exit statuses, then
// UsageExamples.
std::string UsageText() {
  return std::string(R"(velmora-cli: find deleted files on an NTFS volume and restore them.
The source is only ever read, never written.

Usage:
  velmora-cli drives
  velmora-cli partitions SOURCE [--search [--deep]]
  velmora-cli list SOURCE [--start SECTOR | --partition N] [--match TEXT] [--format tsv|json]
                   [--deep [--whole-volume]] [--carve] [--owners]
  velmora-cli recover SOURCE [--start SECTOR | --partition N] --out DIR (--all | --index N ...)
                      [--match TEXT] [--keep-folders] [--force] [--deep [--whole-volume]]
                      [--carve]
  velmora-cli cat SOURCE [--start SECTOR | --partition N] [--deep [--whole-volume]] [--carve]
                  --index N [--force]

)") + SourceHelp() + R"(
Commands:
  drives        List the drives that can hold a volume.
  partitions    List the NTFS volumes on SOURCE: title, start sector and sector
                count, separated by tabs. The number in the title ("NTFS Drive 2")
                is what --partition takes. With --search, the whole disk is
                searched for NTFS volumes by their boot sectors, also those
                that no partition entry points at (a deleted entry, a wiped
                table): title ("Lost NTFS Drive at sector N" for those),
                start sector, sector count, in a partition table (yes or no),
                found by (boot, backup or both boot sectors) and label.
                A lost volume is then read with list/recover --start on the
                whole disk.
                A partition that BitLocker encrypted is titled "BitLocker
                Drive N": list and recover read it decrypted once the system
                has unlocked it.
  list          List the deleted files on the volume, in MFT order. TSV output
                has a header line; the columns are index, name, attributes,
                clusters, size, created, modified, path, data_modified,
                accessed, recoverable, state and mft_entry (and
                overwritten_by with --owners). index is what recover and cat
                take with --index; mft_entry is the file's MFT record number,
                as istat and fls show it (for a record found with --deep the
                number it carries, if any; empty, null in JSON, for a file
                found with --carve). attributes starts with Damaged- for a
                file whose MFT record was torn after its first sector (listed
                from the attributes in the sectors that check out; restored
                when its data attribute is among them), and holds C- for a
                file stored NTFS-compressed (restored decompressed).
                clusters is what its unnamed $DATA takes (1 for data inside
                its MFT record).
                recoverable is the share of the file's clusters that the
                volume still marks free and that no deleted file written
                after it claims too, in whole percent rounded down (100 for
                data kept inside its MFT record); state is intact (no cluster taken by another
                file), partial or overwritten (every cluster taken); where the
                volume's cluster bitmap cannot be read, recoverable is empty
                (null in JSON) and state unknown. In TSV, a backslash, tab,
                newline or carriage return inside a value is written as \\,
                \t, \n or \r, and other control characters as \xHH. The
                dates are local time, "YYYY-MM-DD  HH:MM":
                  created        when the file was created ($STANDARD_INFORMATION)
                  modified       when the file's MFT record last changed
                                 ($STANDARD_INFORMATION): NOT when its
                                 contents last changed, see data_modified
                  data_modified  when the file's contents last changed
                                 ($STANDARD_INFORMATION): what a file manager
                                 shows as "modified"
                  accessed       when the file was last read ($STANDARD_INFORMATION)
                With --deep, the files of an earlier file system follow
                (a volume formatted again, a damaged MFT): MFT records found
                in the volume's free clusters. Two more columns then say
                where each row comes from: origin (mft or found) and offset
                (a found record's byte offset from the volume's start; empty
                for mft rows). Found rows are numbered after the MFT's last
                entry; give recover --deep to restore them by that index.
                With --carve, the files found in the free clusters by their
                contents follow (origin carved, offset where the file
                starts), named by their type and that offset
                ("carved-0012582912.jpg"); a carved file that a listed row
                already starts at is not listed again. A further column,
                end, says how a carved file's end was found: structure (its
                format's own), joined (a JPEG joined from two pieces),
                bounded (its format gives no end: a bounded size), cut (the
                free space or another file's start came first) or
                first-piece (the rest of it lies elsewhere; recover writes
                it as partial). Where SOURCE holds no NTFS volume (a FAT or
                exFAT card, an unknown disk), --carve searches all of it,
                or all of the partition chosen, by contents.
  recover       Write deleted files into DIR (created when missing, once SOURCE
                has been opened). Nothing in DIR is ever replaced: a name that
                exists gets "name (2).ext", and so on. Each file is written
                under a temporary name (.velmora-*.part) and renamed when
                whole; Ctrl-C removes the file in progress. One line per file:
                written<TAB>PATH, with a third field when other files took
                clusters of it and their bytes are what was written: partly
                overwritten (60% recoverable) or overwritten (0% recoverable);
                partial<TAB>PATH<TAB>REASON (sectors that
                could not be read are zeros in it) or failed<TAB>NAME<TAB>REASON,
                then a count. Each file gets the modification and access
                times stored on the disk (on Windows its creation time too).
  cat           Write the bytes of the file with --index N to standard output:
                exactly what recover writes for it (zeros where the disk
                cannot be read, and exit status 1 then). For a pipe into
                `file -`, `head` or a picture viewer, or a redirect into a
                file; a terminal is refused unless --force is given. Ends
                quietly when the reader of the pipe stops reading.

Options:
  --start SECTOR     The volume's first 512-byte sector on SOURCE (default 0:
                     SOURCE is the volume itself).
  --partition N      The NTFS volume titled "NTFS Drive N" by `partitions`.
  --match TEXT       Only files whose name contains TEXT (ASCII letters match
                     either case), as the window's name search.
  --format tsv|json  Output of list (default tsv). With json, the closing
                     summary on standard error is one JSON object too.
  --out DIR          Where recover writes the files.
  --all              Recover every listed file (after --match).
  --index N          Recover the file with this index (the first column of
                     list); may be given several times. cat takes it once.
  --keep-folders     Recreate each file's folders under DIR (as the path
                     column shows them), rather than put every file in DIR
                     itself. Folder names are made safe as file names are;
                     files whose folders are not known (a path starting with
                     "?") go under "_unknown folder" in DIR, with the part of
                     the path that is known.
                     Files found by their contents go under
                     "_by contents/TYPE" in DIR (as "_by contents/JPEG").
  --force            Recover even into a folder on the disk being read. Writing
                     there can overwrite the very files being recovered;
                     without --force, recover refuses (exit status 2).
                     cat: write to a terminal all the same.
  --run-pause-ms MS  Pause before each data run is read (default 0).
  --search           partitions: search the whole disk for NTFS volumes, at
                     the places where partitioning tools put them (every
                     1 MiB and every 63-sector track). Ctrl-C stops it and
                     lists what was found so far.
  --deep             With --search: look at every sector. This reads the
                     whole disk and takes hours on a large one.
                     With list or recover: also read the volume's free
                     clusters for file records of an earlier file system.
                     This reads the free space and is slow on a large
                     volume; Ctrl-C stops it (list then lists what was found
                     so far; recover writes nothing).
  --carve            list, recover and cat: also search the volume's free
                     clusters for files by their contents (pictures,
                     documents, sound, video, archives), in the same read as
                     --deep when both are given. Slow on a large volume; Ctrl-C stops it (list
                     then lists what was found so far; recover writes
                     nothing).
  --whole-volume     With --deep: read every cluster of the volume, in use or
                     not, except the MFT's own.
                     With --carve, the same for the content search.
  --owners           list: add the column overwritten_by, the path of the live
                     file that holds the first taken cluster of a partly or
                     wholly overwritten file, or, where no live file holds
                     any, of the deleted file written into its clusters after
                     it (empty when none is known). This reads every MFT
                     record once more.
  --no-recoverability
                     list and recover: leave recoverability out (state
                     unknown); for timing the listing without it.
  --help             This text.

Exit status: 0 all done; 1 some file (or the output folder) failed, a file is
partial, the list is not whole (MFT records unreadable, the source cut short
or gone; stderr names them), or the disk went away during a search; 2 wrong
command line, or an output folder on the disk being read without --force; 3
the source cannot be opened or read or holds no NTFS volume (for partitions:
no NTFS volume found); 130 a search stopped by Ctrl-C.

Examples:
)" + UsageExamples();
}

}  // namespace velmora::cli
