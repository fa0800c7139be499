/*
 * Turns the arguments into one CommandLine in two passes: the loop gathers options and file names
 * in whatever order they come, then a row of tests refuses combinations that do not go together.
 * The action starts as Usage and is set to a real one only at the end, or at once for help and
 * version, so a return that has only filled in the problem is a usage error. The text of --help
 * stands here too, and has to be kept in step with the tests by hand.
 */
#include "cli/CommandLine.h"

namespace brisquen {

// Check, json and mend are kept apart from the action until every argument is seen, because the
// result must not depend on the order of the options and a clash between two of them has to be
// noticed.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  bool check = false;
  bool json = false;
  bool mend = false;
  bool namesChosen = false;
  for (const std::string& argument : arguments) {
    // A lone "-" is one character long and so falls through to the file names, as does an empty
    // argument, which is refused further down.
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        // From here on each argument is a file name, so that "-- --check" names a file called
        // --check. A second "--" is a name as well.
        optionsEnded = true;
      } else if (argument == "--junk") {
        line.showJunk = true;
      } else if (argument == "--index") {
        line.showIndexTable = true;
      } else if (argument == "--check") {
        check = true;
      } else if (argument == "--all") {
        line.allFindings = true;
      } else if (argument == "--json") {
        json = true;
      } else if (argument == "--mend") {
        mend = true;
      } else if (argument == "--force") {
        line.force = true;
      } else if (argument == "-H" || argument == "--with-filename") {
        // The last of -H and -h wins, since each overwrites the other's choice.
        line.fileNames = FileNames::Always;
        namesChosen = true;
      } else if (argument == "-h" || argument == "--no-filename") {
        line.fileNames = FileNames::Never;
        namesChosen = true;
      } else if (argument == "--frames") {
        line.frames = true;
      } else if (argument == "--help") {
        // Returns at once, so neither later arguments nor the tests below can turn a request for
        // help into a usage error. An unknown option standing before it has already returned.
        line.action = CommandLine::Action::Help;
        return line;
      } else if (argument == "--version") {
        line.action = CommandLine::Action::Version;
        return line;
      } else {
        line.problem = "unknown option " + argument;
        return line;
      }
      continue;
    }
    line.files.push_back(argument);
  }
  // The frames are checked as findings unless the document or a mended copy is asked for.
  if (line.frames && !json && !mend) check = true;
  // Comes after --frames has been given its meaning: "--frames FILE" counts as a check from here
  // on, while "--frames --json FILE" stays JSON and passes.
  if (check && json) {
    line.problem = "--check and --json cannot be given together";
    return line;
  }
  // With this test and the one before it passed, at most one of check, json and mend is true.
  if (mend && (check || json)) {
    line.problem = "--mend cannot be given with --check or --json";
    return line;
  }
  // This also refuses "--frames --junk FILE", because --frames alone has set check.
  if ((check || json) && (line.showJunk || line.showIndexTable)) {
    line.problem = "--junk and --index go with the listing, not with --check or --json";
    return line;
  }
  if (mend && (line.showJunk || line.showIndexTable)) {
    line.problem = "--junk and --index go with the listing, not with --mend";
    return line;
  }
  if (line.force && !mend) {
    line.problem = "--force goes with --mend";
    return line;
  }
  // Tested by namesChosen and not by the value of fileNames, so that the refusal rests on an
  // option having been given. Under --mend the two are refused as well.
  if (namesChosen && !check && !json) {
    line.problem = "-H and -h go with --check and --json";
    return line;
  }
  // "--frames --all FILE" passes, since --frames alone has set check; "--json --all FILE" is
  // refused.
  if (line.allFindings && !check) {
    line.problem = "--all goes with --check";
    return line;
  }
  if (line.files.empty()) {
    line.problem = "no FILE given";
    return line;
  }
  // The first name is FILE and the second OUT. One name alone is allowed and asks for the plan
  // only.
  if (mend && line.files.size() > 2) {
    line.problem = "--mend takes FILE and at most one OUT";
    return line;
  }
  // Without an OUT nothing is written, so there would be nothing for --force to replace.
  if (mend && line.force && line.files.size() < 2) {
    line.problem = "--force needs an OUT to replace";
    return line;
  }
  // What is left without check, json or mend is the listing, which takes a single file.
  if (!check && !json && !mend && line.files.size() > 1) {
    line.problem = "only one FILE can be listed";
    return line;
  }
  // A name is taken exactly as the shell passes it, blanks and all; only an empty one names
  // nothing.
  for (const std::string& file : line.files) {
    // Every name is tested, the OUT of --mend included: an empty output in a MendRequest means
    // that only the plan is printed, so an empty OUT must not pass for a real one.
    if (file.empty()) {
      line.problem = "the FILE name is empty";
      return line;
    }
  }
  // There is a first name, since an empty list was refused above.
  line.file = line.files.front();
  // The order of these choices does not matter, as at most one of the three is true here; with
  // none of them it is the listing.
  line.action = check  ? CommandLine::Action::Check
                : json ? CommandLine::Action::Json
                : mend ? CommandLine::Action::Mend
                       : CommandLine::Action::List;
  return line;
}

