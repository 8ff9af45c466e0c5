/*
 * Fills text widgets from the text table of the language in force and swaps their fonts to suit
 * it. The owner of the languages registers its data through ProvideLanguages in storage local to
 * the engine, and LanguagesInForce and FontsInForce read it back while that owner lives. A
 * component runs SetText when it is enabled, when it starts and on RefreshUiLocalizations; the
 * font is handled first, then the text unless only the font is wanted.
 */
#include "localization/ui_localization.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "localization/localization.h"

namespace gh {

UiLocalization::UiLocalization(std::string key, Text* widget, bool changeOnlyFont)
    : key(std::move(key)), changeOnlyFont(changeOnlyFont) {
  if (auto* rich = widget ? ComponentAs<RichText>(widget) : nullptr) {
    richText = rich;
    isRichText = true;
  } else {
    text = widget;
    isRichText = false;
  }
}

Text* UiLocalization::Driven() const { return isRichText ? static_cast<Text*>(richText) : text; }

namespace {

struct ProvidedLanguages {
  WeakRef<Component> owner;
  const LanguageState* languages = nullptr;
  const std::vector<SpecificLangFont>* fonts = nullptr;
};

const ProvidedLanguages* Provided() {
  if (!Engine::HasCurrent()) return nullptr;
  const ProvidedLanguages& p = Engine::Current().Local<ProvidedLanguages>();
  // The language and font pointers are raw, so they are handed out only while the weak reference
  // to their owner still resolves.
  return p.owner ? &p : nullptr;
}

}  // namespace

void ProvideLanguages(Component& owner, const LanguageState& languages, const std::vector<SpecificLangFont>& fonts) {
  owner.engine().Local<ProvidedLanguages>() = {&owner, &languages, &fonts};
}

const LanguageState* LanguagesInForce() {
  const ProvidedLanguages* p = Provided();
  return p ? p->languages : nullptr;
}

const std::vector<SpecificLangFont>* FontsInForce() {
  const ProvidedLanguages* p = Provided();
  return p ? p->fonts : nullptr;
}

std::string LocalizedText(std::string_view key) {
  if (const LanguageState* languages = LanguagesInForce()) return LookupText(*languages, key);
  return std::string(key);
}

std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
  if (from.empty()) return text;
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again: "aXb" with "X" to "XX" gives "aXXb" and ends.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void UiLocalization::OnEnabled() {
  const LanguageState* languages = LanguagesInForce();
  if (languages && languages->proposition && !languages->proposition->empty()) {
    SetText();
    return;
  }
  // The table is loaded by the root object when it is created; by the end of this frame.
  StartRoutine(SetTextAtEndOfFrame());
}

void UiLocalization::OnStarted() { SetText(); }

Routine UiLocalization::SetTextAtEndOfFrame() {
  co_await EndOfFrame{};
  SetText();
}

void UiLocalization::SetText() {
  ChangeFont();
  if (changeOnlyFont) return;
  if (Text* widget = Driven()) widget->text = LocalizedText(key);
}

void UiLocalization::ChangeFont() {
  Text* widget = Driven();
  if (!widget) return;
  // The scene's font is recorded once, before the first swap. Recorded later, it could already be
  // a language's replacement, and the way back to the original would be lost.
  if (!isInited) {
    isInited = true;
    if (isRichText)
      defaultRichFont = widget->font;
    else
      defaultTextFont = widget->font;
  }
  const LanguageState* languages = LanguagesInForce();
  const std::vector<SpecificLangFont>* fonts = FontsInForce();
  if (!languages || !fonts) return;
  const LanguageId current = languages->currentLanguage;
  for (const SpecificLangFont& record : *fonts) {
    if (record.language != current) continue;
    if (!isRichText) {
      widget->font = record.font;
      return;
    }
    for (const FontPairAssets& pair : record.richAssets) {
      // Pairs are matched against the recorded default, not the font now on the widget, so a
      // change straight from one replaced font to another language's still finds its pair.
      if (pair.defaultAsset == defaultRichFont) {
        widget->font = pair.specificAsset;
        return;
      }
    }
    LogWarning("Lettering localization. lc: {0}. For '{1}' asset, not found alternative.", LanguageName(current),
               widget->font);
    return;
  }
  // No record for this language: back to the scene's own font.
  const std::string& fallback = isRichText ? defaultRichFont : defaultTextFont;
  if (widget->font != fallback) widget->font = fallback;
}

void RefreshUiLocalizations(Engine& engine) {
  for (UiLocalization* l : engine.FindComponents<UiLocalization>(/*includeInactive=*/true)) l->SetText();
}

}  // namespace gh
