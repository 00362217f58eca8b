// Readable names of C++ types for log lines ("GameManager", not "11GameManager").
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

std::string demangle(const char* mangled);

template <class T>
const std::string& type_name() {
  static const std::string name = demangle(typeid(T).name());
  return name;
}

}  // namespace engine
