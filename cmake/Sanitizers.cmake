# AddressSanitizer and UndefinedBehaviorSanitizer for every target when NAS_SANITIZE is on.
if(NAS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Line tables are all the sanitizers' reports need, -O1 is what ASan suggests, and unused
  # functions are dropped at link: together they take the test build from ~11 GB to a third.
  add_compile_options(-g1 -O1 -ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
endif()

# Thin archives: static libraries point at their objects instead of holding a second copy.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
