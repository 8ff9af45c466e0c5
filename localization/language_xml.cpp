// Reading the text resource with pugixml (the desktop build; the web build reads it
// with the browser's XML parser, web_language_xml.cpp).
#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>

#include "localization/localization.h"

namespace gh {
namespace {

// 1-based line of a byte offset into the resource text.
int LineOf(std::string_view text, ptrdiff_t offset) {
  if (offset < 0) return 0;
  auto end = text.begin() + std::min<ptrdiff_t>(offset, static_cast<ptrdiff_t>(text.size()));
  return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// The element's whole text content: every text and CDATA node below it, in order.
void AppendTextContent(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node child : node.children()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        out += child.value();
        break;
      case pugi::node_element:
        AppendTextContent(child, out);
        break;
      default:
        break;
    }
  }
}

std::string TextContent(const pugi::xml_node& node) {
  std::string out;
  AppendTextContent(node, out);
  return out;
}

// Every "item" element wherever it stands, in document order.
void CollectItems(const pugi::xml_node& node, std::vector<pugi::xml_node>& items) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "item") items.push_back(child);
    CollectItems(child, items);
  }
}

}  // namespace

ParsedLanguageResource ParseLanguageResource(std::string_view xml) {
  ParsedLanguageResource parsed;
  pugi::xml_document doc;
  // Whitespace-only text is kept so that a text made of blanks survives as written;
  // between elements it is ignored like any other node.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
  pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
  if (!result) {
    parsed.faults.push_back({LineOf(xml, result.offset),
                             fmt::format("the text resource is not well-formed XML: {}", result.description())});
    return parsed;
  }

  std::vector<pugi::xml_node> items;
  CollectItems(doc, items);
  for (const pugi::xml_node& item : items) {
    LanguageEntry entry;
    entry.line = LineOf(xml, item.offset_debug());
    pugi::xml_attribute num = item.attribute("num");
    if (!num) {
      parsed.faults.push_back({entry.line, "an \"item\" has no \"num\" attribute naming its languages"});
    } else {
      entry.num = num.value();
    }
    for (pugi::xml_node child : item.children()) {
      if (child.type() != pugi::node_element) continue;
      std::string_view name = child.name();
      std::string key;
      if (name == "name") {
        key = "name";
      } else if (name == "proposition") {
        pugi::xml_attribute keyAttr = child.attribute("key");
        if (!keyAttr) {
          parsed.faults.push_back({LineOf(xml, child.offset_debug()), "a \"proposition\" has no \"key\" attribute"});
          continue;
        }
        key = keyAttr.value();
      } else {
        continue;
      }
      if (!entry.texts.emplace(key, TextContent(child)).second) {
        parsed.faults.push_back({LineOf(xml, child.offset_debug()),
                                 fmt::format("the key \"{}\" occurs twice in the entry \"{}\"", key, entry.num)});
      }
    }
    parsed.entries.push_back(std::move(entry));
  }
  return parsed;
}

}  // namespace gh
