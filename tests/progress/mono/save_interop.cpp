// The save-file interop test against the Mono runtime's binary formatter.
//
// For each scenario: our encoder writes a state.s, SaveProbe (compiled here with mcs, run with
// mono) reads it with the runtime's formatter and prints every member, and the printout is
// compared with what we wrote, member by member. Then SaveProbe builds the same record from a
// description and serializes it, and our decoder reads that file back for the same comparison.
//
//   gridhaven_save_interop --mcs PATH --mono PATH --source SaveProbe.cs --work DIR [--keep DIR]
//
// Exits 77 (reported by CTest as skipped) when no mcs was found, 0 when every comparison holds,
// 1 otherwise. --keep copies the files Mono wrote into DIR (how the fuzz corpus was seeded).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "progress/data_holder.h"
#include "tests/progress/save_scenarios.h"

// Compiles the probe once, then sends every scenario through both directions, adding up failures
// so that one bad scenario does not hide the next. Records cross the process boundary as text:
// ToLines writes a member per line, FromLines rebuilds a DataHolder from such lines, and Compare
// reports what differs. Intermediate files are named after the scenario, so scenario names must be
// unique and usable as file names. The environment declared here is handed to each child process
// by Run.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using gh::DataHolder;
using gh::DateTime;
using gh::DateTimeKind;
using gh::LevelType;
using gh::TimeSpan;

