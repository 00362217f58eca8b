// A small map that keeps its keys in insertion order: the sign bonus lists and
// the soul record are shown and saved in the order their entries were added.
// A vector with a linear search: the maps hold a few dozen entries at most.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  V* find(const K& key) {
    for (auto& item : items_)
      if (item.first == key) return &item.second;
    return nullptr;
  }
  const V* find(const K& key) const { return const_cast<OrderedMap*>(this)->find(key); }
  bool contains(const K& key) const { return find(key) != nullptr; }

  // The value of `key`; std::out_of_range when it is absent.
  V& at(const K& key) {
    if (V* v = find(key)) return *v;
    throw std::out_of_range("key not found: " + describe(key));
  }
  const V& at(const K& key) const { return const_cast<OrderedMap*>(this)->at(key); }

  // Adds a new key last; std::invalid_argument when it is already present.
  void add(const K& key, V value) {
    if (contains(key)) throw std::invalid_argument("duplicate key: " + describe(key));
    items_.emplace_back(key, std::move(value));
  }
  // Replaces the value of a present key, or adds the key last.
  void set(const K& key, V value) {
    if (V* v = find(key))
      *v = std::move(value);
    else
      items_.emplace_back(key, std::move(value));
  }
  // Removes the key, keeping the order of the others.
  bool erase(const K& key) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const value_type& i) { return i.first == key; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }

 private:
  static std::string describe(const K& key) {
    if constexpr (std::is_convertible_v<K, std::string>)
      return "'" + std::string(key) + "'";
    else
      return "(key)";
  }
  std::vector<value_type> items_;
};
