#pragma once
#include <string_view>

namespace velmora {

// The rights that reading a disk or volume directly needs.
struct UserRights {
  // Whether the program runs with them: as root on Linux, as an elevated
  // administrator on Windows.
  bool elevated = false;
  // Who has them, for messages: "root", "administrator".
  std::string_view holder;
  // How to get them, for the command line's messages: "Run as root (sudo)".
  std::string_view advice;
  // The same for the window's messages.
  std::string_view windowAdvice;
};

UserRights CurrentUserRights();

}  // namespace velmora
