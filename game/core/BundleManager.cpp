/*
 * On start the scene loader is told to load, and sprites are then found by a path built from group
 * and name. The download path is a chain: GetInfo() fetches or recalls the pack list, ReadInfo()
 * fills files and versions, LoadBundles() makes the URLs, and LoadAssetBundle() takes each pack
 * from the cache or the server into bundles before it calls the same scene loader. The steps share
 * files and isOffline, and entry i of the names, versions and URLs must mean the same pack.
 */
#include "game/core/BundleManager.h"

#include <pugixml.hpp>

#include "engine/engine.h"
#include "game/core/MySceneManager.h"
#include "platform/app_services.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

void BundleManager::start() {
  if (MySceneManager* loader = MySceneManager::Instance()) loader->Load();
}

std::string BundleManager::FolderOf(const std::string& bundle) {
  if (bundle == "npc") return "NPC/";
  if (bundle == "gifts") return "Talents/";
  if (bundle == "skills") return "Skills/";
  if (bundle == "skill_icons") return "Skills/icons/";
  return "";
}

template <>
engine::SpritePtr BundleManager::GetAsset<engine::SpritePtr>(const std::string& bundle, const std::string& name) {
  // Group "npc" and name "wolf" give "Bundles/NPC/wolf".
  return engine().resources().load_sprite("Bundles/" + FolderOf(bundle) + name);
}

// ----- the download path -----

std::string BundleManager::GetPlatform() { return platform::app_services().platform_name() == "Android" ? "Android" : "iOS"; }

// The platform folder is joined on directly, so url has to end with its own slash.
std::string BundleManager::GetUrl(const std::string& name) const { return url + GetPlatform() + "/" + name; }

bool BundleManager::IsSafePackName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  // Unsigned, because a signed byte of 0x80 or more would be negative, fall below 0x20 and get
  // every non-ASCII name refused. '?', '#' and '%' are barred since they change how a URL is read.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '?' || c == '#' || c == '%') return false;
  return true;
}

std::string BundleManager::CachePath(const std::string& name) { return platform::data_path("bundle_" + name); }

void BundleManager::SetStatus(const std::string& text) {
  if (engine::Text* label = status.get()) label->set_text(text);
}

void BundleManager::ReadPackList(const std::string& xml_text, std::vector<std::string>& names,
                                 std::vector<int>& pack_versions) {
  pugi::xml_document doc;
  platform::parse_xml(doc, xml_text);
  // Entries gather in local lists first, so an exception at a later entry leaves the caller's
  // lists untouched.
  std::vector<std::string> read_names;
  std::vector<int> read_versions;
  for (const auto& node : platform::select_nodes(doc, "platforms/" + GetPlatform() + "/file")) {
    const std::string name = platform::inner_text(node);
    if (!IsSafePackName(name)) {
      platform::log_error("pack list: the pack name '" + name + "' is refused");
      continue;
    }
    read_versions.push_back(platform::parse_int(platform::required_attribute(node, "version")));
    read_names.push_back(name);
  }
  // Appends without clearing: reading into the same lists twice holds the entries twice.
  names.insert(names.end(), read_names.begin(), read_names.end());
  pack_versions.insert(pack_versions.end(), read_versions.begin(), read_versions.end());
}

void BundleManager::ReadInfo(const std::string& xml_text) { ReadPackList(xml_text, files, versions); }

engine::Routine BundleManager::GetInfo() {
  SetStatus("Check Updates...");
  // The pack cache is the data folder: ready at once.
  platform::HttpHandle info = platform::http().get(url + kInfoFile);
  while (!info->done) co_await engine::next_frame();
  const std::string cache = platform::data_path(kInfoCache);
  try {
    if (!info->response.transport_error) {
      platform::write_file_atomic(cache, info->response.body);
      ReadInfo(info->response.body);
    } else if (auto cached = platform::read_text_file(cache)) {
      ReadInfo(*cached);
      // Makes LoadAssetBundle() skip the size requests and log a pack's failure without holding
      // back the scene load.
      isOffline = true;
    } else {
      platform::log_error("Need internet connection to download additional files");
      SetStatus("Need internet connection to download additional files.");
      co_return;
    }
  } catch (const std::exception& e) {
    platform::log_error(std::string("pack list: ") + e.what());
    co_return;
  }
  // The lists are passed by value, so versions can be cleared right after. files has to stay, as
  // LoadAssetBundle() takes the plain names from it.
  LoadBundles(files, versions);
  versions.clear();
}

