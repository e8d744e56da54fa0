/*
 * Rights follow from the effective user id being 0, and the wording names sudo.
 */
#include "platform/user_rights.h"

#include <unistd.h>

namespace velmora {

UserRights CurrentUserRights() { return {::geteuid() == 0, "root", "Run as root (sudo)", "Run as root (sudo)"}; }

}  // namespace velmora
