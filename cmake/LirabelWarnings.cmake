# SPDX-License-Identifier: GPL-3.0-or-later
# Our own targets build warning-free; third-party headers come in as system includes. Warnings become
# errors only where CMAKE_COMPILE_WARNING_AS_ERROR is set (the dev, sanitizer and CI builds), never
# in a packager's build, where a newer compiler may find something new to say.
function(lirabel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