// One string literal with static lifetime, which the caller must not free. Backslashes are doubled
// in the source, so "\\x1B" prints as \x1B.
const char* UsageText() {
  return "Usage: brisquen-list [--junk] [--index] FILE\n"
         "       brisquen-list --check [--all] [-H|-h] FILE...\n"
         "       brisquen-list --json [-H] FILE...\n"
         "       brisquen-list [--check [--all] [-H|-h] | --json [-H]] --frames FILE...\n"
         "       brisquen-list --mend [--force] [--frames] FILE [OUT]\n"
         "Writes the chunk listing of an AVI file, as the Brisquen window shows it; or reads\n"
         "the real chunk tree of files and reports what is wrong with them (--check), or\n"
         "writes it as JSON (--json), or writes a mended copy of a damaged file (--mend).\n"
         "\n"
         "  --junk     show the bodies of JUNK chunks in hex (\"Show JUNK\")\n"
         "  --index    show the entries of idx1 index tables (\"Show Index Table\")\n"
         "  --check    one line a finding: offset, kind and message; then a line that sums\n"
         "             them up (\"no findings\" or \"N findings (E errors, W warnings)\"),\n"
         "             each file's lines after a line with its name when there are several;\n"
         "             control characters always shown as escapes; of each kind the first\n"
         "             10 findings, and a line that counts the rest\n"
         "  --all      with --check: every finding, however many of a kind\n"
         "  --frames   with --check or --json (alone: --check): every frame decoded by its\n"
         "             codec; frames that do not decode, key-frame flags against the codec,\n"
         "             stream formats against the frames, as findings; --json adds a\n"
         "             record a frame; with --mend: the copy's frames decoded, and\n"
         "             those kept that do not decode said\n"
         "  --json     the chunk tree with the fields of its headers, its index entries and\n"
         "             all its findings, as one JSON document that names its file; with\n"
         "             several files, one document a line (JSON Lines)\n"
         "  -H, --with-filename\n"
         "             with --check, each file's lines after a line with its name, and with\n"
         "             --json one document a line, however many files there are\n"
         "  -h, --no-filename\n"
         "             with --check, no name lines, however many files there are\n"
         "  --mend     a copy of FILE in OUT that keeps every whole chunk byte for byte,\n"
         "             with its counts made true and its index rebuilt; one line for each\n"
         "             thing done (offset, action, message), then a line that sums it up\n"
         "             (\"mended: ...\" or \"nothing to mend\"); without OUT, the plan only.\n"
         "             Joined files give OUT, then OUT with -2, -3... before its extension\n"
         "  --force    let --mend replace an existing OUT\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "\n"
         "FILE is used exactly as given: blanks at its ends are part of the name.\n"
         "On a terminal, every control character of the listing but tab is shown as a\n"
         "backslash, x and two hex digits (ESC as \\x1B, DEL as \\x7F, U+0081 as \\x81),\n"
         "and a control of the text's direction as \\u and four (U+202E as \\u202E); into a\n"
         "pipe or a file the listing is written unchanged. Messages and the lines of --check\n"
         "and --mend show them so wherever they go.\n"
         "\n"
         "Exit status of the listing: 0 when it reached its closing line; 1 when it ended\n"
         "at an error line (when the file could not be opened, the reason is on standard\n"
         "error); 2 when an arithmetic error ended it or the output could not be written\n"
         "(message on standard error). Of --check and --json: 0 when no file has an error,\n"
         "3 when one has, 2 when a file cannot be read (memory too short for it included)\n"
         "or the output cannot be written (message on standard error). Of --mend: 0 when\n"
         "the copy has no error or there is nothing to mend, 3 when the copy still has an\n"
         "error or the file cannot be mended (said on standard output), 2 when FILE cannot\n"
         "be read or OUT not written (nothing is left behind). 64 for wrong usage, and for\n"
         "an OUT that is FILE itself or that exists without --force.\n";
}

}  // namespace brisquen
