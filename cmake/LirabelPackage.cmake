# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (`cpack -G DEB` in a build folder): everything the install rules put in place,
# under /usr. The libraries the binary links decide most dependencies (dpkg-shlibdeps); the
# soundfont and the fonts are read from their files at run time, and the synthesizer and the sound
# server's client library are opened at run time (dlopen, off the first frame's path), so
# shlibdeps cannot see them: those are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lirabel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lirabel developers")
set(CPACK_PACKAGE_CONTACT "${LIRABEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill for reading musical notes on the staff")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfluidsynth3, libpulse0, libaubio5, timgm6mb-soundfont, fonts-noto-cjk, fonts-ipafont-gothic, fonts-oflb-euterpe")
# The Wayland platform plugin, so that the window runs natively where the desktop is Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The long description under the summary; CPack indents its lines as the control file wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lirabel shows one note at a time on a five-line staff and asks you to name
it: piano treble or bass clef, B-flat trumpet, two-turn signal bugle or
flute. Answer with the note's letter key, or on the trumpet staff by holding
the valve keys together. Lamps and counters answer at once, and the note
sounds through a built-in General MIDI synthesizer. The window is in
Japanese by default; English can be chosen in its right-click menu.")

include(CPack)
