// SPDX-License-Identifier: MIT
#pragma once
// An ordinary user's identity, for the file cases that the superuser's
// bypass of permissions would hide. A test run by an ordinary user already
// has one. The superuser takes that of "nobody" for the length of a scope:
// only the effective ids and the groups change (for every thread of the
// process), so the superuser's own come back when the scope ends.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

struct OrdinaryUser {
  uid_t uid;
  gid_t gid;

  // The identity to take, or nothing with the reason why none can be had.
  static std::optional<OrdinaryUser> find(std::string& why_not) {
    if (::geteuid() != 0) return OrdinaryUser{::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) {
      why_not = "run as the superuser, and no user \"nobody\" to run the case as";
      return std::nullopt;
    }
    return OrdinaryUser{nobody->pw_uid, nobody->pw_gid};
  }

  // Makes path this user's (the superuser only; an ordinary user's files are
  // its own already).
  void give(const std::string& path) const {
    if (::geteuid() == 0 && ::lchown(path.c_str(), uid, gid) != 0) ADD_FAILURE() << "cannot give " << path;
  }
};

// For the length of a scope, act as the ordinary user.
class AsOrdinaryUser {
 public:
  explicit AsOrdinaryUser(const OrdinaryUser& user) {
    if (::geteuid() != 0) return;
    switched_ = true;
    own_gid_ = ::getegid();
    groups_.resize(static_cast<size_t>(::getgroups(0, nullptr)));
    if (!groups_.empty() && ::getgroups(static_cast<int>(groups_.size()), groups_.data()) < 0) groups_.clear();
    const gid_t only = user.gid;
    if (::setgroups(1, &only) != 0 || ::setegid(user.gid) != 0 || ::seteuid(user.uid) != 0) {
      ADD_FAILURE() << "cannot act as user " << user.uid;
    }
  }
  ~AsOrdinaryUser() {
    if (!switched_) return;
    if (::seteuid(0) != 0 || ::setegid(own_gid_) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0) {
      ADD_FAILURE() << "cannot become the superuser again";
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool switched_ = false;
  gid_t own_gid_ = 0;
  std::vector<gid_t> groups_;
};
