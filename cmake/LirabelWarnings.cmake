# SPDX-License-Identifier: GPL-3.0-or-later
# Our own targets build warning-free; third-party headers come in as system includes.
function(lirabel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
