// Reading the text resource with the browser's XML parser, for the web build only (the
// desktop build uses pugixml, language_xml.cpp). The parser names no offsets, so an entry's
// line is that of its start tag, found in the text.

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "localization/localization.h"
#include "platform/log.h"
#include "platform/web/web_js.h"

namespace gh {
namespace {

// 1-based lines of the "item" start tags, in document order, comments skipped.
std::vector<int> ItemLines(std::string_view xml) {
  std::vector<int> lines;
  int line = 1;
  for (size_t i = 0; i < xml.size(); ++i) {
    if (xml[i] == '\n') {
      ++line;
    } else if (xml.compare(i, 4, "<!--") == 0) {
      size_t end = xml.find("-->", i + 4);
      if (end == std::string_view::npos) break;
      for (size_t j = i; j < end; ++j) line += xml[j] == '\n';
      i = end + 2;
    } else if (xml.compare(i, 5, "<item") == 0 && i + 5 < xml.size() &&
               (xml[i + 5] == '>' || xml[i + 5] == ' ' || xml[i + 5] == '\t' || xml[i + 5] == '\n' ||
                xml[i + 5] == '\r' || xml[i + 5] == '/')) {
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

ParsedLanguageResource ParseLanguageResource(std::string_view xml) {
  ParsedLanguageResource parsed;
  std::string text(xml);
  char* raw = gh_js_parse_language_xml(text.c_str());
  nlohmann::json doc = nlohmann::json::parse(raw ? raw : "", nullptr, false);
  std::free(raw);
  if (doc.is_discarded() || !doc.is_object()) {
    parsed.faults.push_back({0, "the text resource could not be read by the browser's XML parser"});
    return parsed;
  }
  if (doc.contains("error")) {
    parsed.faults.push_back({doc.value("line", 0), fmt::format("the text resource is not well-formed XML: {}",
                                                               doc.value("error", std::string()))});
    return parsed;
  }
  const std::vector<int> lines = ItemLines(xml);
  size_t index = 0;
  for (const auto& item : doc["items"]) {
    LanguageEntry entry;
    entry.line = index < lines.size() ? lines[index] : 0;
    ++index;
    if (!item["num"].is_string()) {
      parsed.faults.push_back({entry.line, "an \"item\" has no \"num\" attribute naming its languages"});
    } else {
      entry.num = item["num"].get<std::string>();
    }
    for (int i = 0; i < item.value("missingKey", 0); ++i)
      parsed.faults.push_back({entry.line, "a \"proposition\" has no \"key\" attribute"});
    for (const auto& pair : item["texts"]) {
      const std::string key = pair[0].get<std::string>();
      if (!entry.texts.emplace(key, pair[1].get<std::string>()).second)
        parsed.faults.push_back(
            {entry.line, fmt::format("the key \"{}\" occurs twice in the entry \"{}\"", key, entry.num)});
    }
    parsed.entries.push_back(std::move(entry));
  }
  return parsed;
}

}  // namespace gh
