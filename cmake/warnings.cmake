# Warnings every target compiles with; CI (scripts/test.sh) makes them errors.
# Set before the folders are added, so every library, program and test gets
# the same flags and they all share one precompiled header.
option(SC_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    # A designated initializer leaves the members it does not name at their
    # defaults on purpose.
    -Wno-missing-field-initializers)
if(SC_WERROR)
    add_compile_options(-Werror)
endif()
