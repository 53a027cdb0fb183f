# The window's plain decisions: no <windows.h> in these, so they build and
# are tested natively too.
add_library(window_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/bound_clamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_rule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_page_rule.cpp
)
target_include_directories(window_rules PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(window_rules PRIVATE -Wall -Wextra -Wpedantic)
