// Checks every #include "..." of the source folders against the layer table in
// include_rules.txt (format described at the top of that file).
//
//   include_check SOURCE_ROOT RULES_FILE
//
// Exit status 0 when every include is allowed by the table or listed as a known exception
// and every listed exception is still in use; 1 otherwise, with one line per finding
// ("file:line: ..."). The folder cycles of today's includes are printed either way.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One "except FROM -> TO: reason" line of the rules file. It matches on the exact text of both
// names, so the same header written by another path needs a line of its own.
struct Exception {
  std::string from;  // a file, relative to the source root
  std::string to;    // the include path as written
  std::string reason;
  int ruleLine = 0;
  // Set when an include needs this exception; those still false at the end are reported.
  bool used = false;
};

// The parsed rules file. ReadRules makes an entry in `layers` for each layer line, even one that
// allows nothing, so a key there means that the folder has a layer.
struct Rules {
  std::vector<std::string> skip;                           // top-level folders not checked
  std::map<std::string, std::set<std::string>> layers;     // folder -> folders it may include
  std::map<std::string, std::set<std::string>> grants;     // folder -> single files it may include
  std::set<std::string> sdl;                               // folders that may include SDL headers
  std::vector<Exception> exceptions;
};

struct Include {
  std::string file;
  int line = 0;
  std::string path;      // as written
  std::string resolved;  // relative to the root; empty when it names no file of the tree
  // True for an SDL header in angle brackets, the one kind of angled include that is recorded.
  bool angle = false;
};

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Strips '\r' as well, so a rules file with Windows line ends reads the same.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Records a finding and returns false, so a reader can stop with `return Fail(...)` or ignore the
// result and go on collecting errors.
bool Fail(std::vector<std::string>& findings, std::string text) {
  findings.push_back(std::move(text));
  return false;
}

// Reads the whole file even after a bad line, so one run shows all the errors it finds. The result
// is true only if `findings` is empty at the end, so the caller must pass an empty list.
bool ReadRules(const fs::path& file, Rules& rules, std::vector<std::string>& findings) {
  std::ifstream in(file);
  if (!in) return Fail(findings, "cannot read " + file.string());
  const std::string name = file.filename().string();
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    // With no '#', find gives npos and substr keeps the whole line.
    const std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    const auto colon = line.find(':');
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (colon == std::string::npos) {
      Fail(findings, where + "no ':' in this rule");
      continue;
    }
    const std::vector<std::string> head = Words(line.substr(0, colon));
    const std::string rest = Trim(line.substr(colon + 1));
    if (head.size() == 1 && head[0] == "skip") {
      for (const auto& w : Words(rest)) rules.skip.push_back(w);
    } else if (head.size() == 1 && head[0] == "sdl") {
      for (const auto& w : Words(rest)) rules.sdl.insert(w);
    } else if (head.size() == 2 && head[0] == "layer") {
      // Creates the layer even when nothing follows the colon; without the entry the folder would
      // count as having no layer.
      auto& allowed = rules.layers[head[1]];
      for (const auto& w : Words(rest)) {
        // A dot tells a file from a folder: "layer a: b c/d.h" lets `a` include all of folder `b`
        // but only the one file of `c`. A folder with a dot in its name would be taken for a file.
        if (w.find('.') != std::string::npos)
          rules.grants[head[1]].insert(w);
        else
          allowed.insert(w);
      }
    } else if (head.size() == 4 && head[0] == "except" && head[2] == "->") {
      if (rest.empty()) Fail(findings, where + "an exception needs a reason after the ':'");
      rules.exceptions.push_back({head[1], head[3], rest, number, false});
    } else {
      Fail(findings, where + "unknown rule");
    }
  }
  // Done after the loop, because a layer may name another that is defined further down.
  for (const auto& [folder, allowed] : rules.layers)
    for (const auto& to : allowed)
      if (!rules.layers.count(to)) Fail(findings, name + ": layer " + folder + " names " + to + ", which has no layer");
  return findings.empty();
}

// The folder a file belongs to: the longest layer folder that contains it; empty when no
// layer does.
std::string FolderOf(const Rules& rules, const std::string& file) {
  // The '/' test keeps "ui" from claiming "uikit/a.h". With layers "ui" and "ui/parts", the file
  // "ui/parts/a.h" belongs to "ui/parts", the longer match.
  std::string best;
  for (const auto& [folder, allowed] : rules.layers)
    if (file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0 && file[folder.size()] == '/' &&
        folder.size() > best.size())
      best = folder;
  return best;
}

