#pragma once
// Binding of fixed interface texts to the text table, and of their fonts to the language.
//
// A text widget that shows a fixed text (a caption, a title, a label) carries a
// UiLocalization naming its key; the component fills the widget whenever it comes into
// view and on request after a change of language. Where a language needs other fonts
// than the scenes were made with, the root object's `specificFonts` lists them; the
// component swaps the widget's font from there and back to the scene's own font when
// the language has no record. Fonts and font assets are matched by name.

#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class RichText;
class Text;

// A font asset of the rich widgets and the one that replaces it in a language.
struct FontPairAssets {
  std::string defaultAsset;
  std::string specificAsset;
};

// The fonts of one language: for plain widgets, and replacements for rich ones.
struct SpecificLangFont {
  LanguageId language = LanguageId::English;
  std::string font;
  std::vector<FontPairAssets> richAssets;
};

class UiLocalization final : public Component {
 public:
  UiLocalization() = default;
  // Binds a plain text widget (isRichText false) or a rich one, before any hook runs.
  UiLocalization(std::string key, Text* widget, bool changeOnlyFont = false);

  // ---- configured by the scene ----
  std::string key;
  RichText* richText = nullptr;  // driven when isRichText
  Text* text = nullptr;          // driven otherwise
  bool isRichText = true;
  bool changeOnlyFont = false;

  // ---- state ----
  bool isInited = false;
  std::string defaultRichFont;  // the rich widget's font asset at the first font change
  std::string defaultTextFont;  // the plain widget's font at the first font change

  // The font for the language in force, then (unless changeOnlyFont) the text for `key`.
  void SetText();
  void ChangeFont();

  // The widget this component drives (rich or plain), or null.
  Text* Driven() const;

 protected:
  void OnEnabled() override;
  void OnStarted() override;

 private:
  Routine SetTextAtEndOfFrame();
};

// Refreshes every UiLocalization in the engine (shown or hidden), after a change of language.
void RefreshUiLocalizations(Engine& engine);

struct LanguageState;

// Where the languages live: the persistent root object owns the language in force, its text
// table and the fonts it needs, and names them to its engine once it is made. Texts and fonts
// read them from here, so nothing of this folder needs to know the root object. A name given
// by a component that is gone no longer counts.
void ProvideLanguages(Component& owner, const LanguageState& languages, const std::vector<SpecificLangFont>& fonts);
// What the current engine was given, or null: before the root object is made, or after it went.
const LanguageState* LanguagesInForce();
const std::vector<SpecificLangFont>* FontsInForce();

// The text for `key` in the language in force; the key itself when there is no table
// yet or the table lacks it (logged once per key).
std::string LocalizedText(std::string_view key);
// `text` with every `from` in it replaced by `to`: a text's placeholder ("COINS", "TIME")
// filled in.
std::string ReplaceAll(std::string text, std::string_view from, const std::string& to);

}  // namespace gh
