#include "game/rewards/InGameNoticeManager.h"

#include <algorithm>

#include "engine/utf8.h"
#include "game/core/Managers.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/RewardsServices.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

constexpr int kMiracleTab = 1;

// Element text that reads back as it was written, line breaks included (the
// save container removes the real ones).
// The token as whole UTF-8 characters (a broken sequence becomes U+FFFD), so
// that what is read is what the next save can write and read back.
std::string WholeCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) engine::append_utf8(out, engine::decode_utf8(text, pos));
  return out;
}

std::string EscapeToken(std::string_view text) {
  // Every control character (C0, DEL and the C1 range U+0080..U+009F) goes
  // out as a character reference: the save container reads only clean text,
  // and a token read back from a reference must be written the same way.
  const std::string escaped = platform::escape_xml(text);
  std::string out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    const auto c = static_cast<unsigned char>(escaped[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "&#" + std::to_string(c) + ";";
    } else if (c == 0xC2 && i + 1 < escaped.size() && static_cast<unsigned char>(escaped[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(escaped[i + 1]) <= 0x9F) {
      out += "&#" + std::to_string(static_cast<unsigned char>(escaped[i + 1])) + ";";
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

void InGameNoticeManager::start() {
  start_pos = {600.0f, 100.0f, 0.0f};
  end_pos = {0.0f, 100.0f, 0.0f};
}

void InGameNoticeManager::ShowAchivGlow() {
  if (engine::Object* glow = achiv_btn_glow.get()) glow->set_active(true);
}

void InGameNoticeManager::RunNotification() {
  ShowAchivGlow();
  // One banner: a second notice starts it over rather than a second run
  // fighting the first for the same rectangle.
  stop_routine(banner_);
  if (is_active_and_enabled()) banner_ = start_routine("ProgressAnim", ProgressAnim());
  RewardsServices::Current().AddTabMarker(kMiracleTab, true);
}

void InGameNoticeManager::HideAchivGlow() {
  if (AchivementsManager* achievements = Find<AchivementsManager>()) achievements->DeactivateGlow();
  if (engine::Object* glow = achiv_btn_glow.get()) glow->set_active(false);
}

void InGameNoticeManager::PlaceBanner(float _fraction) {
  engine::RectTransform* rect = position.get();
  if (!rect) return;
  const float t = std::clamp(_fraction, 0.0f, 1.0f);
  rect->set_anchored_position_3d({start_pos.x + (end_pos.x - start_pos.x) * t, start_pos.y + (end_pos.y - start_pos.y) * t,
                                  start_pos.z + (end_pos.z - start_pos.z) * t});
}

engine::Routine InGameNoticeManager::ProgressAnim() {
  // Real time: the banner also moves while the game is paused.
  float fraction = 0.0f;
  float step = kStep;
  co_await engine::realtime(kStepWait);
  while (true) {
    fraction += step;
    if (fraction <= 0.001f) {
      // The last step of the way back leaves the banner hidden, not a step short.
      PlaceBanner(0.0f);
      break;
    }
    PlaceBanner(fraction);
    if (fraction >= 0.999f) {
      fraction = 1.0f;
      step = -step;
      co_await engine::realtime(kHold);
    } else {
      co_await engine::realtime(kStepWait);
    }
  }
  banner_.reset();
}

// ----- the save section -----

std::string InGameNoticeManager::Save() const {
  std::string s = "\t<InGameNoticeManager>\n";
  s += "\t\t<token_sent>" + platform::format_bool(token_sent) + "</token_sent>\n";
  s += "\t\t<m_hex_token>" + EscapeToken(m_hex_token) + "</m_hex_token>\n";
  s += "\t</InGameNoticeManager>\n\n";
  return s;
}

void InGameNoticeManager::Load(const std::string& _text) {
  bool sent = token_sent;
  std::string token = m_hex_token;
  std::string current;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = std::string(name); };
  walker.end = [&](std::string_view) { current.clear(); };
  walker.text = [&](std::string_view text) {
    if (current == "token_sent")
      sent = platform::parse_bool(text);
    else if (current == "m_hex_token")
      token = WholeCharacters(text);
  };
  platform::walk_xml(_text, walker);
  token_sent = sent;
  m_hex_token = std::move(token);
}

void InGameNoticeManager::ResetToStart() {
  token_sent = false;
  m_hex_token.clear();
}