// Runs a program without a shell, stdout to `outFile` when given; returns its exit status.
int Run(const std::vector<std::string>& argv, const fs::path& outFile = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The redirection happens in the child, so this program's own stdout is untouched. O_TRUNC keeps
  // output of an earlier run from trailing behind a shorter one.
  if (!outFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // These pointers refer to the strings in argv, which must outlive the spawn; the null entry ends
  // the list.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // posix_spawn does not search PATH, so the first argument has to be a path. It returns the error
  // number itself, which is why rc and not errno goes to strerror.
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::cerr << "cannot start " << argv[0] << ": " << std::strerror(rc) << "\n";
    return -1;
  }
  int status = 0;
  // Waiting here means the output file is complete when Run returns.
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status; -1 cannot be confused with a real one, which
  // lies in 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gift keys travel as hex so that spaces or line breaks in them cannot split a line: "A b" becomes
// 412062. An empty key becomes "-", because an empty field would vanish when the line is split and
// the flag would move into its place.
std::string Hex(const std::string& s) {
  if (s.empty()) return "-";
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Going through unsigned char keeps bytes from 0x80 up positive, so both digit indexes stay
  // within 0 to 15.
  for (unsigned char c : s) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string Unhex(const std::string& hex) {
  if (hex == "-") return "";
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

const char* B(bool b) { return b ? "true" : "false"; }

std::string Kind(DateTimeKind k) { return std::string(gh::DateTimeKindName(k)); }

// The line format SaveProbe.cs reads and prints.
std::string ToLines(const DataHolder& h) {
  std::ostringstream o;
  for (auto [t, v] : h.maxLevelOpen) o << "maxLevelOpen " << gh::LevelTypeName(t) << " " << v << "\n";
  for (auto [t, v] : h.isSectionOpen) o << "isSectionOpen " << gh::LevelTypeName(t) << " " << B(v) << "\n";
  for (auto [t, v] : h.achievementUnlocked) o << "achievementUnlocked " << gh::LevelTypeName(t) << " " << v << "\n";
  // The "-" line is written for each section, so one with no stars yet still arrives as an empty
  // map instead of disappearing. Levels follow on lines of their own.
  for (const auto& [t, stars] : h.levelStars) {
    o << "levelStars " << gh::LevelTypeName(t) << " -\n";
    for (auto [level, n] : stars) o << "levelStars " << gh::LevelTypeName(t) << " " << level << " " << n << "\n";
  }
  for (const auto& [k, v] : h.gift) o << "gift " << Hex(k) << " " << B(v) << "\n";
  // Times go out as raw ticks, which loses no precision; dates add their kind, since ticks alone
  // do not carry it.
  o << "hearts " << h.hearts << "\nscore " << h.score << "\ntutorial " << B(h.tutorial) << "\nintro " << B(h.intro)
    << "\ninviteCounter " << h.inviteCounter << "\nlikeCounter " << h.likeCounter << "\nsupportCounter "
    << h.supportCounter << "\nfreeHint " << h.freeHint << "\nregenHeartsTimer " << h.regenHeartsTimer.Ticks()
    << "\nshopAccess " << h.shopAccess.Ticks() << " " << Kind(h.shopAccess.Kind()) << "\nmoreStepAndTimeAccess "
    << h.moreStepAndTimeAccess.Ticks() << " " << Kind(h.moreStepAndTimeAccess.Kind()) << "\nlastSaveTime "
    << h.lastSaveTime.Ticks() << " " << Kind(h.lastSaveTime.Kind()) << "\n";
  return o.str();
}

// Lines may come in any order, and a member without a line keeps the DataHolder default. An
// unknown member or section throws, so a mismatch in the format cannot pass as a default value.
DataHolder FromLines(const std::string& text) {
  DataHolder h;
  std::istringstream in(text);
  std::string line;
  auto section = [](const std::string& name) {
    auto t = gh::LevelTypeFromName(name);
    if (!t) throw std::runtime_error("unknown section " + name);
    return *t;
  };
  auto date = [](const std::string& ticks, const std::string& kind) {
    DateTimeKind k = kind == "Utc" ? DateTimeKind::Utc : kind == "Local" ? DateTimeKind::Local : DateTimeKind::Unspecified;
    return DateTime(std::stoll(ticks), k);
  };
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream f(line);
    // Declared inside the loop so that a short line leaves the later fields empty instead of
    // holding values from the line before.
    std::string m, a, b, c;
    f >> m >> a >> b >> c;
    if (m == "maxLevelOpen") h.maxLevelOpen[section(a)] = std::stoi(b);
    else if (m == "isSectionOpen") h.isSectionOpen[section(a)] = b == "true";
    else if (m == "achievementUnlocked") h.achievementUnlocked[section(a)] = std::stoi(b);
    else if (m == "levelStars") {
      // Indexing creates the section even for the "-" line. That mark must be tested before
      // std::stoi, which would throw on it.
      auto& stars = h.levelStars[section(a)];
      if (b != "-") stars[std::stoi(b)] = std::stoi(c);
    } else if (m == "gift") h.gift[Unhex(a)] = b == "true";
    else if (m == "hearts") h.hearts = std::stoi(a);
    else if (m == "score") h.score = std::stoi(a);
    else if (m == "tutorial") h.tutorial = a == "true";
    else if (m == "intro") h.intro = a == "true";
    else if (m == "inviteCounter") h.inviteCounter = std::stoi(a);
    else if (m == "likeCounter") h.likeCounter = std::stoi(a);
    else if (m == "supportCounter") h.supportCounter = std::stoi(a);
    else if (m == "freeHint") h.freeHint = std::stoi(a);
    else if (m == "regenHeartsTimer") h.regenHeartsTimer = TimeSpan(std::stoll(a));
    else if (m == "shopAccess") h.shopAccess = date(a, b);
    else if (m == "moreStepAndTimeAccess") h.moreStepAndTimeAccess = date(a, b);
    else if (m == "lastSaveTime") h.lastSaveTime = date(a, b);
    else throw std::runtime_error("unexpected line from SaveProbe: " + line);
  }
  return h;
}

// Field-by-field comparison; prints each differing member with both values.
int Compare(const std::string& what, const DataHolder& expected, const DataHolder& actual) {
  // Comparing as JSON lets a difference be printed by member name with both values.
  auto a = gh::DataHolderToJson(expected);
  auto b = gh::DataHolderToJson(actual);
  int differences = 0;
  for (auto it = a.begin(); it != a.end(); ++it) {
    // Indexing the non-const JSON adds a missing key as null, so a member absent from the record
    // read back is reported as null.
    if (b[it.key()] != it.value()) {
      std::cerr << what << ": member " << it.key() << " differs\n  wrote: " << it.value().dump()
                << "\n  read:  " << b[it.key()].dump() << "\n";
      ++differences;
    }
  }
  // Catches a difference that the JSON form does not show. It runs only when no member was
  // reported, so one fault is not counted twice.
  if (!differences && !(expected == actual)) {
    std::cerr << what << ": records differ\n";
    ++differences;
  }
  return differences;
}

// Binary mode matters because serialized saves are read here as well as text. A file that cannot
// be opened gives an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string mcs, mono, source, keep;
  fs::path work;
  // Flags are taken in pairs: an unknown flag is skipped with its value, and a last flag without a
  // value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--mcs") mcs = argv[i + 1];
    else if (flag == "--mono") mono = argv[i + 1];
    else if (flag == "--source") source = argv[i + 1];
    else if (flag == "--work") work = argv[i + 1];
    else if (flag == "--keep") keep = argv[i + 1];
  }
  // CMake's find_program stores a value ending in NOTFOUND when it finds nothing, so that counts
  // as absent too.
  if (mcs.empty() || mcs.find("NOTFOUND") != std::string::npos || !fs::exists(mcs)) {
    std::cout << "mcs is not installed; skipping the Mono interop test\n";
    return 77;
  }
  if (mono.empty() || !fs::exists(mono)) {
    std::cerr << "mcs is installed but mono is not\n";
    return 1;
  }
  fs::create_directories(work);
  // The assembly takes its name from this file, and the formatter writes assembly names into the
  // stream, so another file name could break the byte comparison below.
  const fs::path exe = work / "Gridhaven.exe";
  if (Run({mcs, "-nologo", "-out:" + exe.string(), source}) != 0) {
    std::cerr << "mcs could not compile " << source << "\n";
    return 1;
  }

  int failures = 0;
  for (const gh::testing::SaveScenario& s : gh::testing::SaveScenarios()) {
    // Ours -> Mono.
    const fs::path ours = work / (s.name + ".ours.s");
    std::vector<uint8_t> bytes = gh::EncodeDataHolder(s.holder, gh::SaveFormat{});
    // The temporary stream closes at the end of the statement, so the file is complete before Mono
    // opens it.
    std::ofstream(ours, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const fs::path printed = work / (s.name + ".mono.txt");
    if (Run({mono, exe.string(), "read", ours.string()}, printed) != 0) {
      std::cerr << s.name << ": Mono could not read our file\n";
      ++failures;
    } else {
      failures += Compare(s.name + " (ours read by Mono)", s.holder, FromLines(ReadText(printed)));
    }

    // Mono -> ours.
    const fs::path description = work / (s.name + ".txt");
    std::ofstream(description) << s.monoExtra << ToLines(s.holder);
    const fs::path theirs = work / (s.name + ".mono.s");
    if (Run({mono, exe.string(), "write", description.string(), theirs.string()}) != 0) {
      std::cerr << s.name << ": Mono could not write the record\n";
      ++failures;
      // Without Mono's file there is nothing to decode. A failure in the first direction, by
      // contrast, still lets the second run.
      continue;
    }
    std::string data = ReadText(theirs);
    // Where Mono built the record the way our encoder does, its formatter's bytes and ours agree
    // exactly: same records, same order, same ids, same reused layouts.
    if (s.monoExtra.empty()) {
      // Counts the common prefix, which must reach the end of both. If ours had 1000 bytes and
      // Mono's the same plus 4 more, the difference would be reported at offset 1000.
      size_t at = 0;
      while (at < bytes.size() && at < data.size() && bytes[at] == static_cast<uint8_t>(data[at])) ++at;
      if (at != bytes.size() || at != data.size()) {
        std::cerr << s.name << ": our bytes and Mono's differ from offset " << at << "\n";
        ++failures;
      }
    }
    // A decoder exception counts as one failure, and the remaining scenarios still run.
    try {
      DataHolder read = gh::DecodeDataHolder(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
      failures += Compare(s.name + " (Mono's read by us)", s.holder, read);
    } catch (const std::exception& e) {
      std::cerr << s.name << ": cannot read Mono's file: " << e.what() << "\n";
      ++failures;
    }
    // The copy is made even when a comparison failed. The directory is not created here, so it
    // must already exist.
    if (!keep.empty()) fs::copy_file(theirs, fs::path(keep) / ("mono-" + s.name + ".s"), fs::copy_options::overwrite_existing);
    std::cout << s.name << ": " << bytes.size() << " bytes ours, " << data.size() << " bytes Mono's\n";
  }
  std::cout << (failures ? "FAILED" : "all interop comparisons hold") << "\n";
  // The count is reduced to 1 because an exit status keeps only 8 bits: 256 failures would read as
  // success, and 77 as skipped.
  return failures ? 1 : 0;
}