bool IsSource(const fs::path& p) {
  const auto ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

std::vector<Include> ScanFile(const fs::path& root, const std::string& file) {
  // The pattern contains )" itself, which would end a plain raw string, hence the `re` delimiter.
  // Because the match is anchored at the line start, an include behind // is not counted.
  static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  static const std::regex angled(R"(^\s*#\s*include\s*<(SDL[^>]*)>)");
  std::vector<Include> out;
  std::ifstream in(root / file);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch m;
    if (std::regex_search(line, m, quoted)) {
      Include inc{file, number, m[1].str(), {}, false};
      // The path is tried from the source root first and beside the including file second.
      // Normalising turns "a/../b/c.h" into "b/c.h", the form that FolderOf and the grants compare
      // against.
      const fs::path besideFile = fs::path(file).parent_path() / inc.path;
      if (fs::is_regular_file(root / inc.path))
        inc.resolved = fs::path(inc.path).lexically_normal().generic_string();
      else if (fs::is_regular_file(root / besideFile))
        inc.resolved = besideFile.lexically_normal().generic_string();
      out.push_back(inc);
    } else if (std::regex_search(line, m, angled)) {
      out.push_back({file, number, m[1].str(), {}, true});
    }
  }
  return out;
}

// Folder cycles among the includes, each as the folders of one strongly connected part.
std::vector<std::vector<std::string>> Cycles(const std::map<std::string, std::set<std::string>>& graph) {
  // Tarjan's algorithm: `index` is the order of the first visit, `low` the smallest index known to
  // be reachable through nodes still on the stack. For a -> b -> a, `a` gets 0 and `b` gets 1; the
  // edge back lowers b to 0, and on return to `a` low equals index, so both come off the stack as
  // one part.
  std::map<std::string, int> index, low;
  std::set<std::string> onStack;
  std::vector<std::string> stack;
  std::vector<std::vector<std::string>> parts;
  int counter = 0;
  // `v` must refer to a string in `graph`, not in `stack`, because the loop below pops the stack
  // while still comparing with `v`.
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    onStack.insert(v);
    if (auto it = graph.find(v); it != graph.end())
      for (const auto& w : it->second) {
        if (!index.count(w)) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.count(w)) {
          // A node already off the stack belongs to a finished part and must not lower `low`, or
          // separate parts would merge.
          low[v] = std::min(low[v], index[w]);
        }
      }
    if (low[v] == index[v]) {
      std::vector<std::string> part;
      std::string w;
      do {
        w = stack.back();
        stack.pop_back();
        onStack.erase(w);
        part.push_back(w);
      } while (w != v);
      // A part of one node is no cycle between folders, even if it has an edge to itself.
      if (part.size() > 1) {
        std::sort(part.begin(), part.end());
        parts.push_back(part);
      }
    }
  };
  for (const auto& [v, edges] : graph)
    if (!index.count(v)) visit(v);
  std::sort(parts.begin(), parts.end());
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: include_check SOURCE_ROOT RULES_FILE\n";
    // Wrong usage has its own status, distinct from the 1 of a failed check.
    return 2;
  }
  const fs::path root = argv[1];
  Rules rules;
  std::vector<std::string> findings;
  // An incomplete table would produce misleading findings, so nothing is scanned after a rules
  // error.
  if (!ReadRules(argv[2], rules, findings)) {
    for (const auto& f : findings) std::cout << f << "\n";
    std::cout << "FAILED: the rules file has errors\n";
    return 1;
  }

  // The table itself must be free of cycles, so that once the exceptions are gone the
  // folders are too.
  {
    std::map<std::string, std::set<std::string>> table;
    // Only folder permissions count here; single-file grants and exceptions are left out.
    for (const auto& [folder, allowed] : rules.layers) table[folder] = allowed;
    for (const auto& part : Cycles(table)) {
      std::string names;
      for (const auto& f : part) names += (names.empty() ? "" : " ") + f;
      findings.push_back("the layer table has a cycle: " + names);
    }
  }

  // Every source file below the root, outside the skipped and hidden folders and the
  // build trees (named build* or holding a CMakeCache.txt).
  std::vector<std::string> files;
  std::set<std::string> unruled;
  for (const auto& top : fs::directory_iterator(root)) {
    // Files directly in the root are passed over; the walk covers its subfolders.
    if (!top.is_directory()) continue;
    const std::string name = top.path().filename().string();
    if (name.starts_with(".") || name.starts_with("build") || fs::exists(top.path() / "CMakeCache.txt") ||
        std::find(rules.skip.begin(), rules.skip.end(), name) != rules.skip.end())
      continue;
    for (const auto& e : fs::recursive_directory_iterator(top.path())) {
      if (!e.is_regular_file() || !IsSource(e.path())) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      // Collected in a set, so a folder of ten uncovered files gives one finding, not ten.
      if (FolderOf(rules, rel).empty()) unruled.insert(fs::path(rel).parent_path().generic_string());
      else files.push_back(rel);
    }
  }
  // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& dir : unruled) findings.push_back(dir + "/: no layer in the table covers this folder");

  std::map<std::string, std::vector<Include>> includesOf;
  for (const auto& f : files) includesOf[f] = ScanFile(root, f);

  // A single file granted to a folder may itself include only what that folder may.
  for (const auto& [folder, granted] : rules.grants)
    for (const auto& g : granted) {
      if (!includesOf.count(g) && !fs::is_regular_file(root / g)) {
        findings.push_back("layer " + folder + " is granted " + g + ", which does not exist");
        continue;
      }
      // Scanned afresh rather than taken from includesOf, since a granted file may lie in a folder
      // the walk skipped.
      for (const auto& inc : ScanFile(root, g)) {
        if (inc.angle || inc.resolved.empty()) continue;
        const std::string to = FolderOf(rules, inc.resolved);
        // The file is judged by the rights of the folder that receives it, not of its own. If `a`
        // is granted "b/x.h" and that includes "b/y.h", then `a` must also be allowed `b` or be
        // granted "b/y.h".
        if (to == folder || rules.layers[folder].count(to) || granted.count(inc.resolved)) continue;
        findings.push_back(g + ":" + std::to_string(inc.line) + ": includes \"" + inc.path + "\", which layer " +
                           folder + " (granted " + g + ") may not include");
      }
    }

  // A granted file is a node of its own, so using it does not tie the user to its whole folder. If
  // `a` includes the granted "b/x.h" and `b` includes `a`, the edges are a -> b/x.h and b -> a,
  // which is no cycle unless "b/x.h" itself leads back.
  std::map<std::string, std::set<std::string>> graph;  // folder (or granted file) -> what it includes
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> exceptionEdges;
  size_t checked = 0;
  for (const auto& f : files) {
    const std::string from = FolderOf(rules, f);
    const bool grantedFile = [&] {
      for (const auto& [folder, granted] : rules.grants)
        if (granted.count(f)) return true;
      return false;
    }();
    const std::string node = grantedFile ? f : from;
    for (const auto& inc : includesOf[f]) {
      const std::string where = f + ":" + std::to_string(inc.line) + ": ";
      if (inc.angle) {
        // The folder must be listed by its exact layer name; listing a parent does not cover a
        // nested folder with a layer of its own.
        if (!rules.sdl.count(from)) findings.push_back(where + "includes <" + inc.path + ">; only the SDL backend and app/ may");
        continue;
      }
      if (inc.resolved.empty()) continue;  // not a file of this tree (a third-party header)
      ++checked;
      const std::string to = FolderOf(rules, inc.resolved);
      // The target exists but no layer covers it, as with a header directly in the root, so there
      // is no rule to apply.
      if (to.empty()) continue;
      const bool toGranted = rules.grants[from].count(inc.resolved) > 0;
      const std::string toNode = toGranted ? inc.resolved : to;
      // Added before the permission check, so the cycles show the includes as they are, with
      // excepted and forbidden ones among them.
      if (toNode != node) graph[node].insert(toNode);
      graph[toNode];
      // Exceptions are looked up only after this test, so one for an include that the table has
      // since come to allow stays unused and is reported.
      if (to == from || rules.layers[from].count(to) || toGranted) continue;
      // Takes the first match, so a second line for the same pair is never marked as used.
      auto ex = std::find_if(rules.exceptions.begin(), rules.exceptions.end(),
                             [&](const Exception& e) { return e.from == f && e.to == inc.path; });
      if (ex != rules.exceptions.end()) {
        ex->used = true;
        exceptionEdges[{from, to}].push_back(f + " -> " + inc.path);
        continue;
      }
      findings.push_back(where + "includes \"" + inc.path + "\": " + from + "/ may not include " + to +
                         "/ (it sits above it in docs/architecture.md)");
    }
  }
  for (const auto& e : rules.exceptions)
    if (!e.used)
      findings.push_back("include_rules.txt:" + std::to_string(e.ruleLine) + ": the exception " + e.from + " -> " +
                         e.to + " is no longer needed: delete its line");

  // These cycles are printed for information and do not affect the exit status, unlike a cycle in
  // the layer table, which is a finding.
  const auto cycles = Cycles(graph);
  std::cout << files.size() << " files, " << checked << " includes of the tree checked; "
            << std::count_if(rules.exceptions.begin(), rules.exceptions.end(), [](const Exception& e) { return e.used; })
            << " known exceptions remain\n";
  if (cycles.empty()) std::cout << "no folder cycles\n";
  for (const auto& part : cycles) {
    std::string names;
    for (const auto& f : part) names += (names.empty() ? "" : ", ") + f;
    std::cout << "folder cycle among: " << names << "\n";
    // Names the folder pairs inside this cycle that rest on exceptions, each with its number of
    // excepted includes.
    for (const auto& [edge, list] : exceptionEdges)
      if (std::count(part.begin(), part.end(), edge.first) && std::count(part.begin(), part.end(), edge.second))
        std::cout << "  " << edge.first << " -> " << edge.second << " (" << list.size() << " exceptions)\n";
  }
  for (const auto& f : findings) std::cout << f << "\n";
  if (!findings.empty()) {
    std::cout << "FAILED: " << findings.size() << " findings\n";
    return 1;
  }
  return 0;
}
