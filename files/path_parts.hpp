// SPDX-License-Identifier: MIT
#pragma once
// A path as its directory and its last component, for the files written
// beside another and the names looked up in a directory.
#include <string>

struct PathParts {
  std::string dir;   // "." when the path names no directory
  std::string base;  // the last component
};

inline PathParts split_path(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

inline std::string join_path(const std::string& dir, const std::string& base) {
  if (dir == "/") return "/" + base;
  return dir + "/" + base;
}
