// The asset manager of the boot scene: its first run starts the game (the
// scene loader's first load), and GetAsset looks the game's sprites up by
// group and name among the built-in resources under "Bundles/".
//
// It also carries a download path for remote asset packs (a pack list from a
// server, packs kept in a versioned cache in the data folder, the list's
// cached copy for offline starts). Nothing starts that path, and GetAsset
// never reads the downloaded packs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"
#include "game/ui/ProgressBarControl.h"

class BundleManager : public SingletonCrossScene<BundleManager> {
 public:
  static constexpr const char* kInfoFile = "bundles_info.xml";
  static constexpr const char* kInfoCache = "bundle_info.data";

  // A downloaded pack: its bytes as the server sent them.
  struct AssetPack {
    std::string name;
    int version = 0;
    std::string data;
  };

  std::string url;
  engine::Ref<ProgressBarControl> pb;
  engine::Ref<engine::Text> status;
  std::vector<std::string> files;
  std::vector<int> versions;
  std::map<std::string, AssetPack> bundles;
  bool isOffline = false;

  void start() override;

  // The resource "Bundles/" + the group's folder + name; nothing when missing.
  template <class T>
  T GetAsset(const std::string& bundle, const std::string& name);
  // "npc" "NPC/", "gifts" "Talents/", "skills" "Skills/", "skill_icons"
  // "Skills/icons/"; any other group the empty folder.
  static std::string FolderOf(const std::string& bundle);

  // ----- the dormant download path -----
  engine::Routine GetInfo();
  void LoadBundles(std::vector<std::string> names, std::vector<int> _versions);
  std::string GetUrl(const std::string& name) const;
  static std::string GetPlatform();
  engine::Routine LoadAssetBundle(std::vector<std::string> urls, std::vector<int> ver);
  void UnloadAssets(const std::string& bundle_name);

  // A pack name from the list becomes a file name and a URL: one plain
  // name, no separators, no "..", no control characters.
  static bool IsSafePackName(const std::string& name);
  // Where a pack's bytes and version are kept.
  static std::string CachePath(const std::string& name);
  // The pack list's entries for this platform, in list order: names refused
  // by IsSafePackName are left out (logged); a list that does not parse, or
  // an entry without a whole version, throws and yields nothing.
  static void ReadPackList(const std::string& xml_text, std::vector<std::string>& names, std::vector<int>& pack_versions);

 private:
  void ReadInfo(const std::string& xml_text);
  void SetStatus(const std::string& text);
};

template <>
engine::SpritePtr BundleManager::GetAsset<engine::SpritePtr>(const std::string& bundle, const std::string& name);
