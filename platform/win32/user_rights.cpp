/*
 * Reports whether the process runs elevated, as read from its token. It also returns the word and
 * the hints that messages use on Windows to ask for administrator rights.
 */
#include "platform/user_rights.h"

#include <windows.h>

namespace velmora {

namespace {

bool IsElevated() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD returned = 0;
  const bool known = ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &returned);
  ::CloseHandle(token);
  // Any failure to open or read the token counts as not elevated.
  return known && elevation.TokenIsElevated != 0;
}

}  // namespace

UserRights CurrentUserRights() {
  return {IsElevated(), "administrator", "Run the command prompt as administrator",
          "Start Velmora with \"Run as administrator\""};
}

}  // namespace velmora