void BundleManager::LoadBundles(std::vector<std::string> names, std::vector<int> _versions) {
  // Only this copy turns into URLs.
  for (std::string& name : names) name = GetUrl(name);
  start_routine("LoadAssetBundle", LoadAssetBundle(std::move(names), std::move(_versions)));
}

engine::Routine BundleManager::LoadAssetBundle(std::vector<std::string> urls, std::vector<int> ver) {
  std::string errors;
  // The shortest list sets the limit, keeping i valid in all three: 3 URLs, 3 versions and 2 files
  // give 2 packs.
  const size_t count = std::min({urls.size(), ver.size(), files.size()});
  for (size_t i = 0; i < count; ++i) {
    SetStatus("Downloading pack " + std::to_string(i + 1) + "/" + std::to_string(urls.size()));
    // A copy, since the routine pauses below and the public list may change meanwhile.
    const std::string name = files[i];
    if (!IsSafePackName(name)) {
      errors += "the pack name '" + name + "' is refused\n";
      continue;
    }
    if (!isOffline) {
      // Asks for the size alone, for the label. A transport error here ends the whole routine, and
      // the scene loader is not called.
      platform::HttpHandle size = platform::http().head(urls[i]);
      while (!size->done) co_await engine::next_frame();
      if (size->response.transport_error) {
        platform::log_error("pack " + name + ": " + size->response.error);
        co_return;
      }
      // A negative length counts as 0; 5242880 bytes show as "5.00 Mb".
      const double mb = static_cast<double>(std::max<int64_t>(0, size->response.content_length)) / 1048576.0;
      if (ProgressBarControl* bar = pb.get()) bar->SetText(platform::format_fixed(mb, 2) + " Mb");
    }
    // The versioned cache: a kept copy of the same version is used as it is.
    AssetPack pack{name, ver[i], {}};
    const std::string path = CachePath(name);
    auto kept_version = platform::read_text_file(path + ".version");
    bool cached = false;
    if (kept_version) {
      try {
        // A version file that does not parse counts as no cached copy, and the pack is downloaded
        // again.
        cached = platform::parse_int(*kept_version) == ver[i];
      } catch (const std::exception&) {
        cached = false;
      }
    }
    std::string error;
    if (cached) {
      if (auto bytes = platform::read_binary_file(path)) pack.data = std::move(*bytes);
      else error = "the cached pack cannot be read";
    } else {
      platform::HttpHandle download = platform::http().get(urls[i]);
      while (!download->done) {
        if (!isOffline)
          if (ProgressBarControl* bar = pb.get()) bar->SetValue2(0.0f, false);
        co_await engine::next_frame();
      }
      if (ProgressBarControl* bar = pb.get()) bar->SetValue2(1.0f, false);
      if (download->response.transport_error) {
        error = download->response.error.empty() ? "download failed" : download->response.error;
      } else {
        pack.data = download->response.body;
        try {
          // Bytes first, version last: if the second write fails, the old or absent version does
          // not match the list's and the next run downloads the pack again.
          platform::write_file_atomic(path, pack.data);
          platform::write_file_atomic(path + ".version", std::to_string(ver[i]));
        } catch (const std::exception& e) {
          error = e.what();
        }
      }
    }
    if (!error.empty()) {
      // Offline, a missing pack is only logged and the game still loads; online, the text
      // collected here stops the load after the loop.
      if (isOffline)
        platform::log_error("pack " + name + ": " + error);
      else
        errors += error + "\n";
      continue;
    }
    bundles[name] = std::move(pack);
  }
  // By now the packs that succeeded are already in bundles and in the cache.
  if (!errors.empty()) {
    platform::log_error("Bundle errors:" + errors);
    co_return;
  }
  SetStatus("Game loading...");
  if (ProgressBarControl* bar = pb.get()) bar->SetText("");
  if (MySceneManager* loader = MySceneManager::Instance()) loader->Load();
}

// Frees the bytes in memory only; the cached files stay, and an unknown name does nothing.
void BundleManager::UnloadAssets(const std::string& bundle_name) { bundles.erase(bundle_name); }
