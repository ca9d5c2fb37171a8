# Flags every target of the project links with.
add_library(zvit_options INTERFACE)
target_compile_options(zvit_options INTERFACE -Wall -Wextra)
target_compile_features(zvit_options INTERFACE cxx_std_20)
if(ZVIT_SANITIZE)
    target_compile_options(zvit_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(zvit_options INTERFACE -fsanitize=address,undefined)
endif()
