# The Debian package: `cmake --build build --target package` (or cpack in the
# build folder) makes velmora_<version>_amd64.deb, with its dependencies taken
# from the shared libraries that the programs link (dpkg-shlibdeps).
set(VELMORA_PACKAGE_MAINTAINER "Velmora maintainers <maintainers@velmora.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menu entry asks for root through pkexec; without it the window still
# works on disk images.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pkexec)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "find deleted files on NTFS volumes and restore them
Velmora reads a disk, or an image of one, below the file system, and never
writes to it. It finds the NTFS volumes in the disk's partition tables, loads
the chosen volume's whole Master File Table, lists the files that were
deleted and are still described there, and writes the contents of the ones
you tick into a folder that you choose.

The package holds the window (velmora, started as root from the
applications menu through pkexec) and the command line (velmora-cli), which
does the same work for scripts and for technicians working from disk images.")

include(CPack)
