#include "localization/ui_localization.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progress/game_manager.h"

namespace gh {

UiLocalization::UiLocalization(std::string key, Text* widget, bool changeOnlyFont)
    : key(std::move(key)), changeOnlyFont(changeOnlyFont) {
  if (auto* rich = dynamic_cast<RichText*>(widget)) {
    richText = rich;
    isRichText = true;
  } else {
    text = widget;
    isRichText = false;
  }
}

Text* UiLocalization::Driven() const { return isRichText ? static_cast<Text*>(richText) : text; }

void UiLocalization::OnEnabled() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->languages.proposition && !gm->languages.proposition->empty()) {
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
  if (!isInited) {
    isInited = true;
    if (isRichText)
      defaultRichFont = widget->font;
    else
      defaultTextFont = widget->font;
  }
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const LanguageId current = gm->languages.currentLanguage;
  for (const SpecificLangFont& record : gm->specificFonts) {
    if (record.language != current) continue;
    if (!isRichText) {
      widget->font = record.font;
      return;
    }
    for (const FontPairAssets& pair : record.richAssets) {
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
